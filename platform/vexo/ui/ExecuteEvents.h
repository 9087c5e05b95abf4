#pragma once
// Sends UI events to scene objects. An event kind is a handler interface T plus an event function
// that calls the right method of T; Execute sends it to every enabled component of one object
// that implements T. Custom kinds are written the same way as the built-in ones below:
//
//   class IPressEnterHandler : public virtual IEventSystemHandler { ... OnPressEnter(...) };
//   void PressEnter(IPressEnterHandler& h, BaseEventData& d) {
//     h.OnPressEnter(ExecuteEvents::ValidateEventData<PointerEventData>(d));
//   }
//   ExecuteEvents::Execute<IPressEnterHandler>(target, data, &PressEnter);
//
// Rules: a null or destroyed target receives nothing; a handler that throws is logged and the
// remaining handlers still run; handlers may destroy objects (even the target) while dispatch runs.
// The dispatch path does not allocate. Main thread only.
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "vexo/ui/BaseEventData.h"
#include "vexo/ui/EventInterfaces.h"
#include "vexo/ui/PointerEventData.h"

namespace Vexo {

class Component;
class GameObject;

template <class T>
using EventFunction = void (*)(T& handler, BaseEventData& eventData);

class ExecuteEvents {
 public:
  // Sends the event to every handler of T on the target. True when at least one handler got it.
  template <class T>
  static bool Execute(GameObject* target, BaseEventData& eventData, std::type_identity_t<EventFunction<T>> functor) {
    return ExecuteErased(target, eventData, &Matches<T>, &Invoke<T>, &functor);
  }

  // Sends the event to the target or, failing that, to its nearest ancestor that handles T.
  // Returns the object that handled it, or null.
  template <class T>
  static GameObject* ExecuteHierarchy(GameObject* root, BaseEventData& eventData,
                                      std::type_identity_t<EventFunction<T>> functor) {
    return ExecuteHierarchyErased(root, eventData, &Matches<T>, &Invoke<T>, &functor);
  }

  // The nearest object from root upwards with an enabled handler of T, or null.
  template <class T>
  static GameObject* GetEventHandler(GameObject* root) {
    return GetEventHandlerErased(root, &Matches<T>);
  }

  // True when the object itself has an enabled handler of T.
  template <class T>
  static bool CanHandleEvent(GameObject* go) {
    return CanHandleErased(go, &Matches<T>);
  }

  // Casts the record an event function received to the type it expects; throws
  // std::invalid_argument when it is of another type (the dispatcher logs and goes on).
  template <class D>
  static D& ValidateEventData(BaseEventData& data) {
    D* d = dynamic_cast<D*>(&data);
    if (!d) ThrowWrongEventData();
    return *d;
  }

  // Built-in event functions.
  static void pointerEnterHandler(IPointerEnterHandler& h, BaseEventData& d);
  static void pointerExitHandler(IPointerExitHandler& h, BaseEventData& d);
  static void pointerDownHandler(IPointerDownHandler& h, BaseEventData& d);
  static void pointerUpHandler(IPointerUpHandler& h, BaseEventData& d);
  static void pointerClickHandler(IPointerClickHandler& h, BaseEventData& d);
  static void initializePotentialDrag(IInitializePotentialDragHandler& h, BaseEventData& d);
  static void beginDragHandler(IBeginDragHandler& h, BaseEventData& d);
  static void dragHandler(IDragHandler& h, BaseEventData& d);
  static void endDragHandler(IEndDragHandler& h, BaseEventData& d);
  static void dropHandler(IDropHandler& h, BaseEventData& d);
  static void scrollHandler(IScrollHandler& h, BaseEventData& d);
  static void selectHandler(ISelectHandler& h, BaseEventData& d);
  static void deselectHandler(IDeselectHandler& h, BaseEventData& d);

 private:
  // Returns the component as the handler interface (as void*), or null when it does not implement
  // it. Cached per dynamic type: a type's layout is fixed, so the first cast tells every later one.
  using Matcher = void* (*)(Component*);
  using Invoker = void (*)(void* handler, BaseEventData&, const void* functor);

  struct CastCache {
    static constexpr int kSize = 32;
    const void* types[kSize];
    std::ptrdiff_t deltas[kSize];
    int count = 0;
  };
  static constexpr std::ptrdiff_t kNoMatch = PTRDIFF_MIN;
  static const void* DynamicTypeOf(Component* c);
  static bool LookUp(const CastCache& cache, const void* type, Component* c, void*& out) {
    for (int i = 0; i < cache.count; ++i) {
      if (cache.types[i] != type) continue;
      out = cache.deltas[i] == kNoMatch ? nullptr : reinterpret_cast<char*>(c) + cache.deltas[i];
      return true;
    }
    return false;
  }
  static void Remember(CastCache& cache, const void* type, Component* c, void* cast) {
    if (cache.count == CastCache::kSize) return;
    cache.types[cache.count] = type;
    cache.deltas[cache.count] = cast ? reinterpret_cast<char*>(cast) - reinterpret_cast<char*>(c) : kNoMatch;
    ++cache.count;
  }

  template <class T>
  static void* Matches(Component* c) {
    static CastCache cache;  // main thread only, like all dispatch
    const void* type = DynamicTypeOf(c);
    void* out;
    if (LookUp(cache, type, c, out)) return out;
    T* t = dynamic_cast<T*>(c);
    Remember(cache, type, c, static_cast<void*>(t));
    return static_cast<void*>(t);
  }
  template <class T>
  static void Invoke(void* handler, BaseEventData& data, const void* functor) {
    (*static_cast<const EventFunction<T>*>(functor))(*static_cast<T*>(handler), data);
  }

  // Disabled behaviours and components being destroyed get no events.
  static bool ShouldSendToComponent(Component* c);
  [[noreturn]] static void ThrowWrongEventData();
  static bool ExecuteErased(GameObject* target, BaseEventData& data, Matcher match, Invoker invoke,
                            const void* functor);
  static GameObject* ExecuteHierarchyErased(GameObject* root, BaseEventData& data, Matcher match, Invoker invoke,
                                            const void* functor);
  static GameObject* GetEventHandlerErased(GameObject* root, Matcher match);
  static bool CanHandleErased(GameObject* go, Matcher match);
};

}  // namespace Vexo
