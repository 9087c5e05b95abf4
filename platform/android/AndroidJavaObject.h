#pragma once
// Reference to an object of the simulated Java VM, as the engine's Java bridge hands it out.
// Copies share the same Java object; a default-constructed reference is null.
// Calls may come from any thread that is attached to the VM (AndroidJNI::AttachCurrentThread);
// the process's initial thread is attached from the start. An unattached caller, a missing
// class, method or field, or a value of the wrong type throws AndroidJavaException.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "android/AndroidJavaException.h"

namespace Android {

namespace detail {
struct JavaClass;
struct JavaInstance;
}  // namespace detail

class JavaValue;

class AndroidJavaObject {
 public:
  AndroidJavaObject() = default;

  // `new className(args...)`.
  template <class... Args>
  explicit AndroidJavaObject(std::string_view className, Args&&... args);

  template <class R = void, class... Args>
  R Call(std::string_view method, Args&&... args) const;
  template <class R = void, class... Args>
  R CallStatic(std::string_view method, Args&&... args) const;
  template <class T>
  T Get(std::string_view field) const;
  template <class T>
  void Set(std::string_view field, T&& value) const;
  template <class T>
  T GetStatic(std::string_view field) const;
  template <class T>
  void SetStatic(std::string_view field, T&& value) const;

  // Opaque reference handed to native code; stable for the object's lifetime, null for a null
  // reference. Native code must not dereference it.
  void* GetRawObject() const;
  void* GetRawClass() const;
  // Name of the object's class ("" for null).
  std::string ClassName() const;
  bool IsNull() const { return !m_Instance && !m_Class; }
  explicit operator bool() const { return !IsNull(); }
  // Same Java object (reference identity).
  bool operator==(const AndroidJavaObject& other) const {
    return m_Instance == other.m_Instance && m_Class == other.m_Class;
  }

 protected:
  // A reference to a class itself (AndroidJavaClass).
  explicit AndroidJavaObject(std::shared_ptr<detail::JavaClass> cls) : m_Class(std::move(cls)) {}

 private:
  friend class JavaRuntime;
  AndroidJavaObject(std::shared_ptr<detail::JavaClass> cls, std::shared_ptr<detail::JavaInstance> inst)
      : m_Class(std::move(cls)), m_Instance(std::move(inst)) {}

  void Construct(std::string_view className, const std::vector<JavaValue>& args);
  JavaValue Invoke(std::string_view method, const std::vector<JavaValue>& args) const;
  JavaValue InvokeStatic(std::string_view method, const std::vector<JavaValue>& args) const;
  JavaValue GetField(std::string_view field) const;
  void SetField(std::string_view field, JavaValue value) const;
  JavaValue GetStaticField(std::string_view field) const;
  void SetStaticField(std::string_view field, JavaValue value) const;

  std::shared_ptr<detail::JavaClass> m_Class;
  std::shared_ptr<detail::JavaInstance> m_Instance;
};

// One Java value: null, boolean, int, long, float, double, String or an object reference.
// Built from C++ values by type: bool -> boolean, integers up to 32 bits -> int, 64-bit -> long.
class JavaValue {
 public:
  using Storage = std::variant<std::monostate, bool, int32_t, int64_t, float, double, std::string, AndroidJavaObject>;

  JavaValue() = default;
  template <class T>
  // NOLINTNEXTLINE(bugprone-forwarding-reference-overload): the constraint leaves copies and moves alone
  requires(!std::is_same_v<std::remove_cvref_t<T>, JavaValue>) JavaValue(T&& value)
      : m_Value(Make(std::forward<T>(value))) {}  // NOLINT: implicit by design

  const Storage& Value() const { return m_Value; }
  bool IsNull() const;
  // Reads the value as T with Java's widening (int -> long -> float -> double); anything else
  // throws AndroidJavaException. A null reads as "" for strings and a null AndroidJavaObject.
  template <class T>
  T As() const;
  // Java-like text: "true", "42", "hello", "null", "<class>@<address>".
  std::string ToString() const;

