#pragma once
// Weak handle to an engine object: reads as null once the object is destroyed, so it never dangles.
// Two words, trivially copyable; checking it is one array read.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <type_traits>

#include "vexo/Object.h"

namespace Vexo {

template <class T>
class Ref {
 public:
  constexpr Ref() = default;
  constexpr Ref(std::nullptr_t) {}
  Ref(T* obj) {
    // Only a live object, still in its own slot (a destroyed one may have lost it to a new object).
    if (obj) {
      const Object* o = static_cast<const Object*>(obj);
      if (!o->IsDestroyed() && detail::g_ObjectSlots[o->m_Slot].object == o) {
        m_Slot = o->m_Slot;
        m_Generation = detail::g_ObjectSlots[m_Slot].generation;
      }
    }
  }
  template <class U>
  requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other)
      : m_Slot(other.slot()), m_Generation(other.generation()) {}

  T* Get() const {
    if (m_Slot == 0) return nullptr;
    const detail::ObjectSlot& s = detail::g_ObjectSlots[m_Slot];
    return s.generation == m_Generation ? static_cast<T*>(s.object) : nullptr;
  }
  operator T*() const { return Get(); }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  void Reset() { m_Slot = 0, m_Generation = 0; }

  // Same object (both null counts as the same).
  template <class U>
  bool operator==(const Ref<U>& o) const {
    return static_cast<const void*>(Get()) == static_cast<const void*>(o.Get());
  }
  bool operator==(std::nullptr_t) const { return Get() == nullptr; }
  bool operator==(const T* p) const { return Get() == p; }

  uint32_t slot() const { return m_Slot; }
  uint32_t generation() const { return m_Generation; }

 private:
  uint32_t m_Slot = 0;
  uint32_t m_Generation = 0;
};

// Ref<Base> to Ref<Derived>; null when the object is not a Derived.
template <class T, class U>
Ref<T> RefCast(const Ref<U>& r) {
  return Ref<T>(dynamic_cast<T*>(r.Get()));
}

}  // namespace Vexo
