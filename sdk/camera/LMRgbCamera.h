#pragma once
// The glasses' RGB camera proxy: its source is a NativeCamera, and it owns the plain capture
// function the library calls, which finds the proxy through CameraProxyFactory.
#include <atomic>
#include <memory>

#include "camera/NativeCameraProxy.h"

namespace LMKernal {

class LMRgbCamera : public NativeCameraProxy {
 public:
  // The proxy's identifier in CameraProxyFactory.
  static constexpr const char* ID = "LMRgbCamera";

  LMRgbCamera();
  // With another source (tests, runs without glasses).
  explicit LMRgbCamera(std::shared_ptr<ICameraDataProvider> provider);

  // The size of the latest image; 0 x 0 before the first one.
  NativeResolution Resolution() const override;
  // Initialises the proxy and hands the library the capture function.
  void Initialize() override;
  void UpdateFrame(uint64_t camera_handle, uint64_t camera_image_handle, uint64_t userdata) override;

  // The capture function handed to the library. Never throws.
  static void OnCaptureImage(uint64_t rgb_camera_handle, uint64_t rgb_camera_image_handle, uint64_t userdata) noexcept;

 private:
  std::atomic<int32_t> m_Width{0};
  std::atomic<int32_t> m_Height{0};
};

}  // namespace LMKernal
