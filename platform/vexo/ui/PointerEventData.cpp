/*
 * Holds the targets of one pointer as weak references, finds the cameras behind its current and
 * press hits, and formats its state as text.
 */
#include "vexo/ui/PointerEventData.h"

#include <fmt/format.h>

#include "vexo/GameObject.h"
#include "vexo/ui/BaseRaycaster.h"

namespace Vexo {

namespace {
// Deep enough for ordinary UI trees; hovering deeper only grows the list once.
constexpr size_t kHoveredCapacity = 16;

// "Null" stands for a target never set as well as one since destroyed, because the getters return
// null for both.
std::string NameOf(GameObject* go) { return go ? go->name() : std::string("Null"); }
}  // namespace

PointerEventData::PointerEventData(EventSystem* eventSystem) : BaseEventData(eventSystem) {
  hovered.reserve(kHoveredCapacity);
}

GameObject* PointerEventData::pointerEnter() const { return m_PointerEnter.Get(); }
void PointerEventData::SetPointerEnter(GameObject* go) { m_PointerEnter = go; }

GameObject* PointerEventData::pointerPress() const { return m_PointerPress.Get(); }
void PointerEventData::SetPointerPress(GameObject* go) {
  // Setting the same object again must not push it into lastPress. Pressing A, then B, then B
  // again leaves lastPress at A; setting null after that makes it B. If the pressed object was
  // destroyed, setting null returns here and lastPress stays as it was.
  if (m_PointerPress.Get() == go) return;
  // Has to precede the assignment below, which overwrites the old target.
  m_LastPress = m_PointerPress;
  m_PointerPress = go;
}
GameObject* PointerEventData::lastPress() const { return m_LastPress.Get(); }

GameObject* PointerEventData::rawPointerPress() const { return m_RawPointerPress.Get(); }
void PointerEventData::SetRawPointerPress(GameObject* go) { m_RawPointerPress = go; }

GameObject* PointerEventData::pointerDrag() const { return m_PointerDrag.Get(); }
void PointerEventData::SetPointerDrag(GameObject* go) { m_PointerDrag = go; }

// The raycaster is asked on each call, so a camera changed after the hit is the one returned; an
// empty or destroyed module gives null.
Camera* PointerEventData::enterEventCamera() const {
  BaseRaycaster* m = pointerCurrentRaycast.module.Get();
  return m ? m->eventCamera() : nullptr;
}

Camera* PointerEventData::pressEventCamera() const {
  BaseRaycaster* m = pointerPressRaycast.module.Get();
  return m ? m->eventCamera() : nullptr;
}

// An invalid raycast formats as an empty string, so its heading is then followed by nothing.
std::string PointerEventData::ToString() const {
  return fmt::format(
      "position: {}\ndelta: {}\neligibleForClick: {}\npointerEnter: {}\npointerPress: {}\n"
      "lastPress: {}\npointerDrag: {}\nuseDragThreshold: {}\ncurrent raycast:\n{}\n"
      "press raycast:\n{}",
      position.ToString(), delta.ToString(), eligibleForClick ? "True" : "False", NameOf(pointerEnter()),
      NameOf(pointerPress()), NameOf(lastPress()), NameOf(pointerDrag()), useDragThreshold ? "True" : "False",
      pointerCurrentRaycast.ToString(), pointerPressRaycast.ToString());
}

}  // namespace Vexo
