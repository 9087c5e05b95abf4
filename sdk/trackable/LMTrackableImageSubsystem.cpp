/*
 * Runs one collection of tracked images through the subsystem's life. Update feeds it only while
 * running, and both Start and StopWith empty it, so no image carries over from one run to the
 * next.
 */
#include "trackable/LMTrackableImageSubsystem.h"

#include "core/NativeInterface.h"
#include "trackable/LMTrackableImageSubsystemDescriptor.h"

namespace LMKernal {

LMTrackableImageSubsystem::LMTrackableImageSubsystem(LMTrackableImageSubsystemDescriptor* descriptor)
    : IntegratedSubsystem(descriptor) {}

void LMTrackableImageSubsystem::Start() {
  // What an earlier session left is gone with its glasses state.
  m_Trackables.Clear(nullptr);
  IntegratedSubsystem::Start();
}

void LMTrackableImageSubsystem::Stop() { StopWith(nullptr); }

void LMTrackableImageSubsystem::StopWith(NativeInterface* native) {
  IntegratedSubsystem::Stop();
  // With null the collection still sends its removed events but only forgets the list handle; with
  // an interface it destroys the list too.
  m_Trackables.Clear(native ? &native->Trackable() : nullptr);
}

void LMTrackableImageSubsystem::Update(NativeInterface* native) {
  if (!running() || native == nullptr) return;
  m_Trackables.Update(native->Trackable());
}

}  // namespace LMKernal
