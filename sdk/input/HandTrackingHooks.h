#pragma once
// What the input facade asks of hand tracking, which sits above it: the hands layer's manager,
// hand tracking on and off, whether a hand's pointer pose is valid, and the hand provider's type.
// Filled in once as the program loads (by the session, which sees both layers); read on the main
// thread afterwards.
#include <functional>

#include "input/ControllerHandEnum.h"
#include "input/ControllerProviderBase.h"

namespace LMKernal {

class HandsManager;

struct HandTrackingHooks {
  std::function<HandsManager&()> Manager;
  std::function<bool()> Start;
  std::function<bool()> Stop;
  std::function<bool(ControllerHandEnum)> PointerPoseValid;
  std::function<ControllerProviderType()> ProviderType;

  static void Set(HandTrackingHooks hooks);
  static const HandTrackingHooks& Get();
};

}  // namespace LMKernal
