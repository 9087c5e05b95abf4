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
  // The hands layer's manager.
  std::function<HandsManager&()> Manager;
  // Starts hand tracking; false when it could not start.
  std::function<bool()> Start;
  // Stops hand tracking; false when it could not stop.
  std::function<bool()> Stop;
  // Whether the hand's pointer pose is valid.
  std::function<bool(ControllerHandEnum)> PointerPoseValid;
  // The class of the hand provider (a value: the facade compares it a few times a frame).
  ControllerProviderType ProviderType;

  // Installs the hooks (the session does, once, as the program loads).
  static void Set(HandTrackingHooks hooks);
  // The installed hooks.
  static const HandTrackingHooks& Get();
};

}  // namespace LMKernal
