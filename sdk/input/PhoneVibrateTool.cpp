#include "input/PhoneVibrateTool.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <exception>

#include "android/Vibrator.h"
#include "core/LMDebugger.h"

namespace LMKernal {

void PhoneVibrateTool::TriggerVibrate(float durationSeconds) {
  if (!(durationSeconds > 0.0f)) return;
  const auto ms = std::max<int64_t>(1, static_cast<int64_t>(std::llround(static_cast<double>(durationSeconds) * 1000.0)));
  try {
    Android::Vibrator& vibrator = Android::Vibrator::Default();
    if (!vibrator.HasVibrator()) return;
    vibrator.Vibrate(ms);
  } catch (const std::exception& e) {
    LMDebugger::Error(std::string("[PhoneVibrateTool] Vibrate failed: ") + e.what());
  }
}

}  // namespace LMKernal
