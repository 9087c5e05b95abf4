#pragma once
// A camera source for the camera proxy. The per-image getters and DestroyImage run on the
// library's capture thread; the rest on the main thread.
#include <cstdint>

#include "base/NativeResolution.h"
#include "camera/CameraImageCallback.h"
#include "camera/CameraImageFormat.h"

namespace LMKernal {

class ICameraDataProvider {
 public:
  virtual ~ICameraDataProvider() = default;

  virtual bool Create() = 0;
  virtual bool GetRawData(uint64_t imageHandle, int eye, const void*& ptr, int& size) = 0;
  virtual NativeResolution GetResolution(uint64_t imageHandle, int eye) = 0;
  virtual uint64_t GetHMDTimeNanos(uint64_t imageHandle, int eye) = 0;
  virtual uint32_t GetExposureTime(uint64_t imageHandle, int eye) = 0;
  virtual uint32_t GetGain(uint64_t imageHandle, int eye) = 0;
  virtual bool SetCaptureCallback(CameraImageCallback callback, uint64_t userdata) = 0;
  virtual bool SetImageFormat(CameraImageFormat format) = 0;
  virtual bool StartCapture() = 0;
  virtual bool StopCapture() = 0;
  virtual bool DestroyImage(uint64_t imageHandle) = 0;
  virtual bool Release() = 0;
  // The format of this image's bytes (each image says what it is, so a view never reads one
  // format as another); false when the source cannot tell.
  virtual bool GetImageFormat(uint64_t imageHandle, int eye, CameraImageFormat& format) = 0;
};

}  // namespace LMKernal
