/*
 * Restores the simulation's shared state, one component after another.
 */
#include "android/AndroidSimulation.h"

#include <memory>

#include "android/Activity.h"
#include "android/AudioRecord.h"
#include "android/PermissionManager.h"
#include "android/Process.h"
#include "android/Vibrator.h"

namespace Android {

void AndroidSimulation::Reset() {
  Activity::SetCurrent(std::make_shared<Activity>());
  Vibrator::Default().Clear();
  PermissionManager::Reset();
  Process::SetTerminator(nullptr);
  // Affects only microphones opened later; an open record keeps its own copy of the signal.
  AudioRecord::SetMicrophoneSignal(MicrophoneSignal::Silence());
}

}  // namespace Android
