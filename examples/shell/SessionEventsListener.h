#pragma once
// Logs the session's events at info level while enabled. Events raised on another thread are
// logged there (the log is thread-safe).
#include "base/Delegate.h"
#include "base/GlassesDisconnectReason.h"
#include "base/GlassesEventType.h"
#include "base/TrackingType.h"
#include "vexo/Behaviour.h"

namespace LMKernal {
class LMKernalError;
}

namespace Examples {

class SessionEventsListener : public Vexo::Behaviour {
 public:
  void OnKernalError(const LMKernal::LMKernalError& error);
  void OnHMDPoseReady();
  void OnHMDLostTracking();
  void OnGlassesStateChanged(LMKernal::GlassesEventType state);
  void OnGlassesDisconnect(LMKernal::GlassesDisconnectReason reason);
  void OnChangeTrackingMode(LMKernal::TrackingType from, LMKernal::TrackingType to);

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  bool m_Subscribed = false;
};

}  // namespace Examples
