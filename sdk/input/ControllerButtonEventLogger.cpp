/*
 * Registers one logging action per slot, event and button while the component is enabled, and
 * takes the same actions out again when it is disabled. m_Registrations remembers what was added,
 * so both steps cover exactly the same set.
 */
#include "input/ControllerButtonEventLogger.h"

#include "core/LMDebugger.h"
#include "input/LMInput.h"

namespace LMKernal {

ControllerHandEnum ControllerButtonEventLogger::HandOfSlot(int slot) {
  // With two controllers the slots are fixed: 0 is Right, 1 is Left. Otherwise slot 0 follows the
  // domain hand, so a Left domain gives slot 0 Left and slot 1 Right.
  if (LMInput::GetAvailableControllersCount() > 1)
    return slot == 0 ? ControllerHandEnum::Right : ControllerHandEnum::Left;
  const ControllerHandEnum domain = LMInput::DomainHand();
  const ControllerHandEnum other =
      domain == ControllerHandEnum::Right ? ControllerHandEnum::Left : ControllerHandEnum::Right;
  return slot == 0 ? domain : other;
}

void ControllerButtonEventLogger::Log(int slot, ButtonEventType event, ControllerButton button) const {
  LMDebugger::Info("[ControllerButtonEventLogger] {0} {1} {2}", LMKernal::ToString(event), LMKernal::ToString(button),
                   LMKernal::ToString(HandOfSlot(slot)));
}

void ControllerButtonEventLogger::OnEnable() {
  // Guards against a second registration, which would log each event twice.
  if (!m_Registrations.empty()) return;
  ControllerStates& states = LMInput::States();
  for (int slot = 0; slot < LMInput::MAX_CONTROLLER_STATE_COUNT; ++slot) {
    for (ButtonEventType event : {ButtonEventType::Down, ButtonEventType::Up, ButtonEventType::Click}) {
      for (ControllerButton button : kAllControllerButtons) {
        ButtonAction action = [this, slot, event, button] { Log(slot, event, button); };
        states[static_cast<size_t>(slot)].AddButtonListener(event, button, action);
        // Keeps the action because RemoveButtonListener finds its entry by comparing actions.
        m_Registrations.push_back({slot, event, button, std::move(action)});
      }
    }
  }
}

void ControllerButtonEventLogger::OnDisable() {
  ControllerStates& states = LMInput::States();
  for (const Registration& r : m_Registrations) {
    states[static_cast<size_t>(r.slot)].RemoveButtonListener(r.event, r.button, r.action);
  }
  m_Registrations.clear();
}

}  // namespace LMKernal
