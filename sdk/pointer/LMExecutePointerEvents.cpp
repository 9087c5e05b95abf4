/*
 * Connects the generic event dispatch to the two press interfaces: each function passes the base
 * event data through ValidateEventData as an LMPointerEventData and calls the handler with the
 * result.
 */
#include "pointer/LMExecutePointerEvents.h"

#include "pointer/LMPointerEventData.h"

namespace LMKernal {

void LMExecutePointerEvents::PressEnterHandler(IPressEnterHandler& handler, Vexo::BaseEventData& eventData) {
  handler.OnPressEnter(Vexo::ExecuteEvents::ValidateEventData<LMPointerEventData>(eventData));
}

void LMExecutePointerEvents::PressExitHandler(IPressExitHandler& handler, Vexo::BaseEventData& eventData) {
  handler.OnPressExit(Vexo::ExecuteEvents::ValidateEventData<LMPointerEventData>(eventData));
}

}  // namespace LMKernal
