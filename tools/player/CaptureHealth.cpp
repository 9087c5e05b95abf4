#include "CaptureHealth.h"

#include <fmt/format.h>

#include "camera/CameraProxyFactory.h"
#include "camera/LMRgbCamera.h"
#include "camera/NativeCameraProxy.h"

namespace Player {

std::vector<std::string> CameraProblems() {
  std::vector<std::string> p;
  std::shared_ptr<LMKernal::NativeCameraProxy> proxy =
      LMKernal::CameraProxyFactory::GetInstance(LMKernal::LMRgbCamera::ID);
  if (!proxy) return p;
  if (const int n = proxy->StartFailureCount())
    p.push_back(fmt::format("the camera did not start ({} failed start{}, the last: {})", n, n == 1 ? "" : "s",
                            proxy->LastStartFailure()));
  if (const uint64_t n = proxy->UnreadableFrameCount())
    p.push_back(fmt::format("{} camera image{} dropped: the glasses library gave no size", n, n == 1 ? "" : "s"));
  return p;
}

}  // namespace Player
