/*
 * Keeps the list of enabled event systems and lets the one at its front drive UI input. On each
 * Tick that system updates its modules, picks one of them, and lets it process input unless it has
 * only just taken over. RaycastAll gathers hits from the registered raycasters and sorts them
 * front to back with CompareResults. Selection changes go through SetSelectedGameObject, which
 * sends the deselect and select events and refuses nested changes through a guard flag.
 */
#include "vexo/ui/EventSystem.h"

#include <fmt/format.h>

#include <algorithm>

#include "vexo/Debug.h"
#include "vexo/GameObject.h"
#include "vexo/ui/CameraBridge.h"
#include "vexo/ui/BaseInputModule.h"
#include "vexo/ui/BaseRaycaster.h"
#include "vexo/ui/ExecuteEvents.h"
#include "vexo/ui/SortingLayer.h"

namespace Vexo {

namespace {
// Enabled event systems; the first is the current one.
std::vector<EventSystem*>& EventSystems() {
  static std::vector<EventSystem*> systems;
  return systems;
}

// Ascending order as -1, 0 or 1. Callers swap the arguments to put the larger value first.
template <class T>
int Compare(T a, T b) {
  return a < b ? -1 : (b < a ? 1 : 0);
}

// Negative when lhs comes first.
int CompareResults(const RaycastResult& lhs, const RaycastResult& rhs) {
  BaseRaycaster* lm = lhs.module.Get();
  BaseRaycaster* rm = rhs.module.Get();
  // Camera and priority checks apply only between two live, different raycasters; hits of the same
  // one go straight to the sorting fields. Larger values win here, so a camera of depth 1 beats
  // one of depth 0.
  if (lm != rm && lm && rm) {
    const Camera* lc = lm->eventCamera();
    const Camera* rc = rm->eventCamera();
    if (lc && rc && ui_detail::CameraDepth(lc) != ui_detail::CameraDepth(rc))
      return Compare(ui_detail::CameraDepth(rc), ui_detail::CameraDepth(lc));
    if (lm->sortOrderPriority() != rm->sortOrderPriority())
      return Compare(rm->sortOrderPriority(), lm->sortOrderPriority());
    if (lm->renderOrderPriority() != rm->renderOrderPriority())
      return Compare(rm->renderOrderPriority(), lm->renderOrderPriority());
  }
  // IDs only tell layers apart; the order comes from the layer values, the higher one first.
  if (lhs.sortingLayer != rhs.sortingLayer)
    return Compare(SortingLayer::GetLayerValueFromID(rhs.sortingLayer),
                   SortingLayer::GetLayerValueFromID(lhs.sortingLayer));
  // Orders 5 (lhs) and 2 (rhs) give Compare(2, 5) = -1, so lhs comes first.
  if (lhs.sortingOrder != rhs.sortingOrder) return Compare(rhs.sortingOrder, lhs.sortingOrder);
  // Depth only orders hits of one raycaster tree (one canvas's graphics).
  if (lhs.depth != rhs.depth && lm && rm && lm->rootRaycaster() == rm->rootRaycaster())
    return Compare(rhs.depth, lhs.depth);
  // Here the smaller value wins: the nearer hit comes first. The index settles what is left, which
  // matters because std::sort does not keep equal elements in order.
  if (lhs.distance != rhs.distance) return Compare(lhs.distance, rhs.distance);
  return Compare(lhs.index, rhs.index);
}

// Holds the flag up for the length of a scope, so it is lowered on every way out, exceptions
// included.
class SelectionGuard {
 public:
  explicit SelectionGuard(bool& flag) : m_Flag(flag) { m_Flag = true; }
  ~SelectionGuard() { m_Flag = false; }

