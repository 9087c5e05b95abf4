#include "core/LMProjectConfig.h"

#include <algorithm>

namespace LMKernal {

bool LMProjectConfig::Contains(LMDeviceType device) const {
  return std::find(targetDeviceTypes.begin(), targetDeviceTypes.end(), device) != targetDeviceTypes.end();
}

std::string LMProjectConfig::GetTargetDeviceTypesDesc() const {
  std::string desc;
  for (size_t i = 0; i < targetDeviceTypes.size(); ++i) {
    if (i > 0) desc += '|';
    desc += ToString(targetDeviceTypes[i]);
  }
  return desc;
}

}  // namespace LMKernal
