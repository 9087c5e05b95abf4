/*
 * Resolves the event system through a weak reference on each call, so once that system is
 * destroyed the getters return null and a selection request does nothing. Selection changes pass
 * this record along as their event data.
 */
#include "vexo/ui/BaseEventData.h"

#include "vexo/GameObject.h"
#include "vexo/ui/EventSystem.h"

namespace Vexo {

BaseEventData::BaseEventData(EventSystem* eventSystem) : m_EventSystem(eventSystem) {}

EventSystem* BaseEventData::eventSystem() const { return m_EventSystem.Get(); }

BaseInputModule* BaseEventData::currentInputModule() const {
  EventSystem* es = m_EventSystem.Get();
  return es ? es->currentInputModule() : nullptr;
}

GameObject* BaseEventData::selectedObject() const {
  EventSystem* es = m_EventSystem.Get();
  return es ? es->currentSelectedGameObject() : nullptr;
}

void BaseEventData::SetSelectedObject(GameObject* go) {
  if (EventSystem* es = m_EventSystem.Get()) es->SetSelectedGameObject(go, this);
}

}  // namespace Vexo
