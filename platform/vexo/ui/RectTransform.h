#pragma once
// The 2D rectangle of a UI element, placed by the object's Transform. The rectangle lies in the
// transform's local x/y plane: `rect` is relative to the pivot, and `anchoredPosition` is the
// pivot's offset from the anchor reference point in the parent's rectangle (the parent's pivot
// when the parent has no RectTransform). Faces the transform's forward (+z).
#include <cstdint>

#include "vexo/Component.h"
#include "vexo/Rect.h"
#include "vexo/Vector2.h"
#include "vexo/Vector3.h"

namespace Vexo {

class RectTransform : public Component {
 public:
  // Size of the rectangle minus the span of the anchors in the parent (equal anchors: the size).
  Vector2 sizeDelta() const { return m_SizeDelta; }
  void SetSizeDelta(Vector2 size);
  // Normalised point of the rectangle that sits at the transform's position.
  Vector2 pivot() const { return m_Pivot; }
  void SetPivot(Vector2 pivot);
  Vector2 anchorMin() const { return m_AnchorMin; }
  Vector2 anchorMax() const { return m_AnchorMax; }
  void SetAnchorMin(Vector2 v);
  void SetAnchorMax(Vector2 v);
  // The pivot's position relative to the anchor reference point; written to the local position.
  Vector2 anchoredPosition() const;
  void SetAnchoredPosition(Vector2 position);
  // Sets the size along one axis (0 = horizontal, 1 = vertical) whatever the anchors.
  void SetSizeWithCurrentAnchors(int axis, float size);

  // The rectangle in local space, relative to the pivot.
  Rect rect() const;
  // Changes with every setter of the size, pivot or anchors; unique over all rect transforms. With
  // stretched anchors rect() also follows the parent's rectangle, which this does not track.
  uint64_t version() const { return m_Version; }
  bool rectFollowsParent() const { return m_AnchorMax.x != m_AnchorMin.x || m_AnchorMax.y != m_AnchorMin.y; }
  // Corners in world space: bottom-left, top-left, top-right, bottom-right.
  void GetWorldCorners(Vector3 corners[4]) const;
  void GetLocalCorners(Vector3 corners[4]) const;

 private:
  Vector2 AnchorReference() const;
  RectTransform* ParentRect() const;
  static uint64_t NewVersion();
  void Changed() { m_Version = NewVersion(); }

  Vector2 m_SizeDelta{100, 100};
  Vector2 m_Pivot{0.5f, 0.5f};
  Vector2 m_AnchorMin{0.5f, 0.5f};
  Vector2 m_AnchorMax{0.5f, 0.5f};
  uint64_t m_Version = NewVersion();
};

}  // namespace Vexo
