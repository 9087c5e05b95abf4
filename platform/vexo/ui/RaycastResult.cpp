/*
 * Checks whether a hit's weak references are still alive and formats the hit as text.
 */
#include "vexo/ui/RaycastResult.h"

#include <fmt/format.h>

#include "vexo/GameObject.h"
#include "vexo/ui/BaseRaycaster.h"

namespace Vexo {

bool RaycastResult::isValid() const { return module.Get() != nullptr && gameObject.Get() != nullptr; }

std::string RaycastResult::ToString() const {
  // The formatting below dereferences both references, so a hit with either one gone must leave
  // here, even though its numbers are still set.
  if (!isValid()) return "";
  return fmt::format(
      "Name: {}\nmodule: {}\ndistance: {}\nindex: {}\ndepth: {}\nworldNormal: {}\nworldPosition: "
      "{}\nscreenPosition: {}\nsortingLayer: {}\nsortingOrder: {}",
      gameObject->name(), module->name(), distance, index, depth, worldNormal.ToString(), worldPosition.ToString(),
      screenPosition.ToString(), sortingLayer, sortingOrder);
}

}  // namespace Vexo
