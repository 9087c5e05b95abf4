#pragma once
// A callable with an identity, so that it can be removed from an Event again. Two delegates are
// equal when they call the same free function, the same member function on the same object, or
// are copies of one delegate made from any other callable (each such construction is new).
#include <array>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <functional>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <utility>

namespace LMKernal {

template <class... Args>
class Delegate {
 public:
  // A plain function of the delegate's arguments.
  using Function = void (*)(Args...);

  Delegate() = default;
  // An empty delegate.
  Delegate(std::nullptr_t) {}  // NOLINT: an empty delegate, as a null one
  // A delegate of a free function (null: empty).
  Delegate(Function f) : m_Fn(f), m_Type(typeid(Function)) {  // NOLINT: implicit by design
    if (!f) return;
    std::memcpy(m_Method.data(), &f, sizeof(f));
  }
  // A delegate of a member function on an object.
  template <class T>
  Delegate(T* target, void (T::*method)(Args...))
      : m_Fn([target, method](Args... args) { (target->*method)(std::forward<Args>(args)...); }),
        m_Target(target),
        m_Type(typeid(method)) {
    static_assert(sizeof(method) <= sizeof(m_Method));
    std::memcpy(m_Method.data(), &method, sizeof(method));
  }
  // A delegate of a const member function on an object.
  template <class T>
  Delegate(const T* target, void (T::*method)(Args...) const)
      : m_Fn([target, method](Args... args) { (target->*method)(std::forward<Args>(args)...); }),
        m_Target(target),
        m_Type(typeid(method)) {
    static_assert(sizeof(method) <= sizeof(m_Method));
    std::memcpy(m_Method.data(), &method, sizeof(method));
  }
  // A delegate of any other callable; each one made this way has an identity of its own.
  template <class F>
  requires(!std::is_same_v<std::remove_cvref_t<F>, Delegate> && !std::is_convertible_v<F, Function> &&
           std::is_invocable_v<F&, Args...>) Delegate(F&& callable)  // NOLINT: implicit by design
      : m_Fn(std::forward<F>(callable)), m_Id(NextId()) {}
  // Captureless lambdas convert to function pointers but are distinct objects in the source:
  // give them a fresh identity too, so `e += [] {...}` never removes a different lambda.
  template <class F>
  requires(!std::is_same_v<std::remove_cvref_t<F>, Delegate> && std::is_convertible_v<F, Function> &&
           std::is_class_v<std::remove_cvref_t<F>>) Delegate(F&& callable)  // NOLINT: implicit by design
      : m_Fn(std::forward<F>(callable)), m_Id(NextId()) {}

  // Calls the function.
  void operator()(Args... args) const { m_Fn(std::forward<Args>(args)...); }
  // Whether the delegate has a function.
  explicit operator bool() const { return static_cast<bool>(m_Fn); }

  // Equal when both are empty, or call the same function, or are copies of one delegate.
  bool operator==(const Delegate& other) const {
    if (!m_Fn || !other.m_Fn) return !m_Fn && !other.m_Fn;
    return m_Id == other.m_Id && m_Target == other.m_Target && m_Type == other.m_Type && m_Method == other.m_Method;
  }

 private:
  static uint64_t NextId() {
    static std::atomic<uint64_t> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
  }

  std::function<void(Args...)> m_Fn;
  const void* m_Target = nullptr;
  std::type_index m_Type = typeid(void);
  std::array<unsigned char, 2 * sizeof(void*)> m_Method{};
  uint64_t m_Id = 0;
};

}  // namespace LMKernal
