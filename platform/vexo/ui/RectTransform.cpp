/*
 * Derives a UI rectangle from size, pivot and anchors, and converts between anchored and local
 * position. No derived value is stored: rect() and AnchorReference() look at the parent on each
 * call, and a chain of stretched parents is walked upwards. The position lives in the Transform,
 * so SetAnchoredPosition does not change the version.
 */
#include "vexo/ui/RectTransform.h"

#include "vexo/GameObject.h"

namespace Vexo {

uint64_t RectTransform::NewVersion() {
  // One counter serves all instances, so versions of two different rect transforms never match.
  static uint64_t next = 1;  // main thread only, as rect transforms are
  return next++;
}

RectTransform* RectTransform::ParentRect() const {
  Transform* t = transform();
  Transform* p = t ? t->parent() : nullptr;
  return p ? p->gameObject()->GetComponent<RectTransform>() : nullptr;
}

void RectTransform::SetSizeDelta(Vector2 size) {
  m_SizeDelta = size;
  Changed();
}
void RectTransform::SetPivot(Vector2 pivot) {
  m_Pivot = pivot;
  Changed();
}
void RectTransform::SetAnchorMin(Vector2 v) {
  m_AnchorMin = v;
  Changed();
}
void RectTransform::SetAnchorMax(Vector2 v) {
  m_AnchorMax = v;
  Changed();
}

// With a parent 800 wide, anchors 0 to 1, sizeDelta -20 and pivot 0.5, the width is -20 + 800 =
// 780 and x runs from -390 to 390. Without a parent rectangle the size is sizeDelta alone.
Rect RectTransform::rect() const {
  Vector2 size = m_SizeDelta;
  const Vector2 span(m_AnchorMax.x - m_AnchorMin.x, m_AnchorMax.y - m_AnchorMin.y);
  // Only stretched anchors depend on the parent (and looking it up is the costly part).
  if (span.x != 0.0f || span.y != 0.0f) {
    if (RectTransform* parent = ParentRect()) size += Vector2::Scale(span, parent->rect().size());
  }
  return Rect(-m_Pivot.x * size.x, -m_Pivot.y * size.y, size.x, size.y);
}

Vector2 RectTransform::AnchorReference() const {
  RectTransform* parent = ParentRect();
  if (!parent) return Vector2::zero();
  const Rect pr = parent->rect();
  // The pivot picks the point between the anchors: anchors 0.25 to 0.75 with pivot 0 give 0.25,
  // which in a parent spanning -400 to 400 is -400 + 800 * 0.25 = -200.
  const Vector2 anchor = m_AnchorMin + Vector2::Scale(m_AnchorMax - m_AnchorMin, m_Pivot);
  return pr.min() + Vector2::Scale(pr.size(), anchor);
}

// Computed from the current anchors and pivot, so changing those alters the result though the
// object has not moved.
Vector2 RectTransform::anchoredPosition() const {
  const Vector3 local = transform()->localPosition();
  return Vector2(local.x, local.y) - AnchorReference();
}

void RectTransform::SetAnchoredPosition(Vector2 position) {
  Transform* t = transform();
  const Vector3 local = t->localPosition();
  const Vector2 p = AnchorReference() + position;
  t->SetLocalPosition(Vector3(p.x, p.y, local.z));
}

void RectTransform::SetSizeWithCurrentAnchors(int axis, float size) {
  if (axis != 0 && axis != 1) return;
  float parentSize = 0.0f;
  if (RectTransform* parent = ParentRect()) parentSize = parent->rect().size()[axis];
  // Reverses the sum in rect(): for size 300 in a parent of 800 with an anchor span of 0.5, it
  // stores 300 - 400 = -100.
  m_SizeDelta[axis] = size - parentSize * (m_AnchorMax[axis] - m_AnchorMin[axis]);
  Changed();
}

void RectTransform::GetLocalCorners(Vector3 corners[4]) const {
  const Rect r = rect();
  corners[0] = Vector3(r.xMin(), r.yMin(), 0);
  corners[1] = Vector3(r.xMin(), r.yMax(), 0);
  corners[2] = Vector3(r.xMax(), r.yMax(), 0);
  corners[3] = Vector3(r.xMax(), r.yMin(), 0);
}

void RectTransform::GetWorldCorners(Vector3 corners[4]) const {
  GetLocalCorners(corners);
  const Matrix4x4& m = transform()->localToWorldMatrix();
  for (int i = 0; i < 4; ++i) corners[i] = m.MultiplyPoint3x4(corners[i]);
}

}  // namespace Vexo
