/*
 * Keeps the collection of planes in step with the subsystem's state: emptied before starting,
 * refreshed from the native interface each frame while running, and emptied again after stopping.
 */
#include "trackable/LMPlaneSubsystem.h"

#include "core/NativeInterface.h"
#include "trackable/LMPlaneSubsystemDescriptor.h"

namespace LMKernal {

LMPlaneSubsystem::LMPlaneSubsystem(LMPlaneSubsystemDescriptor* descriptor) : IntegratedSubsystem(descriptor) {}

void LMPlaneSubsystem::Start() {
  // What an earlier session left is gone with its glasses state.
  m_Trackables.Clear(nullptr);
  IntegratedSubsystem::Start();
}

void LMPlaneSubsystem::Stop() { StopWith(nullptr); }

void LMPlaneSubsystem::StopWith(NativeInterface* native) {
  IntegratedSubsystem::Stop();
  // With null, as from plain Stop, the collection is cleared without a native wrapper.
  m_Trackables.Clear(native ? &native->Trackable() : nullptr);
}

void LMPlaneSubsystem::Update(NativeInterface* native) {
  if (!running() || native == nullptr) return;
  m_Trackables.Update(native->Trackable());
}

}  // namespace LMKernal
