#pragma once
// The press-enter and press-exit events: raised on scene objects as the object a press counts as
// entered changes (walking up to and down from the common ancestor). A component that implements
// the handler interface receives the pointer's record.
#include "vexo/ui/EventInterfaces.h"
#include "vexo/ui/ExecuteEvents.h"

namespace LMKernal {

class LMPointerEventData;

class IPressEnterHandler : public virtual Vexo::IEventSystemHandler {
 public:
  virtual void OnPressEnter(LMPointerEventData& eventData) = 0;
};

class IPressExitHandler : public virtual Vexo::IEventSystemHandler {
 public:
  virtual void OnPressExit(LMPointerEventData& eventData) = 0;
};

class LMExecutePointerEvents {
 public:
  static void PressEnterHandler(IPressEnterHandler& handler, Vexo::BaseEventData& eventData);
  static void PressExitHandler(IPressExitHandler& handler, Vexo::BaseEventData& eventData);
};

}  // namespace LMKernal
