#pragma once
// The application's project settings: which glasses models it is built to run on.
#include <string>
#include <vector>

#include "base/LMDeviceType.h"

namespace LMKernal {

class LMProjectConfig {
 public:
  // The glasses models the application runs on; a session on any other model refuses to start.
  std::vector<LMDeviceType> targetDeviceTypes;

  // Whether `device` is among the target models.
  bool Contains(LMDeviceType device) const;
  // Names of the target models joined with "|" ("KelvraOne|KelvraTwo"); empty for none.
  std::string GetTargetDeviceTypesDesc() const;
};

}  // namespace LMKernal
