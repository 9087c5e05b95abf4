#pragma once
// Base of every record passed to UI event handlers: the used flag and the event system it belongs
// to. Records are owned by whoever raises the events (an input module); handlers only borrow them.
#include "vexo/Ref.h"

namespace Vexo {

class EventSystem;
class BaseInputModule;
class GameObject;

class BaseEventData {
 public:
  explicit BaseEventData(EventSystem* eventSystem = nullptr);
  virtual ~BaseEventData() = default;

  // A handler marks the event as consumed; raisers reset it before reusing the record.
  bool used() const { return m_Used; }
  void Use() { m_Used = true; }
  void Reset() { m_Used = false; }

  EventSystem* eventSystem() const;
  BaseInputModule* currentInputModule() const;
  GameObject* selectedObject() const;
  void SetSelectedObject(GameObject* go);

 private:
  bool m_Used = false;
  Ref<EventSystem> m_EventSystem;
};

}  // namespace Vexo
