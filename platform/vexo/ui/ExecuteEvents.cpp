/*
 * Carries out event dispatch without knowing the handler type: the header's templates pass in a
 * matcher that finds the interface on a component and an invoker that calls the event function.
 * ExecuteErased gathers the matching components of one object and then calls them, logging
 * whatever they throw. The hierarchy variants repeat the send or the test from an object up
 * through its parents until one handles the event. The functions at the end adapt the built-in
 * events to their interface methods.
 */
#include "vexo/ui/ExecuteEvents.h"

#include <fmt/format.h>

#include <exception>
#include <stdexcept>
#include <typeinfo>
#include <vector>

#include "vexo/Behaviour.h"
#include "vexo/Debug.h"
#include "vexo/GameObject.h"

namespace Vexo {

// Dereferencing makes typeid report the object's runtime class, not Component. The address of that
// type record is the key of the cast cache.
const void* ExecuteEvents::DynamicTypeOf(Component* c) { return &typeid(*c); }

namespace {

bool Alive(GameObject* go) { return go != nullptr && !go->IsDestroyed(); }

void LogHandlerFailure(Component* c, const char* what) {
  Debug::LogError(fmt::format("[ExecuteEvents] event handler {} threw: {}", c->ToString(), what));
}

}  // namespace

// Borrows the cached matcher as a quick cast to Behaviour. Components that are not Behaviours have
// no enabled state to check, so being undestroyed is enough.
bool ExecuteEvents::ShouldSendToComponent(Component* c) {
  if (c->IsDestroyed()) return false;
  auto* b = static_cast<Behaviour*>(Matches<Behaviour>(c));
  return b ? b->isActiveAndEnabled() : true;
}

void ExecuteEvents::ThrowWrongEventData() {
  throw std::invalid_argument("event function received event data of the wrong type");
}

bool ExecuteEvents::ExecuteErased(GameObject* target, BaseEventData& data, Matcher match, Invoker invoke,
                                  const void* functor) {
  if (!Alive(target)) return false;
  // Handlers are gathered first so that components added or destroyed by a handler do not disturb
  // the walk; the inline buffer keeps ordinary objects off the heap.
  constexpr size_t kInline = 8;
  // The first eight handlers go here and the rest into the vector: with ten, index 9 is read from
  // moreHandlers[1]. Handles are stored instead of raw pointers because a handler may destroy a
  // component that is still waiting its turn.
  Ref<Component> inlineHandlers[kInline];
  std::vector<Ref<Component>> moreHandlers;
  size_t count = 0;
  for (Component* c : target->components()) {
    if (!match(c) || !ShouldSendToComponent(c)) continue;
    if (count < kInline)
      inlineHandlers[count] = c;
    else
      moreHandlers.push_back(c);
    ++count;
  }
  for (size_t i = 0; i < count; ++i) {
    Component* c = i < kInline ? inlineHandlers[i].Get() : moreHandlers[i - kInline].Get();
    if (!c || c->IsDestroyed()) continue;  // an earlier handler destroyed it
    try {
      // Matching again turns the component back into its interface pointer, normally straight from
      // the cast cache, so only the component handle had to be kept.
      invoke(match(c), data, functor);
    } catch (const std::exception& e) {
      LogHandlerFailure(c, e.what());
    } catch (...) {
      LogHandlerFailure(c, "unknown exception");
    }
  }
  // Counts the handlers gathered, not those that succeeded. An object whose handlers all threw
  // still reports true, which stops ExecuteHierarchyErased from passing the event on to its
  // parent.
  return count > 0;
}

GameObject* ExecuteEvents::ExecuteHierarchyErased(GameObject* root, BaseEventData& data, Matcher match, Invoker invoke,
                                                  const void* functor) {
  if (!Alive(root)) return nullptr;
  for (Transform* t = root->transform(); t != nullptr; t = t->parent()) {
    // Held as a handle because the dispatch below may destroy this object, and the loop needs to
    // notice that before it reads the parent.
    Ref<GameObject> go = t->gameObject();
    if (ExecuteErased(go.Get(), data, match, invoke, functor)) return go.Get();
    // A handler may have destroyed the chain above; stop rather than walk freed transforms.
    if (!go) return nullptr;
  }
  return nullptr;
}

// Applies the same two tests by which ExecuteErased gathers its handlers, but sends nothing.
bool ExecuteEvents::CanHandleErased(GameObject* go, Matcher match) {
  if (!Alive(go)) return false;
  for (Component* c : go->components())
    if (match(c) && ShouldSendToComponent(c)) return true;
  return false;
}

// Finds the object that would receive the event, starting with root itself, without sending it.
GameObject* ExecuteEvents::GetEventHandlerErased(GameObject* root, Matcher match) {
  if (!Alive(root)) return nullptr;
  for (Transform* t = root->transform(); t != nullptr; t = t->parent())
    if (CanHandleErased(t->gameObject(), match)) return t->gameObject();
  return nullptr;
}

// This and the other pointer adapters check the record's type before the call. On a mismatch
// ValidateEventData throws, and ExecuteErased catches and logs it, so that handler is skipped and
// the next one still runs.
void ExecuteEvents::pointerEnterHandler(IPointerEnterHandler& h, BaseEventData& d) {
  h.OnPointerEnter(ValidateEventData<PointerEventData>(d));
}
void ExecuteEvents::pointerExitHandler(IPointerExitHandler& h, BaseEventData& d) {
  h.OnPointerExit(ValidateEventData<PointerEventData>(d));
}
void ExecuteEvents::pointerDownHandler(IPointerDownHandler& h, BaseEventData& d) {
  h.OnPointerDown(ValidateEventData<PointerEventData>(d));
}
void ExecuteEvents::pointerUpHandler(IPointerUpHandler& h, BaseEventData& d) {
  h.OnPointerUp(ValidateEventData<PointerEventData>(d));
}
void ExecuteEvents::pointerClickHandler(IPointerClickHandler& h, BaseEventData& d) {
  h.OnPointerClick(ValidateEventData<PointerEventData>(d));
}
void ExecuteEvents::initializePotentialDrag(IInitializePotentialDragHandler& h, BaseEventData& d) {
  h.OnInitializePotentialDrag(ValidateEventData<PointerEventData>(d));
}
void ExecuteEvents::beginDragHandler(IBeginDragHandler& h, BaseEventData& d) {
  h.OnBeginDrag(ValidateEventData<PointerEventData>(d));
}
void ExecuteEvents::dragHandler(IDragHandler& h, BaseEventData& d) { h.OnDrag(ValidateEventData<PointerEventData>(d)); }
void ExecuteEvents::endDragHandler(IEndDragHandler& h, BaseEventData& d) {
  h.OnEndDrag(ValidateEventData<PointerEventData>(d));
}
void ExecuteEvents::dropHandler(IDropHandler& h, BaseEventData& d) { h.OnDrop(ValidateEventData<PointerEventData>(d)); }
void ExecuteEvents::scrollHandler(IScrollHandler& h, BaseEventData& d) {
  h.OnScroll(ValidateEventData<PointerEventData>(d));
}
// Selection events take the base record unchecked: SetSelectedGameObject sends a plain
// BaseEventData when its caller supplies none.
void ExecuteEvents::selectHandler(ISelectHandler& h, BaseEventData& d) { h.OnSelect(d); }
void ExecuteEvents::deselectHandler(IDeselectHandler& h, BaseEventData& d) { h.OnDeselect(d); }

}  // namespace Vexo
