/*
 * Keeps one process-wide map from runtime type to number, filled by Set under an exclusive lock
 * and read by Get under a shared one, so lookups can run side by side.
 */
#include "vexo/BehaviourCategory.h"

#include <mutex>
#include <shared_mutex>
#include <typeindex>
#include <unordered_map>

#include "vexo/Behaviour.h"

namespace Vexo {
namespace {

struct Registry {
  std::shared_mutex mutex;
  std::unordered_map<std::type_index, int> categories;
};

Registry& TheRegistry() {
  static Registry registry;
  return registry;
}

}  // namespace

void BehaviourCategory::Set(const std::type_info& type, int category) {
  Registry& r = TheRegistry();
  std::unique_lock lock(r.mutex);
  r.categories[std::type_index(type)] = category;
}

int BehaviourCategory::Get(const std::type_info& type) {
  Registry& r = TheRegistry();
  std::shared_lock lock(r.mutex);
  auto it = r.categories.find(std::type_index(type));
  return it == r.categories.end() ? kNone : it->second;
}

// Needs the full Behaviour definition, since typeid reads the dynamic type through it.
int BehaviourCategory::Of(const Behaviour& behaviour) { return Get(typeid(behaviour)); }

}  // namespace Vexo
