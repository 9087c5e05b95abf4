#pragma once
// A stand-in camera source for runs without glasses: every call succeeds and does nothing, the
// resolution is 1280 x 720, and no image ever arrives.
#include "camera/ICameraDataProvider.h"

namespace LMKernal {

class EditorCameraDataProvider : public ICameraDataProvider {
 public:
  // Succeeds; nothing to open.
  bool Create() override { return true; }
  // No image: a null pointer and size 0.
  bool GetRawData(uint64_t, int, const void*& ptr, int& size) override {
    ptr = nullptr;
    size = 0;
    return true;
  }
  // 1280 x 720.
  NativeResolution GetResolution(uint64_t, int) override { return NativeResolution(1280, 720); }
  // 0.
  uint64_t GetHMDTimeNanos(uint64_t, int) override { return 0; }
  // 0.
  uint32_t GetExposureTime(uint64_t, int) override { return 0; }
  // 0.
  uint32_t GetGain(uint64_t, int) override { return 0; }
  // Succeeds; the callback is never called.
  bool SetCaptureCallback(CameraImageCallback, uint64_t) override { return true; }
  // Succeeds.
  bool SetImageFormat(CameraImageFormat) override { return true; }
  // Succeeds; no image arrives.
  bool StartCapture() override { return true; }
  // Succeeds.
  bool StopCapture() override { return true; }
  // Succeeds.
  bool DestroyImage(uint64_t) override { return true; }
  // Succeeds.
  bool Release() override { return true; }
  bool GetImageFormat(uint64_t, int, CameraImageFormat&) override { return false; }
};

}  // namespace LMKernal
