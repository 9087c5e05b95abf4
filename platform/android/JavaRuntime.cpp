/*
 * Keeps the table of Java classes by name and creates objects of them. The table is built at first
 * use, java.lang.Object first and then the built-in classes; DefineClass adds more under the same
 * checks. The mutex covers only access to the table, and lookups hand out shared pointers, so
 * objects are made outside the lock. Classes are never removed or replaced.
 */
#include "android/JavaRuntime.h"

#include <stdexcept>

#include "android/AndroidJNI.h"
#include "android/BuiltinClasses.h"

namespace Android {
namespace {

struct Registry {
  std::mutex mutex;
  std::map<std::string, std::shared_ptr<detail::JavaClass>, std::less<>> classes;
};

// The caller holds the mutex, or is Reg, whose table no other thread can see yet. Both checks come
// before the insertion, so a refused definition leaves the table as it was.
void AddLocked(Registry& r, JavaRuntime::ClassDefinition definition) {
  if (r.classes.count(definition.name)) throw std::logic_error("Java class defined twice: " + definition.name);
  auto cls = std::make_shared<detail::JavaClass>();
  cls->name = definition.name;
  if (!definition.super.empty() && definition.name != "java.lang.Object") {
    auto it = r.classes.find(definition.super);
    if (it == r.classes.end())
      throw std::logic_error("super class " + definition.super + " of " + definition.name + " is not defined");
    cls->super = it->second;
  }
  // The move empties definition.name, which is why the name was copied to cls first and the
  // insertion below uses that copy.
  cls->definition = std::move(definition);
  r.classes.emplace(cls->name, cls);
}

// The static initializer runs once while other threads wait for it. Nothing called inside it may
// come back to Reg, as FindClass and NewObject do.
Registry& Reg() {
  static Registry* registry = [] {
    auto* r = new Registry();  // never destroyed: Java objects may outlive static destruction
    JavaRuntime::ClassDefinition object;
    object.name = "java.lang.Object";
    object.super.clear();
    AddLocked(*r, std::move(object));
    for (auto& definition : detail::BuiltinClassSpecs()) AddLocked(*r, std::move(definition));
    return r;
  }();
  return *registry;
}

}  // namespace

namespace detail {

std::shared_ptr<JavaClass> FindClass(std::string_view name) {
  Registry& r = Reg();
  std::lock_guard lock(r.mutex);
  auto it = r.classes.find(name);
  if (it == r.classes.end()) throw AndroidJavaException("java.lang.ClassNotFoundException", std::string(name));
  return it->second;
}

}  // namespace detail

void JavaRuntime::DefineClass(ClassDefinition definition) {
  Registry& r = Reg();
  std::lock_guard lock(r.mutex);
  AddLocked(r, std::move(definition));
}

bool JavaRuntime::HasClass(std::string_view name) {
  Registry& r = Reg();
  std::lock_guard lock(r.mutex);
  return r.classes.find(name) != r.classes.end();
}

AndroidJavaObject JavaRuntime::NewObject(std::string_view className, NativeState state) {
  auto cls = detail::FindClass(className);
  auto inst = std::make_shared<detail::JavaInstance>();
  inst->cls = cls;
  inst->state = std::move(state);
  return AndroidJavaObject(std::move(cls), std::move(inst));
}

AndroidJavaObject JavaRuntime::NewObject(std::string_view className) { return NewObject(className, NativeState{}); }

// A null object gives the default state, whose type is void, so NativeOf finds no match and
// returns null.
JavaRuntime::NativeState JavaRuntime::StateOf(const AndroidJavaObject& obj) {
  if (!obj.m_Instance) return {};
  return obj.m_Instance->state;
}

void JavaRuntime::ThrowBadArgs(const std::string& message) {
  throw AndroidJavaException("java.lang.IllegalArgumentException", message);
}

}  // namespace Android
