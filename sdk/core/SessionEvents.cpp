/*
 * Defines the static events once for the whole program, so raisers and listeners share the same
 * objects.
 */
#include "core/SessionEvents.h"

namespace LMKernal {

Event<> SessionEvents::OnHMDPoseReady;
Event<> SessionEvents::OnHMDLostTracking;
Event<TrackingType, TrackingType> SessionEvents::OnChangeTrackingMode;
Event<GlassesEventType> SessionEvents::OnGlassesStateChanged;
Event<GlassesDisconnectReason> SessionEvents::OnGlassesDisconnect;

}  // namespace LMKernal
