/*
 * Writes a log line for each of six session events. OnEnable subscribes one handler per event and
 * OnDisable takes them off again, with m_Subscribed keeping the two in step. The handlers only log
 * and change no state.
 */
#include "shell/SessionEventsListener.h"

#include "core/LMDebugger.h"
#include "session/LMSessionManager.h"

namespace Examples {

using LMKernal::LMDebugger;
using LMKernal::LMSessionManager;

// The delegates hold a pointer to this object, so each Add here needs its matching Remove in
// OnDisable. The guard stops a second enable from adding them again, which would log events twice.
void SessionEventsListener::OnEnable() {
  if (m_Subscribed) return;
  LMSessionManager::OnKernalError.Add({this, &SessionEventsListener::OnKernalError});
  LMSessionManager::OnHMDPoseReady.Add({this, &SessionEventsListener::OnHMDPoseReady});
  LMSessionManager::OnHMDLostTracking.Add({this, &SessionEventsListener::OnHMDLostTracking});
  LMSessionManager::OnGlassesStateChanged.Add({this, &SessionEventsListener::OnGlassesStateChanged});
  LMSessionManager::OnGlassesDisconnect.Add({this, &SessionEventsListener::OnGlassesDisconnect});
  LMSessionManager::OnChangeTrackingMode.Add({this, &SessionEventsListener::OnChangeTrackingMode});
  m_Subscribed = true;
}

// No delegate is stored: each Remove builds a new one from the same object and method, so both
// must match what OnEnable added.
void SessionEventsListener::OnDisable() {
  if (!m_Subscribed) return;
  LMSessionManager::OnKernalError.Remove({this, &SessionEventsListener::OnKernalError});
  LMSessionManager::OnHMDPoseReady.Remove({this, &SessionEventsListener::OnHMDPoseReady});
  LMSessionManager::OnHMDLostTracking.Remove({this, &SessionEventsListener::OnHMDLostTracking});
  LMSessionManager::OnGlassesStateChanged.Remove({this, &SessionEventsListener::OnGlassesStateChanged});
  LMSessionManager::OnGlassesDisconnect.Remove({this, &SessionEventsListener::OnGlassesDisconnect});
  LMSessionManager::OnChangeTrackingMode.Remove({this, &SessionEventsListener::OnChangeTrackingMode});
  m_Subscribed = false;
}

// Logs only that an error occurred; the error object is left unnamed and its content unused.
void SessionEventsListener::OnKernalError(const LMKernal::LMKernalError&) {
  LMDebugger::Info("[SessionEventsListener] OnKernalError.");
}

void SessionEventsListener::OnHMDPoseReady() { LMDebugger::Info("[SessionEventsListener] OnHMDPoseReady."); }

void SessionEventsListener::OnHMDLostTracking() { LMDebugger::Info("[SessionEventsListener] OnHMDLostTracking."); }

void SessionEventsListener::OnGlassesStateChanged(LMKernal::GlassesEventType state) {
  LMDebugger::Info("[SessionEventsListener] OnGlassesStateChanged:{0}", LMKernal::ToString(state));
}

void SessionEventsListener::OnGlassesDisconnect(LMKernal::GlassesDisconnectReason reason) {
  LMDebugger::Info("[SessionEventsListener] OnGlassesDisconnect:{0}", LMKernal::ToString(reason));
}

// Both modes are logged, the one left first and the one entered second.
void SessionEventsListener::OnChangeTrackingMode(LMKernal::TrackingType from, LMKernal::TrackingType to) {
  LMDebugger::Info("[SessionEventsListener] OnChangeTrackingMode, from:{0} to:{1}", LMKernal::ToString(from),
                   LMKernal::ToString(to));
}

}  // namespace Examples
