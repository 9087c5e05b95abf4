#pragma once
// Puts the simulated phone back to a fresh start (for tests): a new current activity, an idle
// vibrator with no records, no permission state or queued answers, the default terminator.
// Classes defined with JavaRuntime::DefineClass stay defined.
namespace Android {

class AndroidSimulation {
 public:
  static void Reset();
};

}  // namespace Android
