#pragma once
// A run-time handle on a concrete class, so tables can map a value to "which class to build"
// (parser per controller type, provider per factory entry). `Of<T>()` names T; an empty handle
// names no class. `Create` builds a T only when T derives from Base and takes the arguments;
// for any other class it yields none.
#include <memory>
#include <type_traits>
#include <typeinfo>
#include <utility>

namespace LMKernal {

template <class Base, class... Args>
class ClassType {
 public:
  constexpr ClassType() = default;

  // The handle of class T.
  template <class T>
  static ClassType Of() {
    static const Info info{&typeid(T), &CreateImpl<T>};
    return ClassType(&info);
  }

  // Whether the handle names no class.
  bool IsNone() const { return m_Info == nullptr; }
  // Whether the handle names a class.
  explicit operator bool() const { return m_Info != nullptr; }
  // The named class's type, or null.
  const std::type_info* TypeInfo() const { return m_Info ? m_Info->type : nullptr; }
  // True when the object's dynamic type is exactly this class.
  bool IsExactTypeOf(const Base* object) const { return m_Info && object && typeid(*object) == *m_Info->type; }

  // A new object of the named class built with `args`, or null (no class, or one that is not a Base taking them).
  std::unique_ptr<Base> Create(Args... args) const {
    return m_Info ? m_Info->create(std::forward<Args>(args)...) : nullptr;
  }

  // Equal when both name the same class (or none).
  friend bool operator==(ClassType a, ClassType b) { return a.m_Info == b.m_Info; }
  // Unequal unless both name the same class (or none).
  friend bool operator!=(ClassType a, ClassType b) { return a.m_Info != b.m_Info; }

 private:
  struct Info {
    const std::type_info* type;
    std::unique_ptr<Base> (*create)(Args...);
  };
  explicit ClassType(const Info* info) : m_Info(info) {}

  template <class T>
  static std::unique_ptr<Base> CreateImpl([[maybe_unused]] Args... args) {
    if constexpr (std::is_base_of_v<Base, T> && std::is_constructible_v<T, Args...>) {
      return std::make_unique<T>(std::forward<Args>(args)...);
    } else {
      return nullptr;
    }
  }

  const Info* m_Info = nullptr;
};

}  // namespace LMKernal
