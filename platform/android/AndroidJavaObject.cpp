/*
 * Carries out constructor, method and field requests by looking names up in the simulated classes'
 * definitions at run time. Each request first requires an attached thread, and one on an existing
 * reference then requires it to be non-null; a failed check or lookup throws an exception with a
 * Java class name. Methods and static fields are searched from the object's class up through its
 * superclasses, while constructors and instance fields are not.
 */
#include "android/AndroidJavaObject.h"

#include <fmt/format.h>

#include "android/AndroidJNI.h"
#include "android/BuiltinClasses.h"
#include "android/JavaRuntime.h"

namespace Android {
namespace {

std::string Signature(std::string_view cls, std::string_view name, size_t arity) {
  return fmt::format("{}.{} with {} argument(s)", cls, name, arity);
}

// Methods are keyed by name and argument count alone, so the nearest class with that pair wins and
// hides its ancestors' version, while a method with another count hides nothing. The pointer
// refers into that class's definition and is null when no class matches.
const JavaRuntime::Method* FindMethod(const detail::JavaClass* cls, std::string_view name, size_t arity) {
  for (; cls; cls = cls->super.get()) {
    auto it = cls->definition.methods.find({std::string(name), arity});
    if (it != cls->definition.methods.end()) return &it->second;
  }
  return nullptr;
}

const JavaRuntime::StaticMethod* FindStaticMethod(const detail::JavaClass* cls, std::string_view name, size_t arity) {
  for (; cls; cls = cls->super.get()) {
    auto it = cls->definition.staticMethods.find({std::string(name), arity});
    if (it != cls->definition.staticMethods.end()) return &it->second;
  }
  return nullptr;
}

// A class reference passes this check because it has a class, so callers that need an instance
// must test m_Instance as well.
void RequireNonNull(const AndroidJavaObject& o, std::string_view what) {
  if (o.IsNull())
    throw AndroidJavaException("java.lang.NullPointerException", fmt::format("{} on a null object reference", what));
}

}  // namespace

bool JavaValue::IsNull() const {
  if (std::holds_alternative<std::monostate>(m_Value)) return true;
  if (auto* o = std::get_if<AndroidJavaObject>(&m_Value)) return o->IsNull();
  return false;
}

std::string JavaValue::ToString() const {
  struct Visitor {
    std::string operator()(std::monostate) const { return "null"; }
    std::string operator()(bool b) const { return b ? "true" : "false"; }
    std::string operator()(int32_t v) const { return std::to_string(v); }
    std::string operator()(int64_t v) const { return std::to_string(v); }
    std::string operator()(float v) const { return fmt::format("{}", v); }
    std::string operator()(double v) const { return fmt::format("{}", v); }
    std::string operator()(const std::string& s) const { return s; }
    std::string operator()(const AndroidJavaObject& o) const {
      if (o.IsNull()) return "null";
      // A class reference has no instance, so it prints the address of the class.
      return fmt::format("{}@{}", o.ClassName(), o.GetRawObject() ? o.GetRawObject() : o.GetRawClass());
    }
  };
  return std::visit(Visitor{}, m_Value);
}

void JavaValue::ThrowMismatch(const char* wanted) const {
  // Must stay in the order of Storage's alternatives, since index() picks the name: an int 42 read
  // as a string reports "42 (int) cannot be read as java.lang.String".
  static constexpr const char* kNames[] = {"null", "boolean", "int", "long", "float", "double", "String", "Object"};
  throw AndroidJavaException("java.lang.ClassCastException",
                             fmt::format("{} ({}) cannot be read as {}", ToString(), kNames[m_Value.index()], wanted));
}

// Null for a class reference too, even though IsNull() is false for it.
void* AndroidJavaObject::GetRawObject() const { return m_Instance.get(); }
void* AndroidJavaObject::GetRawClass() const { return m_Class.get(); }
std::string AndroidJavaObject::ClassName() const { return m_Class ? m_Class->name : std::string(); }

void AndroidJavaObject::Construct(std::string_view className, const std::vector<JavaValue>& args) {
  AndroidJNI::RequireAttached();
  auto cls = detail::FindClass(className);
  auto it = cls->definition.constructors.find(args.size());
  if (it == cls->definition.constructors.end()) {
    // A class that defines no constructors can still be created without arguments. Once it defines
    // one, the count must match: if only a one-argument constructor exists, passing no arguments
    // throws.
    if (!args.empty() || !cls->definition.constructors.empty())
      throw AndroidJavaException("java.lang.NoSuchMethodError",
                                 "constructor " + Signature(className, "<init>", args.size()));
  }
  auto inst = std::make_shared<detail::JavaInstance>();
  inst->cls = cls;
  if (it != cls->definition.constructors.end()) inst->state = it->second(args);
  // Set last, so a constructor function that throws leaves both members untouched.
  m_Class = std::move(cls);
  m_Instance = std::move(inst);
}

JavaValue AndroidJavaObject::Invoke(std::string_view method, const std::vector<JavaValue>& args) const {
  AndroidJNI::RequireAttached();
  RequireNonNull(*this, fmt::format("call of {}", method));
  if (!m_Instance)
    throw AndroidJavaException("java.lang.NoSuchMethodError",
                               fmt::format("{} is a class reference; use CallStatic", ClassName()));
  const JavaRuntime::Method* m = FindMethod(m_Class.get(), method, args.size());
  if (!m) throw AndroidJavaException("java.lang.NoSuchMethodError", Signature(ClassName(), method, args.size()));
  return (*m)(*this, args);
}

// Works on instances and class references alike, since both carry m_Class; the called function
// gets the arguments but no receiver.
JavaValue AndroidJavaObject::InvokeStatic(std::string_view method, const std::vector<JavaValue>& args) const {
  AndroidJNI::RequireAttached();
  RequireNonNull(*this, fmt::format("static call of {}", method));
  const JavaRuntime::StaticMethod* m = FindStaticMethod(m_Class.get(), method, args.size());
  if (!m)
    throw AndroidJavaException("java.lang.NoSuchMethodError", "static " + Signature(ClassName(), method, args.size()));
  return (*m)(args);
}

JavaValue AndroidJavaObject::GetField(std::string_view field) const {
  AndroidJNI::RequireAttached();
  RequireNonNull(*this, fmt::format("read of field {}", field));
  // A class reference, or a field that was never written, ends in NoSuchFieldError.
  if (m_Instance) {
    std::lock_guard lock(m_Instance->fieldMutex);
    auto it = m_Instance->fields.find(field);
    if (it != m_Instance->fields.end()) return it->second;
  }
  throw AndroidJavaException("java.lang.NoSuchFieldError", fmt::format("{}.{}", ClassName(), field));
}

void AndroidJavaObject::SetField(std::string_view field, JavaValue value) const {
  AndroidJNI::RequireAttached();
  RequireNonNull(*this, fmt::format("write of field {}", field));
  if (!m_Instance)
    throw AndroidJavaException("java.lang.NoSuchFieldError",
                               fmt::format("{} is a class reference; use SetStatic", ClassName()));
  // Instance fields are created on first write: the simulated classes declare none up front.
  std::lock_guard lock(m_Instance->fieldMutex);
  m_Instance->fields.insert_or_assign(std::string(field), std::move(value));
}

JavaValue AndroidJavaObject::GetStaticField(std::string_view field) const {
  AndroidJNI::RequireAttached();
  RequireNonNull(*this, fmt::format("read of static field {}", field));
  for (const detail::JavaClass* c = m_Class.get(); c; c = c->super.get()) {
    // A getter takes precedence over a stored field of the same class, and it runs before
    // staticMutex is taken.
    auto g = c->definition.staticGetters.find(field);
    if (g != c->definition.staticGetters.end()) return g->second();
    std::lock_guard lock(c->staticMutex);
    auto it = c->definition.staticFields.find(field);
    if (it != c->definition.staticFields.end()) return it->second;
  }
  throw AndroidJavaException("java.lang.NoSuchFieldError", fmt::format("static {}.{}", ClassName(), field));
}

// Unlike instance fields, statics are not created on write: the nearest class that has the field
// is updated, and a name found nowhere throws. A getter met on the way up makes the name
// read-only, even if an ancestor stores a field of that name.
void AndroidJavaObject::SetStaticField(std::string_view field, JavaValue value) const {
  AndroidJNI::RequireAttached();
  RequireNonNull(*this, fmt::format("write of static field {}", field));
  for (detail::JavaClass* c = m_Class.get(); c; c = c->super.get()) {
    if (c->definition.staticGetters.count(std::string(field)))
      throw AndroidJavaException("java.lang.IllegalAccessException", fmt::format("{}.{} is read-only", c->name, field));
    std::lock_guard lock(c->staticMutex);
    auto it = c->definition.staticFields.find(field);
    if (it != c->definition.staticFields.end()) {
      it->second = std::move(value);
      return;
    }
  }
  throw AndroidJavaException("java.lang.NoSuchFieldError", fmt::format("static {}.{}", ClassName(), field));
}

}  // namespace Android
