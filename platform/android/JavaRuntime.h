#pragma once
// The simulated Java VM: a registry of Java classes whose methods are C++ callables. The
// platform's own classes (activity, process, vibrator, intents, ...) are defined at first use;
// tests and other layers may define more (a companion app's classes, say).
// Thread-safe: classes may be defined and used from any attached thread.
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <utility>
#include <vector>

#include "android/AndroidJavaObject.h"

namespace Android {

class JavaRuntime {
 public:
  using Args = std::span<const JavaValue>;
  using Method = std::function<JavaValue(const AndroidJavaObject& self, Args args)>;
  using StaticMethod = std::function<JavaValue(Args args)>;
  using StaticGetter = std::function<JavaValue()>;

  // C++ state behind a Java object, typed so that a wrong cast is caught.
  struct NativeState {
    std::shared_ptr<void> ptr;
    std::type_index type = typeid(void);
    template <class T>
    static NativeState Of(std::shared_ptr<T> p) {
      return NativeState{std::static_pointer_cast<void>(std::move(p)), typeid(T)};
    }
  };
  using Constructor = std::function<NativeState(Args args)>;

  // What a class offers. Methods and constructors are overloaded by argument count.
  struct ClassDefinition {
    std::string name;
    std::string super = "java.lang.Object";
    std::map<std::pair<std::string, size_t>, Method> methods;
    std::map<std::pair<std::string, size_t>, StaticMethod> staticMethods;
    std::map<size_t, Constructor> constructors;
    std::map<std::string, JavaValue, std::less<>> staticFields;
    std::map<std::string, StaticGetter, std::less<>> staticGetters;  // read-only, computed on read

    ClassDefinition& AddMethod(std::string n, size_t arity, Method m) {
      methods[{std::move(n), arity}] = std::move(m);
      return *this;
    }
    ClassDefinition& AddStaticMethod(std::string n, size_t arity, StaticMethod m) {
      staticMethods[{std::move(n), arity}] = std::move(m);
      return *this;
    }
    ClassDefinition& AddConstructor(size_t arity, Constructor c) {
      constructors[arity] = std::move(c);
      return *this;
    }
    ClassDefinition& AddStaticField(std::string n, JavaValue v) {
      staticFields[std::move(n)] = std::move(v);
      return *this;
    }
    ClassDefinition& AddStaticGetter(std::string n, StaticGetter g) {
      staticGetters[std::move(n)] = std::move(g);
      return *this;
    }
  };

  // Defines a class; its super class must exist. Redefining a name throws std::logic_error.
  static void DefineClass(ClassDefinition definition);
  static bool HasClass(std::string_view name);
  // A new object of the class wrapping the given C++ state (no Java constructor runs).
  static AndroidJavaObject NewObject(std::string_view className, NativeState state);
  static AndroidJavaObject NewObject(std::string_view className);
  // The C++ state of an object, or null when it has none of type T.
  template <class T>
  static std::shared_ptr<T> NativeOf(const AndroidJavaObject& obj) {
    NativeState s = StateOf(obj);
    if (s.type != typeid(T)) return nullptr;
    return std::static_pointer_cast<T>(s.ptr);
  }

  // Argument helpers for method bodies: a missing or ill-typed argument throws
  // AndroidJavaException ("java.lang.IllegalArgumentException").
  template <class T>
  static T Arg(Args args, size_t index) {
    if (index >= args.size()) ThrowBadArgs("missing argument " + std::to_string(index));
    return args[index].As<T>();
  }
  [[noreturn]] static void ThrowBadArgs(const std::string& message);

 private:
  static NativeState StateOf(const AndroidJavaObject& obj);
};

namespace detail {

struct JavaClass {
  std::string name;
  std::shared_ptr<JavaClass> super;
  JavaRuntime::ClassDefinition definition;
  mutable std::mutex staticMutex;  // guards definition.staticFields
};

struct JavaInstance {
  std::shared_ptr<JavaClass> cls;
  JavaRuntime::NativeState state;
  std::mutex fieldMutex;
  std::map<std::string, JavaValue, std::less<>> fields;
};

}  // namespace detail
}  // namespace Android
