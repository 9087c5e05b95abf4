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
  // Raised when the head pose becomes ready (the lost-tracking reason turns NONE).
  static Event<> OnHMDPoseReady;
  // Raised when tracking is lost (the lost-tracking reason leaves NONE).
  static Event<> OnHMDLostTracking;
  // The previous and the new tracking type.
  static Event<TrackingType, TrackingType> OnChangeTrackingMode;
  // Raised with each glasses event (put on, taken off, ...).
  static Event<GlassesEventType> OnGlassesStateChanged;
  // Raised with the reason when the glasses disconnect or ask the app to quit.
  static Event<GlassesDisconnectReason> OnGlassesDisconnect;
};

}  // namespace LMKernal
