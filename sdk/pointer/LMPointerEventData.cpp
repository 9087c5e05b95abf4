/*
 * Answers whether a pointer is pressed by choosing the input source from the raycaster's type on
 * each call. Nothing is cached here, so a change of the related hand shows in the next query. A
 * record with no raycaster reports no press, no press-down and no press-up.
 */
#include "pointer/LMPointerEventData.h"

#include "input/ControllerButton.h"
#include "input/LMInput.h"
#include "pointer/LMMultScrPointerRaycaster.h"
#include "pointer/LMPointerRaycaster.h"
#include "rendering/LMVirtualDisplayer.h"
#include "vexo/GameObject.h"

namespace LMKernal {

namespace {

// The phone screen's press flags, read under the state's lock.
struct PhonePress {
  bool pressing, down, up;
};
// All three flags are copied under one lock, so they describe the same moment, and the caller uses
// the copy without holding it.
PhonePress ReadPhonePress() {
  SystemInputState& s = LMVirtualDisplayer::SystemButtonState();
  std::lock_guard<std::mutex> guard(s.lock);
  return {s.pressing, s.pressDown, s.pressUp};
}

}  // namespace

LMPointerEventData::LMPointerEventData(LMPointerRaycaster* raycaster, Vexo::EventSystem* eventSystem)
    : Vexo::PointerEventData(eventSystem), m_Raycaster(raycaster) {}

LMPointerRaycaster* LMPointerEventData::raycaster() const { return m_Raycaster.Get(); }
Vexo::GameObject* LMPointerEventData::pressEnter() const { return m_PressEnter.Get(); }
void LMPointerEventData::SetPressEnter(Vexo::GameObject* go) { m_PressEnter = go; }

bool LMPointerEventData::GetPress() const {
  LMPointerRaycaster* r = raycaster();
  if (!r) return false;
  // The phone pointer is also an LMPointerRaycaster, so without this test it would be read as a
  // hand's TRIGGER.
  if (dynamic_cast<LMMultScrPointerRaycaster*>(r)) return ReadPhonePress().pressing;
  return LMInput::GetButton(r->RelatedHand(), ControllerButton::TRIGGER);
}

bool LMPointerEventData::GetPressDown() const {
  LMPointerRaycaster* r = raycaster();
  if (!r) return false;
  if (dynamic_cast<LMMultScrPointerRaycaster*>(r)) return ReadPhonePress().down;
  return LMInput::GetButtonDown(r->RelatedHand(), ControllerButton::TRIGGER);
}

bool LMPointerEventData::GetPressUp() const {
  LMPointerRaycaster* r = raycaster();
  if (!r) return false;
  if (dynamic_cast<LMMultScrPointerRaycaster*>(r)) return ReadPhonePress().up;
  return LMInput::GetButtonUp(r->RelatedHand(), ControllerButton::TRIGGER);
}

}  // namespace LMKernal