 private:
  template <class T>
  static Storage Make(T&& value) {
    using D = std::remove_cvref_t<T>;
    if constexpr (std::is_same_v<D, bool> || std::is_same_v<D, float> || std::is_same_v<D, double>) {
      return value;
    } else if constexpr (std::is_integral_v<D> && sizeof(D) <= 4) {
      return static_cast<int32_t>(value);
    } else if constexpr (std::is_integral_v<D>) {
      return static_cast<int64_t>(value);
    } else if constexpr (std::is_convertible_v<T, std::string_view>) {
      return std::string(std::string_view(value));
    } else if constexpr (std::is_base_of_v<AndroidJavaObject, D>) {
      return AndroidJavaObject(static_cast<const AndroidJavaObject&>(value));
    } else if constexpr (std::is_same_v<D, std::nullptr_t>) {
      return std::monostate{};
    } else {
      static_assert(sizeof(D) == 0, "type has no Java equivalent");
    }
  }

  [[noreturn]] void ThrowMismatch(const char* wanted) const;

  Storage m_Value;
};

template <class T>
T JavaValue::As() const {
  using D = std::remove_cvref_t<T>;
  if constexpr (std::is_void_v<D>) {
    return;
  } else if constexpr (std::is_same_v<D, bool>) {
    if (auto* v = std::get_if<bool>(&m_Value)) return *v;
    ThrowMismatch("boolean");
  } else if constexpr (std::is_integral_v<D> && sizeof(D) <= 4) {
    if (auto* v = std::get_if<int32_t>(&m_Value)) return static_cast<D>(*v);
    ThrowMismatch("int");
  } else if constexpr (std::is_integral_v<D>) {
    if (auto* v = std::get_if<int32_t>(&m_Value)) return static_cast<D>(*v);
    if (auto* v = std::get_if<int64_t>(&m_Value)) return static_cast<D>(*v);
    ThrowMismatch("long");
  } else if constexpr (std::is_floating_point_v<D>) {
    if (auto* v = std::get_if<int32_t>(&m_Value)) return static_cast<D>(*v);
    if (auto* v = std::get_if<int64_t>(&m_Value)) return static_cast<D>(*v);
    if (auto* v = std::get_if<float>(&m_Value)) return static_cast<D>(*v);
    if constexpr (std::is_same_v<D, double>) {
      if (auto* v = std::get_if<double>(&m_Value)) return *v;
    }
    ThrowMismatch(std::is_same_v<D, float> ? "float" : "double");
  } else if constexpr (std::is_same_v<D, std::string>) {
    if (auto* v = std::get_if<std::string>(&m_Value)) return *v;
    if (IsNull()) return std::string();
    ThrowMismatch("java.lang.String");
  } else if constexpr (std::is_same_v<D, AndroidJavaObject>) {
    if (auto* v = std::get_if<AndroidJavaObject>(&m_Value)) return *v;
    if (IsNull()) return AndroidJavaObject();
    ThrowMismatch("java.lang.Object");
  } else if constexpr (std::is_same_v<D, JavaValue>) {
    return *this;
  } else {
    static_assert(sizeof(D) == 0, "type has no Java equivalent");
  }
}

template <class... Args>
AndroidJavaObject::AndroidJavaObject(std::string_view className, Args&&... args) {
  Construct(className, std::vector<JavaValue>{JavaValue(std::forward<Args>(args))...});
}

template <class R, class... Args>
R AndroidJavaObject::Call(std::string_view method, Args&&... args) const {
  return Invoke(method, std::vector<JavaValue>{JavaValue(std::forward<Args>(args))...}).template As<R>();
}

template <class R, class... Args>
R AndroidJavaObject::CallStatic(std::string_view method, Args&&... args) const {
  return InvokeStatic(method, std::vector<JavaValue>{JavaValue(std::forward<Args>(args))...}).template As<R>();
}

template <class T>
T AndroidJavaObject::Get(std::string_view field) const {
  return GetField(field).template As<T>();
}

template <class T>
void AndroidJavaObject::Set(std::string_view field, T&& value) const {
  SetField(field, JavaValue(std::forward<T>(value)));
}

template <class T>
T AndroidJavaObject::GetStatic(std::string_view field) const {
  return GetStaticField(field).template As<T>();
}

template <class T>
void AndroidJavaObject::SetStatic(std::string_view field, T&& value) const {
  SetStaticField(field, JavaValue(std::forward<T>(value)));
}

}  // namespace Android
