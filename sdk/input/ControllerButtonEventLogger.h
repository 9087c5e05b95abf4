#pragma once
// Logs every Down, Up and Click of every button of both controller slots, with the hand the slot
// stands for at that moment: "[ControllerButtonEventLogger] Click TRIGGER Right". A scene drops
// it next to LMInput to see the controller working in the log. Main thread only.
#include <vector>

#include "input/ButtonAction.h"
#include "input/ButtonEventType.h"
#include "input/ControllerButton.h"
#include "input/ControllerHandEnum.h"
#include "vexo/Behaviour.h"

namespace LMKernal {

class ControllerButtonEventLogger : public Vexo::Behaviour {
 public:
  // The hand a slot currently stands for (the inverse of LMInput::ConvertHandToIndex).
  static ControllerHandEnum HandOfSlot(int slot);

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  struct Registration {
    int slot;
    ButtonEventType event;
    ControllerButton button;
    ButtonAction action;
  };
  void Log(int slot, ButtonEventType event, ControllerButton button) const;

  std::vector<Registration> m_Registrations;
};

}  // namespace LMKernal
