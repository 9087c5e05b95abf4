#pragma once
// Named C interfaces that platform modules offer to native libraries (handed out through
// vexo_plugin.h's GetInterface). A module registers its table once; the table must stay valid
// until the process ends. Any thread.
#include <string_view>

namespace Vexo {

class NativeInterfaces {
 public:
  // Registering a name again replaces its table.
  static void Register(std::string_view name, const void* table);
  static const void* Get(std::string_view name);
};

}  // namespace Vexo
