#pragma once
// Vibrates the phone itself, for the phone used as the controller.
namespace LMKernal {

class PhoneVibrateTool {
 public:
  // Vibrates for the given seconds (at least 1 ms); a zero or negative duration does nothing.
  // Never throws: a refusal of the vibrator is logged.
  static void TriggerVibrate(float durationSeconds);
};

}  // namespace LMKernal
