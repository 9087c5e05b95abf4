#pragma once
// Execution order per behaviour type: smaller runs earlier in every phase. A type can also carry
// `static constexpr int kExecutionOrder = N;`; a value set here wins over it.
#include <typeindex>
#include <typeinfo>

namespace Vexo {

class ScriptExecutionOrder {
 public:
  template <class T>
  static void Set(int order) {
    Set(typeid(T), order);
  }
  // Also re-sorts behaviours of that type that already exist.
  static void Set(const std::type_info& type, int order);
  template <class T>
  static int Get() {
    return Get(typeid(T));
  }
  static int Get(const std::type_info& type);  // 0 when not set
  static void Clear();
};

}  // namespace Vexo
