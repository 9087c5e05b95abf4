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

  // Opens the camera; false on failure.
  virtual bool Create() = 0;
  // The bytes of an image (`ptr`, `size`); false when they cannot be read.
  virtual bool GetRawData(uint64_t imageHandle, int eye, const void*& ptr, int& size) = 0;
  // Size of an image.
  virtual NativeResolution GetResolution(uint64_t imageHandle, int eye) = 0;
  // Capture time of an image on the glasses clock, in nanoseconds.
  virtual uint64_t GetHMDTimeNanos(uint64_t imageHandle, int eye) = 0;
  // Exposure time of an image.
  virtual uint32_t GetExposureTime(uint64_t imageHandle, int eye) = 0;
  // Gain of an image.
  virtual uint32_t GetGain(uint64_t imageHandle, int eye) = 0;
  // The function the source calls, on its capture thread, with each new image and `userdata`.
  virtual bool SetCaptureCallback(CameraImageCallback callback, uint64_t userdata) = 0;
  // Asks for RGB_888 or YUV_420_888 images.
  virtual bool SetImageFormat(CameraImageFormat format) = 0;
  // Starts delivering images.
  virtual bool StartCapture() = 0;
  // Stops delivering images.
  virtual bool StopCapture() = 0;
  // Gives an image back to the source once it has been read.
  virtual bool DestroyImage(uint64_t imageHandle) = 0;
  // Closes the camera.
  virtual bool Release() = 0;
  // The format of this image's bytes (each image says what it is, so a view never reads one
  // format as another); false when the source cannot tell.
  virtual bool GetImageFormat(uint64_t imageHandle, int eye, CameraImageFormat& format) = 0;
};

}  // namespace LMKernal
