#pragma once
// The UI event system of a scene: picks the current input module, drives the modules each frame,
// runs the registered raycasters for a pointer, and holds the selection. The first enabled one is
// `current`. Main thread only.
#include <vector>

#include "vexo/Behaviour.h"
#include "vexo/Ref.h"
#include "vexo/ui/BaseEventData.h"
#include "vexo/ui/PointerEventData.h"
#include "vexo/ui/RaycastResult.h"

namespace Vexo {

class BaseInputModule;
class GameObject;

class EventSystem : public Behaviour {
 public:
  static EventSystem* current();
  static void SetCurrent(EventSystem* eventSystem);

  BaseInputModule* currentInputModule() const;
  // Modules on this object, refreshed when a module is enabled or disabled.
  void UpdateModules();

  GameObject* currentSelectedGameObject() const;
  GameObject* firstSelectedGameObject() const;
  void SetFirstSelectedGameObject(GameObject* go);
  bool alreadySelecting() const { return m_SelectionGuard; }
  // Deselects the old object and selects the new one (deselect and select events). Ignored while
  // a selection change is already running.
  void SetSelectedGameObject(GameObject* selected, BaseEventData* pointer);
  void SetSelectedGameObject(GameObject* selected);

  // Every registered raycaster's hits for the pointer, sorted by RaycastComparer.
  void RaycastAll(PointerEventData& eventData, std::vector<RaycastResult>& raycastResults);
  // Strict order of hits: true when lhs comes before rhs.
  static bool RaycastComparer(const RaycastResult& lhs, const RaycastResult& rhs);

  // Pixels a pointer must move before a drag starts.
  int pixelDragThreshold = 10;

  // Runs the modules once (what the engine calls every frame).
  void Tick();

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  void TickModules();
  void ChangeEventModule(BaseInputModule* module);

  std::vector<Ref<BaseInputModule>> m_SystemInputModules;
  Ref<BaseInputModule> m_CurrentInputModule;
  Ref<GameObject> m_CurrentSelected;
  Ref<GameObject> m_FirstSelected;
  bool m_SelectionGuard = false;
};

}  // namespace Vexo
