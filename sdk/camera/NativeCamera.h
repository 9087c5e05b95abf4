#pragma once
// The glasses' RGB camera through the glasses library. Failed calls go to the native error
// listener; Create, StartCapture and StopCapture raise. After a failed start (or create) the
// camera is in the error state: later calls do not reach the library, and StartCapture reports
// RGBCameraDeviceNotFind. The handle and the error flag are read on the capture thread.
#include <atomic>
#include <cstdint>

#include "camera/ICameraDataProvider.h"

namespace LMKernal {

class NativeCamera : public ICameraDataProvider {
 public:
  NativeCamera() = default;
  NativeCamera(const NativeCamera&) = delete;
  NativeCamera& operator=(const NativeCamera&) = delete;

  bool Create() override;
  bool GetRawData(uint64_t imageHandle, int eye, const void*& ptr, int& size) override;
  NativeResolution GetResolution(uint64_t imageHandle, int eye) override;
  uint64_t GetHMDTimeNanos(uint64_t imageHandle, int eye) override;
  uint32_t GetExposureTime(uint64_t imageHandle, int eye) override;
  uint32_t GetGain(uint64_t imageHandle, int eye) override;
  bool SetCaptureCallback(CameraImageCallback callback, uint64_t userdata) override;
  bool SetImageFormat(CameraImageFormat format) override;
  bool StartCapture() override;
  bool StopCapture() override;
  bool DestroyImage(uint64_t imageHandle) override;
  bool Release() override;
  bool GetImageFormat(uint64_t imageHandle, int eye, CameraImageFormat& format) override;

  // The native RGB camera handle, 0 before Create.
  uint64_t NativeCameraHandle() const { return m_NativeCameraHandle.load(); }
  // Whether a create or start failed (later calls do not reach the library).
  bool IsErrorState() const { return _IsErrorState.load(); }

 private:
  std::atomic<uint64_t> m_NativeCameraHandle{0};
  std::atomic<bool> _IsErrorState{false};
};

}  // namespace LMKernal
