/*
 * Wraps one tracking object of the glasses library behind a single atomic handle, with a copy of
 * it in the native interface. Create sets the handle and Destroy clears it. In between, calls load
 * it once and return early on 0, except SwitchTrackingMode. The library's results pass through
 * Checked, which reports them and reduces them to a bool.
 */
#include "tracking/NativeTracking.h"

#include "core/NativeErrorListener.h"
#include "core/NativeInterface.h"
#include "lm_api.h"

namespace LMKernal {

namespace {
// Reports successes as well as failures to the listener; only LM_SUCCESS counts as true.
bool Checked(LMApiResult result, const NativeTracking* self, const char* name) {
  NativeErrorListener::Check(static_cast<NativeResult>(result), self, name, false);
  return result == LM_SUCCESS;
}
}  // namespace

NativeTracking::NativeTracking(NativeInterface* nativeInterface) : m_NativeInterface(nativeInterface) {}

// Keeps both copies in step. The release store pairs with the acquire load in TrackingHandle,
// which other threads may call.
void NativeTracking::SetHandle(uint64_t handle) {
  m_TrackingHandle.store(handle, std::memory_order_release);
  if (m_NativeInterface != nullptr) m_NativeInterface->SetTrackingHandle(handle);
}

bool NativeTracking::Create() {
  uint64_t handle = 0;
  const LMApiResult result = LMTrackingCreate(&handle);
  // A failed create stores 0, whatever the library left in the local, so later guarded calls
  // return early.
  SetHandle(result == LM_SUCCESS ? handle : 0);
  return Checked(result, this, "Create");
}

bool NativeTracking::InitTrackingMode(TrackingMode mode) {
  const uint64_t handle = TrackingHandle();
  if (handle == 0) return false;
  return Checked(LMTrackingInitSetTrackingMode(handle, static_cast<LMTrackingMode>(mode)), this, "InitTrackingMode");
}

bool NativeTracking::Start() {
  const uint64_t handle = TrackingHandle();
  if (handle == 0) return false;
  return Checked(LMTrackingStart(handle), this, "Start");
}

bool NativeTracking::SwitchTrackingMode(TrackingMode mode) {
  // No handle test here: the library answers a null handle with its own error.
  return Checked(LMTrackingSetTrackingMode(TrackingHandle(), static_cast<LMTrackingMode>(mode)), this,
                 "SwitchTrackingMode");
}

bool NativeTracking::Pause() {
  const uint64_t handle = TrackingHandle();
  if (handle == 0) return false;
  return Checked(LMTrackingPause(handle), this, "Pause");
}

bool NativeTracking::Resume() {
  const uint64_t handle = TrackingHandle();
  if (handle == 0) return false;
  return Checked(LMTrackingResume(handle), this, "Resume");
}

void NativeTracking::Recenter() {
  const uint64_t handle = TrackingHandle();
  if (handle == 0) return;
  Checked(LMTrackingRecenter(handle), this, "Recenter");
}

bool NativeTracking::Destroy() {
  const uint64_t handle = TrackingHandle();
  if (handle == 0) return false;
  const LMApiResult result = LMTrackingDestroy(handle);
  // Cleared even when the library reports an error, so a second Destroy returns false without
  // passing on the old handle.
  SetHandle(0);
  return Checked(result, this, "Destroy");
}

}  // namespace LMKernal
