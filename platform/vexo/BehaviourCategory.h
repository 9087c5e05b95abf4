#pragma once
// A number per behaviour type that profilers group behaviour time by (PlayerLoop's behaviour
// timer): a library sets it for its own types in one place, so its share of a frame is told from
// the app's by a tag it chose, not by type names. 0 for a type nobody set. Any thread.
#include <typeinfo>

namespace Vexo {

class Behaviour;

class BehaviourCategory {
 public:
  static constexpr int kNone = 0;

  template <class T>
  static void Set(int category) {
    Set(typeid(T), category);
  }
  static void Set(const std::type_info& type, int category);
  static int Get(const std::type_info& type);
  // The category of the behaviour's own (most derived) type: a subclass an app derives from a
  // library's type is the app's until it is set too.
  static int Of(const Behaviour& behaviour);
};

}  // namespace Vexo
