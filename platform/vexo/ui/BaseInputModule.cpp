/*
 * Ties input modules to the EventSystem on their own object and keeps the hover state of a
 * pointer. Enabling or disabling a module makes that system refresh its modules. The pointer's
 * event data carries two things that must stay in step: the current enter target, and the list of
 * objects that were sent enter and are still owed an exit.
 */
#include "vexo/ui/BaseInputModule.h"

#include <algorithm>

#include "vexo/GameObject.h"
#include "vexo/ui/EventSystem.h"
#include "vexo/ui/ExecuteEvents.h"

namespace Vexo {

bool BaseInputModule::ShouldActivateModule() const { return isActiveAndEnabled(); }

bool BaseInputModule::IsPointerOverGameObject(int) const { return false; }

EventSystem* BaseInputModule::eventSystem() const { return GetComponent<EventSystem>(); }

void BaseInputModule::OnEnable() {
  if (EventSystem* es = eventSystem()) es->UpdateModules();
}

void BaseInputModule::OnDisable() {
  if (EventSystem* es = eventSystem()) es->UpdateModules();
}

RaycastResult BaseInputModule::FindFirstRaycast(const std::vector<RaycastResult>& candidates) {
  for (const RaycastResult& r : candidates)
    if (r.isValid()) return r;
  return RaycastResult{};
}

// Climbs from a and compares each step with b's whole ancestor chain, both objects included, so
// the first match is the deepest shared one. If b is a child of a, the result is a.
GameObject* BaseInputModule::FindCommonRoot(GameObject* a, GameObject* b) {
  if (!a || !b) return nullptr;
  for (Transform* ta = a->transform(); ta; ta = ta->parent())
    for (Transform* tb = b->transform(); tb; tb = tb->parent())
      if (ta == tb) return ta->gameObject();
  return nullptr;
}

namespace {

// By handle identity, so an entry is found even after its object was destroyed.
void RemoveHovered(std::vector<Ref<GameObject>>& hovered, const Ref<GameObject>& go) {
  for (auto it = hovered.begin(); it != hovered.end(); ++it) {
    // Comparing Get() instead would make every destroyed object look like the same null entry.
    if (it->slot() == go.slot() && it->generation() == go.generation()) {
      hovered.erase(it);
      return;
    }
  }
}

}  // namespace

void BaseInputModule::HandlePointerExitAndEnter(PointerEventData& eventData, GameObject* newEnterTarget) {
  // Leaving everything (no new target) or coming from nothing: exit whatever is still hovered.
  if (newEnterTarget == nullptr || eventData.pointerEnter() == nullptr) {
    for (const Ref<GameObject>& h : eventData.hovered)
      ExecuteEvents::Execute<IPointerExitHandler>(h.Get(), eventData, ExecuteEvents::pointerExitHandler);
    eventData.hovered.clear();
    if (newEnterTarget == nullptr) {
      eventData.SetPointerEnter(nullptr);
      return;
    }
  }

  if (eventData.pointerEnter() == newEnterTarget) return;

  // Handlers may destroy objects on the way; every step re-reads the chain through weak refs.
  Ref<GameObject> target = newEnterTarget;
  // With old target A/B/C and new target A/D the common root is A: C and B get exit, D gets enter,
  // A hears nothing. Without an old target it is null, so the whole chain is entered.
  Ref<GameObject> commonRoot = FindCommonRoot(eventData.pointerEnter(), newEnterTarget);

  if (GameObject* old = eventData.pointerEnter()) {
    Ref<Transform> t = old->transform();
    while (Transform* tr = t.Get()) {
      if (commonRoot && commonRoot->transform() == tr) break;
      // Parent and object are taken before the handler runs, because it may destroy this
      // transform.
      Ref<Transform> next = tr->parent();
      Ref<GameObject> go = tr->gameObject();
      ExecuteEvents::Execute<IPointerExitHandler>(go.Get(), eventData, ExecuteEvents::pointerExitHandler);
      RemoveHovered(eventData.hovered, go);
      t = next;
    }
  }

  // Set between the two walks, so enter handlers already see the new target. It is null if an exit
  // handler destroyed that target, and then no enter is sent.
  eventData.SetPointerEnter(target.Get());
  if (!target) return;
  Ref<Transform> t = target->transform();
  while (Transform* tr = t.Get()) {
    Ref<GameObject> go = tr->gameObject();
    if (go.Get() == commonRoot.Get()) break;
    Ref<Transform> next = tr->parent();
    // Listed before the handler runs, so the entry exists whatever the handler does.
    eventData.hovered.push_back(go);
    ExecuteEvents::Execute<IPointerEnterHandler>(go.Get(), eventData, ExecuteEvents::pointerEnterHandler);
    t = next;
  }
}

}  // namespace Vexo
