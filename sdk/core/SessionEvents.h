#pragma once
// The session's events that subsystems below it raise: tracking raises the pose and mode events,
// the device the glasses events. LMSessionManager offers them to apps under the same names
// (LMSessionManager::OnHMDPoseReady is SessionEvents::OnHMDPoseReady).
#include "base/Event.h"
#include "base/GlassesDisconnectReason.h"
#include "base/GlassesEventType.h"
#include "base/TrackingType.h"

namespace LMKernal {

struct SessionEvents {
  static Event<> OnHMDPoseReady;
  static Event<> OnHMDLostTracking;
  // The previous and the new tracking type.
  static Event<TrackingType, TrackingType> OnChangeTrackingMode;
  static Event<GlassesEventType> OnGlassesStateChanged;
  static Event<GlassesDisconnectReason> OnGlassesDisconnect;
};

}  // namespace LMKernal
