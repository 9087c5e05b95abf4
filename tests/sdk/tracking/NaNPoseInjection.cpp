#include "NaNPoseInjection.h"

#include <dlfcn.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "lm_api.h"

namespace {
std::atomic<bool> g_InjectNaN{false};

using GetPoseFn = LMApiResult (*)(uint64_t, uint64_t, LMApiMat4f*);

GetPoseFn RealGetPose() {
  static GetPoseFn real = reinterpret_cast<GetPoseFn>(dlsym(RTLD_NEXT, "LMTrackingPoseGetPose"));
  if (real == nullptr) {
    std::fprintf(stderr, "LMTrackingPoseGetPose of the glasses library not found\n");
    std::abort();
  }
  return real;
}
}  // namespace

namespace LMKernal::Testing {
void SetNaNPoseInjection(bool enabled) { g_InjectNaN.store(enabled); }
}  // namespace LMKernal::Testing

extern "C" LMApiResult LMTrackingPoseGetPose(uint64_t tracking_handle, uint64_t tracking_pose_handle,
                                             LMApiMat4f* inout_pose) {
  const LMApiResult result = RealGetPose()(tracking_handle, tracking_pose_handle, inout_pose);
  if (result == LM_SUCCESS && inout_pose != nullptr && g_InjectNaN.load()) {
    inout_pose->column3.X = std::numeric_limits<float>::quiet_NaN();
  }
  return result;
}
