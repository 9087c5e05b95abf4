#pragma once
// The press-enter and press-exit events: raised on scene objects as the object a press counts as
// entered changes (walking up to and down from the common ancestor). A component that implements
// the handler interface receives the pointer's record.
#include "vexo/ui/EventInterfaces.h"
#include "vexo/ui/ExecuteEvents.h"

namespace LMKernal {

class LMPointerEventData;

// Implemented by a component that wants the press-enter event.
class IPressEnterHandler : public virtual Vexo::IEventSystemHandler {
 public:
  // The press that entered this object (or one of its children) moved onto it.
  virtual void OnPressEnter(LMPointerEventData& eventData) = 0;
};

// Implemented by a component that wants the press-exit event.
class IPressExitHandler : public virtual Vexo::IEventSystemHandler {
 public:
  // The press moved off this object.
  virtual void OnPressExit(LMPointerEventData& eventData) = 0;
};

class LMExecutePointerEvents {
 public:
  // Hands the event to the handler's OnPressEnter.
  static void PressEnterHandler(IPressEnterHandler& handler, Vexo::BaseEventData& eventData);
  // Hands the event to the handler's OnPressExit.
  static void PressExitHandler(IPressExitHandler& handler, Vexo::BaseEventData& eventData);
};

}  // namespace LMKernal