 private:
  bool& m_Flag;
};

}  // namespace

EventSystem* EventSystem::current() {
  auto& systems = EventSystems();
  return systems.empty() ? nullptr : systems.front();
}

// Moves the system to the front of the list, the place current() reads; the others keep their
// relative order.
void EventSystem::SetCurrent(EventSystem* eventSystem) {
  auto& systems = EventSystems();
  if (!eventSystem) return;
  auto it = std::find(systems.begin(), systems.end(), eventSystem);
  if (it == systems.end()) return;  // only enabled systems can be current
  systems.erase(it);
  systems.insert(systems.begin(), eventSystem);
}

// Appends at the back, so enabling another system does not displace the current one.
void EventSystem::OnEnable() {
  auto& systems = EventSystems();
  if (std::find(systems.begin(), systems.end(), this) == systems.end()) systems.push_back(this);
  UpdateModules();
}

// Deactivates the running module before leaving the list. If this was the front system, the next
// in the list becomes current. The selection is left as it is.
void EventSystem::OnDisable() {
  if (BaseInputModule* m = m_CurrentInputModule.Get()) {
    m->DeactivateModule();
    m_CurrentInputModule = nullptr;
  }
  auto& systems = EventSystems();
  systems.erase(std::remove(systems.begin(), systems.end(), this), systems.end());
}

BaseInputModule* EventSystem::currentInputModule() const { return m_CurrentInputModule.Get(); }

// Rebuilds the list in component order, which is also the priority order Tick uses when several
// modules qualify.
void EventSystem::UpdateModules() {
  m_SystemInputModules.clear();
  if (!gameObject()) return;
  for (Component* c : gameObject()->components()) {
    auto* m = dynamic_cast<BaseInputModule*>(c);
    if (m && !c->IsDestroyed() && m->isActiveAndEnabled()) m_SystemInputModules.emplace_back(m);
  }
}

GameObject* EventSystem::currentSelectedGameObject() const { return m_CurrentSelected.Get(); }
GameObject* EventSystem::firstSelectedGameObject() const { return m_FirstSelected.Get(); }
void EventSystem::SetFirstSelectedGameObject(GameObject* go) { m_FirstSelected = go; }

void EventSystem::SetSelectedGameObject(GameObject* selected, BaseEventData* pointer) {
  if (m_SelectionGuard) {
    Debug::LogError(fmt::format("[EventSystem] Attempting to select {} while already selecting an object.",
                                selected ? selected->name() : std::string("Null")));
    return;
  }
  // A destroyed object counts as null, so asking for one clears the selection.
  if (selected && selected->IsDestroyed()) selected = nullptr;
  // Selecting the object that is already selected sends no events.
  if (selected == m_CurrentSelected.Get()) return;
  SelectionGuard guard(m_SelectionGuard);
  BaseEventData fallback(this);
  BaseEventData& data = pointer ? *pointer : fallback;
  // The field changes between the two events: deselect handlers still see the old object as
  // selected, select handlers see the new one.
  ExecuteEvents::Execute<IDeselectHandler>(m_CurrentSelected.Get(), data, ExecuteEvents::deselectHandler);
  m_CurrentSelected = selected;
  ExecuteEvents::Execute<ISelectHandler>(m_CurrentSelected.Get(), data, ExecuteEvents::selectHandler);
}

void EventSystem::SetSelectedGameObject(GameObject* selected) { SetSelectedGameObject(selected, nullptr); }

bool EventSystem::RaycastComparer(const RaycastResult& lhs, const RaycastResult& rhs) {
  return CompareResults(lhs, rhs) < 0;
}

// Raycasters append to one shared list, so it is cleared first and sorted once after the last of
// them has run.
void EventSystem::RaycastAll(PointerEventData& eventData, std::vector<RaycastResult>& raycastResults) {
  raycastResults.clear();
  const std::vector<BaseRaycaster*>& raycasters = RaycasterManager::GetRaycasters();
  // Index-based: a raycaster may disable itself (or another) while casting.
  for (size_t i = 0; i < raycasters.size(); ++i) {
    BaseRaycaster* r = raycasters[i];
    if (!r || !r->isActiveAndEnabled()) continue;
    r->Raycast(eventData, raycastResults);
  }
  std::sort(raycastResults.begin(), raycastResults.end(), &EventSystem::RaycastComparer);
}

void EventSystem::TickModules() {
  // Copy of the handles: a module may enable or disable modules from its update.
  for (size_t i = 0; i < m_SystemInputModules.size(); ++i)
    if (BaseInputModule* m = m_SystemInputModules[i].Get()) m->UpdateModule();
}

// The old module is deactivated before the new one is activated. The field is assigned last, so
// currentInputModule() still returns the old module during both calls.
void EventSystem::ChangeEventModule(BaseInputModule* module) {
  if (m_CurrentInputModule.Get() == module) return;
  if (BaseInputModule* old = m_CurrentInputModule.Get()) old->DeactivateModule();
  if (module) module->ActivateModule();
  m_CurrentInputModule = module;
}

void EventSystem::Tick() {
  if (current() != this) return;
  TickModules();

  bool changedModule = false;
  BaseInputModule* chosen = nullptr;
  // The first supported module that asks for activation wins, even over a current module that is
  // still running, if it stands earlier in the list.
  for (const Ref<BaseInputModule>& ref : m_SystemInputModules) {
    BaseInputModule* m = ref.Get();
    if (m && m->IsModuleSupported() && m->ShouldActivateModule()) {
      chosen = m;
      break;
    }
  }
  // Nobody asked and nothing is current: take the first supported module, so that input has a
  // processor. With a current module in place this is skipped and that module stays.
  if (!chosen && !m_CurrentInputModule) {
    for (const Ref<BaseInputModule>& ref : m_SystemInputModules) {
      BaseInputModule* m = ref.Get();
      if (m && m->IsModuleSupported()) {
        chosen = m;
        break;
      }
    }
  }
  if (chosen && chosen != m_CurrentInputModule.Get()) {
    ChangeEventModule(chosen);
    changedModule = true;
  }
  // A module that just became current starts processing next frame; UpdateModule ran already.
  if (!changedModule) {
    if (BaseInputModule* m = m_CurrentInputModule.Get()) m->Process();
  }
}

void EventSystem::Update() { Tick(); }

}  // namespace Vexo
