#pragma once
// Position, rotation and scale in a hierarchy. World values are computed from the chain of
// parents and cached; any local change invalidates the cache of the object and its descendants.
#include <cstdint>
#include <string_view>
#include <vector>

#include "vexo/Component.h"
#include "vexo/Matrix4x4.h"
#include "vexo/Space.h"

namespace Vexo {

class Transform final : public Component {
 public:
  Transform* parent() const { return m_Parent; }
  // Keeps the world position, rotation and (as far as it can) scale when worldPositionStays.
  // Refused with an error when `parent` is this transform or one of its descendants.
  void SetParent(Transform* parent, bool worldPositionStays = true);
  Transform* root() const;
  int childCount() const { return int(m_Children.size()); }
  Transform* GetChild(int index) const;
  const std::vector<Transform*>& children() const { return m_Children; }
  // Child by name, or by path "a/b" below this transform.
  Transform* Find(std::string_view path) const;
  bool IsChildOf(const Transform* parent) const;
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling() { SetSiblingIndex(1 << 30); }
  void DetachChildren();

  Vector3 localPosition() const { return m_LocalPosition; }
  void SetLocalPosition(Vector3 p);
  Quaternion localRotation() const { return m_LocalRotation; }
  void SetLocalRotation(Quaternion r);
  Vector3 localScale() const { return m_LocalScale; }
  void SetLocalScale(Vector3 s);
  Vector3 localEulerAngles() const { return m_LocalRotation.eulerAngles(); }
  void SetLocalEulerAngles(Vector3 e) { SetLocalRotation(Quaternion::Euler(e)); }
  void SetLocalPositionAndRotation(Vector3 p, Quaternion r);

  Vector3 position() const { return localToWorldMatrix().GetPosition(); }
  void SetPosition(Vector3 p);
  Quaternion rotation() const {
    Refresh();
    return m_WorldRotation;
  }
  void SetRotation(Quaternion r);
  Vector3 eulerAngles() const { return rotation().eulerAngles(); }
  void SetEulerAngles(Vector3 e) { SetRotation(Quaternion::Euler(e)); }
  void SetPositionAndRotation(Vector3 p, Quaternion r);
  // World scale as far as a scale vector can tell (exact without skew).
  Vector3 lossyScale() const;

  Vector3 forward() const { return rotation() * Vector3::forward(); }
  Vector3 up() const { return rotation() * Vector3::up(); }
  Vector3 right() const { return rotation() * Vector3::right(); }
  void SetForward(Vector3 f) { SetRotation(Quaternion::LookRotation(f)); }
  void SetUp(Vector3 u) { SetRotation(Quaternion::FromToRotation(Vector3::up(), u)); }
  void SetRight(Vector3 r) { SetRotation(Quaternion::FromToRotation(Vector3::right(), r)); }

  const Matrix4x4& localToWorldMatrix() const {
    Refresh();
    return m_LocalToWorld;
  }
  const Matrix4x4& worldToLocalMatrix() const {
    Refresh();
    if (m_InverseDirty) {
      m_WorldToLocal = m_LocalToWorld.inverse();
      m_InverseDirty = false;
    }
    return m_WorldToLocal;
  }

  Vector3 TransformPoint(Vector3 p) const { return localToWorldMatrix().MultiplyPoint3x4(p); }
  Vector3 InverseTransformPoint(Vector3 p) const { return worldToLocalMatrix().MultiplyPoint3x4(p); }
  // Rotation only: unaffected by scale, keeps length.
  Vector3 TransformDirection(Vector3 d) const { return rotation() * d; }
  Vector3 InverseTransformDirection(Vector3 d) const { return Quaternion::Inverse(rotation()) * d; }
  // Rotation and scale, no translation.
  Vector3 TransformVector(Vector3 v) const { return localToWorldMatrix().MultiplyVector(v); }
  Vector3 InverseTransformVector(Vector3 v) const { return worldToLocalMatrix().MultiplyVector(v); }

  void Translate(Vector3 t, Space relativeTo = Space::Self);
  void Rotate(Vector3 eulers, Space relativeTo = Space::Self);
  void Rotate(Vector3 axis, float angle, Space relativeTo = Space::Self);
  void RotateAround(Vector3 point, Vector3 axis, float angle);
  void LookAt(Vector3 worldPosition, Vector3 worldUp = Vector3::up());
  void LookAt(const Transform* target, Vector3 worldUp = Vector3::up());

  // Changes whenever the world matrix is recomputed. Drawn from one counter for every transform,
  // so a cache keyed on it never takes another transform, or a later state, for the one it saw.
  uint64_t worldVersion() const {
    Refresh();
    return m_WorldVersion;
  }

  // Set on every change; cleared by whoever watches it.
  bool hasChanged() const { return m_HasChanged; }
  void SetHasChanged(bool v) { m_HasChanged = v; }

 private:
  Transform();  // made only with its GameObject
  friend class GameObject;
  friend struct detail::World;
  void Refresh() const {
    if (m_Dirty) Recompute();
  }
  void Recompute() const;
  void Invalidate();

  Vector3 m_LocalPosition;
  Quaternion m_LocalRotation;
  Vector3 m_LocalScale{1, 1, 1};
  Transform* m_Parent = nullptr;
  std::vector<Transform*> m_Children;
  mutable Matrix4x4 m_LocalToWorld = Matrix4x4::identity();
  mutable Matrix4x4 m_WorldToLocal = Matrix4x4::identity();
  mutable Quaternion m_WorldRotation;
  mutable uint64_t m_WorldVersion;
  mutable bool m_InverseDirty = false;
  mutable bool m_Dirty = false;
  bool m_HasChanged = true;
};

}  // namespace Vexo
