#pragma once
// Lets a test make the simulated glasses' pose reads come back with a NaN. The test binary
// defines LMTrackingPoseGetPose itself, ahead of the glasses library, forwards every call to
// the library's own and, while injection is on, spoils the translation of the pose it read.
#include <atomic>

namespace LMKernal::Testing {

void SetNaNPoseInjection(bool enabled);

class ScopedNaNPose {
 public:
  ScopedNaNPose() { SetNaNPoseInjection(true); }
  ~ScopedNaNPose() { SetNaNPoseInjection(false); }
  ScopedNaNPose(const ScopedNaNPose&) = delete;
  ScopedNaNPose& operator=(const ScopedNaNPose&) = delete;
};

}  // namespace LMKernal::Testing
