/*
 * Keeps local position, rotation and scale in a tree and works out world values when they are
 * asked for. Local setters store a value and call Invalidate, which marks the subtree dirty; the
 * next world read runs Recompute, which first brings the parents up to date. World-space setters
 * convert into the parent's space and then use the local setters. Changing the parent also
 * rewrites the child lists on both sides, the scene and the active state.
 */
#include "vexo/Transform.h"

#include <fmt/format.h>

#include <algorithm>

#include "vexo/Debug.h"
#include "vexo/GameObject.h"
#include "vexo/World.h"

namespace Vexo {

namespace {
uint64_t g_NextWorldVersion = 1;  // main thread only, as transforms are
}  // namespace

Transform::Transform() : m_WorldVersion(g_NextWorldVersion++) {}

// Asking the parent for its matrix and rotation refreshes it first, so the work climbs to the
// nearest clean ancestor. Rotation is chained apart from the matrix, which keeps scale out of it.
void Transform::Recompute() const {
  Matrix4x4 local = Matrix4x4::TRS(m_LocalPosition, m_LocalRotation, m_LocalScale);
  if (m_Parent) {
    m_LocalToWorld = m_Parent->localToWorldMatrix() * local;
    m_WorldRotation = m_Parent->rotation() * m_LocalRotation;
  } else {
    m_LocalToWorld = local;
    m_WorldRotation = m_LocalRotation;
  }
  // The inverse is just marked stale here; worldToLocalMatrix computes it on first use.
  m_InverseDirty = true;
  m_Dirty = false;
  m_WorldVersion = g_NextWorldVersion++;
}

void Transform::Invalidate() {
  // Set before the early return, so a watcher that has cleared the flag sees a further change even
  // if the cache is still dirty.
  m_HasChanged = true;
  // A dirty transform always has dirty descendants (cleaning one cleans its parents first).
  if (m_Dirty) return;
  m_Dirty = true;
  for (Transform* c : m_Children) c->Invalidate();
}

void Transform::SetLocalPosition(Vector3 p) {
  m_LocalPosition = p;
  Invalidate();
}

void Transform::SetLocalRotation(Quaternion r) {
  // Normalised on storing because world rotations are products of these values up the chain, and a
  // length error would multiply along it.
  m_LocalRotation = r.normalized();
  Invalidate();
}

void Transform::SetLocalScale(Vector3 s) {
  m_LocalScale = s;
  Invalidate();
}

void Transform::SetLocalPositionAndRotation(Vector3 p, Quaternion r) {
  m_LocalPosition = p;
  m_LocalRotation = r.normalized();
  Invalidate();
}

void Transform::SetPosition(Vector3 p) { SetLocalPosition(m_Parent ? m_Parent->InverseTransformPoint(p) : p); }

void Transform::SetRotation(Quaternion r) {
  // Solves parent * local = r for the local rotation.
  SetLocalRotation(m_Parent ? Quaternion::Inverse(m_Parent->rotation()) * r : r);
}

void Transform::SetPositionAndRotation(Vector3 p, Quaternion r) {
  if (m_Parent)
    SetLocalPositionAndRotation(m_Parent->InverseTransformPoint(p), Quaternion::Inverse(m_Parent->rotation()) * r);
  else
    SetLocalPositionAndRotation(p, r);
}

Vector3 Transform::lossyScale() const {
  if (!m_Parent) return m_LocalScale;
  // Scale seen along this transform's own axes once the world rotation is taken out.
  Matrix4x4 m = Matrix4x4::Rotate(Quaternion::Inverse(rotation())) * localToWorldMatrix();
  // The diagonal is the scale along each axis; skew from a rotated child under an unevenly scaled
  // parent sits in the other terms and is dropped.
  return {m.m00, m.m11, m.m22};
}

Transform* Transform::root() const {
  const Transform* t = this;
  while (t->m_Parent) t = t->m_Parent;
  return const_cast<Transform*>(t);
}

Transform* Transform::GetChild(int index) const {
  if (index < 0 || index >= childCount()) {
    Debug::LogError(
        fmt::format("Transform child index {} is out of range for '{}' ({} children).", index, name(), childCount()));
    return nullptr;
  }
  return m_Children[size_t(index)];
}

Transform* Transform::Find(std::string_view path) const {
  size_t slash = path.find('/');
  // Without a slash substr takes the whole path. For "a/b" this is "a", and the recursive call
  // gets "b".
  std::string_view first = path.substr(0, slash);
  for (Transform* c : m_Children) {
    if (c->name() != first) continue;
    if (slash == std::string_view::npos) return c;
    // Siblings may share a name, so a failed search below one match goes on to the next.
    if (Transform* t = c->Find(path.substr(slash + 1))) return t;
  }
  return nullptr;
}

// The walk starts at this transform, so it counts as its own child; SetParent relies on that to
// refuse itself. A null parent gives false.
bool Transform::IsChildOf(const Transform* parent) const {
  for (const Transform* t = this; t; t = t->m_Parent)
    if (t == parent) return true;
  return false;
}

int Transform::GetSiblingIndex() const {
  if (!m_Parent) {
    int i = 0;
    // A root has no sibling list, so its index is the number of roots of the same scene that come
    // before it in the world's object list.
    for (GameObject* go : detail::g_World.gameObjects) {
      if (go->transform() == this) return i;
      if (!go->transform()->m_Parent && go->scene() == gameObject()->scene()) ++i;
    }
    return 0;
  }
  auto& v = m_Parent->m_Children;
  return int(std::find(v.begin(), v.end(), this) - v.begin());
}

void Transform::SetSiblingIndex(int index) {
  if (!m_Parent) return;
  auto& v = m_Parent->m_Children;
  std::erase(v, this);
  // Clamped after the erase, so size() is the end slot: with 3 children 2 remain, and the 1 << 30
  // from SetAsLastSibling becomes 2.
  index = std::clamp(index, 0, int(v.size()));
  v.insert(v.begin() + index, this);
}

void Transform::DetachChildren() {
  // Loops over a copy because SetParent erases each child from m_Children.
  std::vector<Transform*> kids = m_Children;
  for (Transform* k : kids) k->SetParent(nullptr, true);
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  if (parent == m_Parent || IsDestroyed()) return;
  // Keeps the tree free of cycles, on which the walks up the parents would never end.
  if (parent && parent->IsChildOf(this)) {
    Debug::LogError(fmt::format("Cannot make '{}' a child of its own descendant '{}'.", name(), parent->name()));
    return;
  }
  if (parent && parent->IsDestroyed()) return;
  // World values must be read before the link changes; afterwards they would come from the new
  // parent.
  Vector3 wp = position();
  Quaternion wr = rotation();
  Vector3 ws = lossyScale();
  if (m_Parent) std::erase(m_Parent->m_Children, this);
  m_Parent = parent;
  if (parent) {
    parent->m_Children.push_back(this);
    detail::World::SetSceneRecursive(gameObject(), parent->gameObject()->scene().handle);
  }
  m_Dirty = false;  // force the walk below to reach every descendant
  if (worldPositionStays) {
    if (parent) {
      m_LocalPosition = parent->InverseTransformPoint(wp);
      m_LocalRotation = (Quaternion::Inverse(parent->rotation()) * wr).normalized();
      Vector3 ps = parent->lossyScale();
      // World scale divided by the parent's, axis by axis: 2 under a parent of 4 gives 0.5. A zero
      // parent axis gives 0 instead of a division by zero.
      m_LocalScale = {ps.x != 0 ? ws.x / ps.x : 0, ps.y != 0 ? ws.y / ps.y : 0, ps.z != 0 ? ws.z / ps.z : 0};
    } else {
      m_LocalPosition = wp;
      m_LocalRotation = wr;
      m_LocalScale = ws;
    }
  }
  Invalidate();
  detail::World::RefreshActive(gameObject());
}

// The Self case turns t by the rotation but ignores scale, so a step of 1 is 1 world unit even on
// a scaled object.
void Transform::Translate(Vector3 t, Space relativeTo) {
  if (relativeTo == Space::World)
    SetPosition(position() + t);
  else
    SetPosition(position() + TransformDirection(t));
}

void Transform::Rotate(Vector3 eulers, Space relativeTo) {
  Quaternion q = Quaternion::Euler(eulers);
  // Multiplying on the right turns about the object's own axes, on the left about the world's.
  if (relativeTo == Space::Self)
    SetLocalRotation(m_LocalRotation * q);
  else
    SetRotation(q * rotation());
}

void Transform::Rotate(Vector3 axis, float angle, Space relativeTo) {
  if (relativeTo == Space::Self)
    SetRotation(rotation() * Quaternion::AngleAxis(angle, axis));
  else
    SetRotation(Quaternion::AngleAxis(angle, axis) * rotation());
}

void Transform::RotateAround(Vector3 point, Vector3 axis, float angle) {
  Quaternion q = Quaternion::AngleAxis(angle, axis);
  // Turns the offset from the pivot and the rotation by the same q: from (1, 0, 0), 180 degrees
  // about up around the origin ends at (-1, 0, 0).
  SetPositionAndRotation(point + q * (position() - point), q * rotation());
}

void Transform::LookAt(Vector3 worldPosition, Vector3 worldUp) {
  Vector3 d = worldPosition - position();
  // A target at this very position gives no direction, so the rotation stays.
  if (d.sqrMagnitude() > 0) SetRotation(Quaternion::LookRotation(d, worldUp));
}

void Transform::LookAt(const Transform* target, Vector3 worldUp) {
  if (target) LookAt(target->position(), worldUp);
}

}  // namespace Vexo
