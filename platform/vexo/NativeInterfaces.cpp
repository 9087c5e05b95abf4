#include "vexo/NativeInterfaces.h"

#include <map>
#include <mutex>
#include <string>

namespace Vexo {
namespace {
struct Registry {
  std::mutex mutex;
  std::map<std::string, const void*, std::less<>> tables;
};
// Never destroyed: modules register from static initialisers and libraries look up at exit.
Registry& TheRegistry() {
  static auto* r = new Registry();
  return *r;
}
}  // namespace

void NativeInterfaces::Register(std::string_view name, const void* table) {
  Registry& r = TheRegistry();
  std::lock_guard lock(r.mutex);
  r.tables[std::string(name)] = table;
}

const void* NativeInterfaces::Get(std::string_view name) {
  Registry& r = TheRegistry();
  std::lock_guard lock(r.mutex);
  auto it = r.tables.find(name);
  return it == r.tables.end() ? nullptr : it->second;
}

}  // namespace Vexo
