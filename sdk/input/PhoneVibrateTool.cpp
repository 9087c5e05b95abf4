/*
 * Turns seconds into whole milliseconds and asks Android's vibrator service, reached through the
 * current activity, to run for that long. A missing activity or vibrator ends the call early.
 */
#include "input/PhoneVibrateTool.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <exception>
#include <string>

#include "android/Activity.h"
#include "android/AndroidJavaClass.h"
#include "android/AndroidJavaObject.h"
#include "core/LMDebugger.h"

namespace LMKernal {

void PhoneVibrateTool::TriggerVibrate(float durationSeconds) {
  // Written as a negated comparison so that NaN is turned away too.
  if (!(durationSeconds > 0.0f)) return;
  // Rounds to the nearest millisecond, then lifts 0 to 1: 0.25 s gives 250, while 0.0004 s rounds
  // to 0 and becomes 1.
  const auto ms =
      std::max<int64_t>(1, static_cast<int64_t>(std::llround(static_cast<double>(durationSeconds) * 1000.0)));
  try {
    // The phone's vibrator service, reached through the current activity as an app would.
    Android::AndroidJavaClass player(Android::Activity::PLAYER_CLASS_NAME);
    Android::AndroidJavaObject activity = player.GetStatic<Android::AndroidJavaObject>("currentActivity");
    if (!activity) {
      LMDebugger::Warning("[PhoneVibrateTool] No current activity to vibrate with");
      return;
    }
    Android::AndroidJavaObject vibrator =
        activity.Call<Android::AndroidJavaObject>("getSystemService", std::string("vibrator"));
    if (!vibrator || !vibrator.Call<bool>("hasVibrator")) return;
    vibrator.Call("vibrate", ms);
  } catch (const std::exception& e) {
    LMDebugger::Error(std::string("[PhoneVibrateTool] Vibrate failed: ") + e.what());
  }
}

}  // namespace LMKernal
