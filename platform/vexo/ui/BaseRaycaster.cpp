/*
 * Keeps the list of enabled raycasters: each one adds itself on enable and removes itself on
 * disable. The list holds plain pointers and owns nothing, and null or repeated additions are
 * ignored.
 */
#include "vexo/ui/BaseRaycaster.h"

#include <algorithm>

#include "vexo/GameObject.h"

namespace Vexo {

namespace {
std::vector<BaseRaycaster*>& Raycasters() {
  static std::vector<BaseRaycaster*> raycasters;
  return raycasters;
}
}  // namespace

void RaycasterManager::AddRaycaster(BaseRaycaster* raycaster) {
  auto& list = Raycasters();
  if (!raycaster || std::find(list.begin(), list.end(), raycaster) != list.end()) return;
  list.push_back(raycaster);
}

void RaycasterManager::RemoveRaycaster(BaseRaycaster* raycaster) {
  auto& list = Raycasters();
  list.erase(std::remove(list.begin(), list.end(), raycaster), list.end());
}

const std::vector<BaseRaycaster*>& RaycasterManager::GetRaycasters() { return Raycasters(); }

BaseRaycaster* BaseRaycaster::rootRaycaster() {
  BaseRaycaster* root = this;
  if (!transform()) return root;
  // Does not stop at the first hit: each raycaster found higher up replaces the last, so the
  // outermost one wins.
  for (Transform* t = transform()->parent(); t; t = t->parent())
    if (auto* r = t->gameObject()->GetComponent<BaseRaycaster>()) root = r;
  return root;
}

void BaseRaycaster::OnEnable() { RaycasterManager::AddRaycaster(this); }

void BaseRaycaster::OnDisable() { RaycasterManager::RemoveRaycaster(this); }

}  // namespace Vexo
