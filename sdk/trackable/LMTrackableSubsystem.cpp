/*
 * Ties a collection holding planes and images together to the subsystem's running state. Start and
 * StopWith both empty it, and Update passes a frame on only in between.
 */
#include "trackable/LMTrackableSubsystem.h"

#include "core/NativeInterface.h"
#include "trackable/LMTrackableSubsystemDescriptor.h"

namespace LMKernal {

LMTrackableSubsystem::LMTrackableSubsystem(LMTrackableSubsystemDescriptor* descriptor)
    : IntegratedSubsystem(descriptor) {}

void LMTrackableSubsystem::Start() {
  // What an earlier session left is gone with its glasses state.
  m_Trackables.Clear(nullptr);
  IntegratedSubsystem::Start();
}

void LMTrackableSubsystem::Stop() { StopWith(nullptr); }

void LMTrackableSubsystem::StopWith(NativeInterface* native) {
  IntegratedSubsystem::Stop();
  m_Trackables.Clear(native ? &native->Trackable() : nullptr);
}

void LMTrackableSubsystem::Update(NativeInterface* native) {
  if (!running() || native == nullptr) return;
  // Clear leaves the list handle at 0, so the first update after it creates a new native list.
  m_Trackables.Update(native->Trackable());
}

}  // namespace LMKernal
