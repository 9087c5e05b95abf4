#pragma once
// The record of one pointer: what it hovers, presses and drags, where it is and how it moved.
// Object targets are weak references: a destroyed target reads as null.
// Main thread only, like every UI type.
#include <string>
#include <vector>

#include "vexo/Ref.h"
#include "vexo/Vector2.h"
#include "vexo/ui/BaseEventData.h"
#include "vexo/ui/RaycastResult.h"

namespace Vexo {

class GameObject;
class Camera;

class PointerEventData : public BaseEventData {
 public:
  enum class InputButton : int { Left = 0, Right = 1, Middle = 2 };

  explicit PointerEventData(EventSystem* eventSystem = nullptr);

  // The object the pointer is over (enter target).
  GameObject* pointerEnter() const;
  void SetPointerEnter(GameObject* go);
  // The object that received the press; setting it moves the previous one to lastPress.
  GameObject* pointerPress() const;
  void SetPointerPress(GameObject* go);
  GameObject* lastPress() const;
  // The object under the pointer at press time, whether or not it handled the press.
  GameObject* rawPointerPress() const;
  void SetRawPointerPress(GameObject* go);
  // The object receiving drag events.
  GameObject* pointerDrag() const;
  void SetPointerDrag(GameObject* go);

  // Camera of the current raycast's module (the press raycast's while pressing), or null.
  Camera* enterEventCamera() const;
  Camera* pressEventCamera() const;

  bool IsPointerMoving() const { return delta.sqrMagnitude() > 0.0f; }
  bool IsScrolling() const { return scrollDelta.sqrMagnitude() > 0.0f; }

  std::string ToString() const;

  // Objects the pointer has entered, from the enter target up to (not past) the common root of
  // the last change. Capacity is kept between frames so hovering does not allocate.
  std::vector<Ref<GameObject>> hovered;

  RaycastResult pointerCurrentRaycast;
  RaycastResult pointerPressRaycast;

  bool eligibleForClick = false;
  int pointerId = -1;
  int clickCount = 0;
  float clickTime = 0.0f;  // unscaled time of the last press
  bool useDragThreshold = true;
  bool dragging = false;
  InputButton button = InputButton::Left;

  Vector2 position;       // screen position, pixels
  Vector2 delta;          // change since the last frame
  Vector2 pressPosition;  // position at press
  Vector2 scrollDelta;

 private:
  Ref<GameObject> m_PointerEnter;
  Ref<GameObject> m_PointerPress;
  Ref<GameObject> m_LastPress;
  Ref<GameObject> m_RawPointerPress;
  Ref<GameObject> m_PointerDrag;
};

}  // namespace Vexo
