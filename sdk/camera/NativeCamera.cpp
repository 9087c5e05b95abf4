/*
 * Wraps the library's RGB camera calls behind the provider interface, turning result codes into
 * booleans and reporting failures. Create yields the handle that the other calls pass on, and
 * Release gives it up. A failed create or start sets an error flag that makes later capture calls
 * return early; only a new Create or a Release clears it. Handle and flag are atomic because image
 * calls arrive on the capture thread while the main thread opens and closes the camera.
 */
#include "camera/NativeCamera.h"

#include "core/NativeErrorListener.h"
#include "core/NativeResult.h"
#include "lm_api.h"

namespace LMKernal {

namespace {
// Converted by number, so the values of NativeResult must match the library's result codes.
NativeResult R(LMApiResult r) { return static_cast<NativeResult>(r); }
}  // namespace

bool NativeCamera::Create() {
  _IsErrorState = false;
  uint64_t handle = 0;
  const NativeResult result = R(LMRGBCameraCreate(&handle));
  // Handle and flag are settled before Check, because Check may throw here and the object must
  // already be in its final state.
  m_NativeCameraHandle = result == NativeResult::Success ? handle : 0;
  // Without a camera nothing else may reach the library; a start then reports the missing device.
  if (result != NativeResult::Success) _IsErrorState = true;
  NativeErrorListener::Check(result, this, "Create", true);
  return result == NativeResult::Success;
}

bool NativeCamera::GetRawData(uint64_t imageHandle, int /*eye*/, const void*& ptr, int& size) {
  if (_IsErrorState) return false;
  const void* data = nullptr;
  uint32_t bytes = 0;
  const NativeResult result = R(LMRGBCameraImageGetRawData(m_NativeCameraHandle, imageHandle, &data, &bytes));
  NativeErrorListener::Check(result, this, "GetRawData", false);
  if (result != NativeResult::Success) return false;
  ptr = data;
  // A byte count too large for an int becomes 0, which FrameRawData::MakeSafe refuses, instead of
  // turning negative.
  size = bytes > uint32_t(INT32_MAX) ? 0 : static_cast<int>(bytes);
  return true;
}

NativeResolution NativeCamera::GetResolution(uint64_t imageHandle, int /*eye*/) {
  LMApiResolution resolution{0, 0};
  const NativeResult result = R(LMRGBCameraImageGetResolution(m_NativeCameraHandle, imageHandle, &resolution));
  NativeErrorListener::Check(result, this, "GetResolution", false);
  // LMRgbCamera does not take a missing size as the end of the image: it falls back to the size of
  // the last one.
  if (result != NativeResult::Success) return NativeResolution();
  return NativeResolution(resolution.width, resolution.height);
}

uint64_t NativeCamera::GetHMDTimeNanos(uint64_t imageHandle, int /*eye*/) {
  uint64_t time = 0;
  LMRGBCameraImageGetHMDTimeNanos(m_NativeCameraHandle, imageHandle, &time);
  return time;
}

// The library is not asked; FrameRawData::MakeSafe likewise stores 0 for both values.
uint32_t NativeCamera::GetExposureTime(uint64_t, int) { return 0; }
uint32_t NativeCamera::GetGain(uint64_t, int) { return 0; }

bool NativeCamera::SetCaptureCallback(CameraImageCallback callback, uint64_t userdata) {
  if (_IsErrorState) return false;
  const NativeResult result = R(LMRGBCameraSetCaptureCallback(m_NativeCameraHandle, callback, userdata));
  NativeErrorListener::Check(result, this, "SetCaptureCallback", false);
  return result == NativeResult::Success;
}

bool NativeCamera::SetImageFormat(CameraImageFormat format) {
  if (_IsErrorState) return false;
  const NativeResult result =
      R(LMRGBCameraSetImageFormat(m_NativeCameraHandle, static_cast<LMCameraImageFormat>(format)));
  NativeErrorListener::Check(result, this, "SetImageFormat", false);
  return result == NativeResult::Success;
}

bool NativeCamera::StartCapture() {
  if (_IsErrorState) {
    // The library is not called again after a failure. Reporting the missing device here raises,
    // so the proxy's Play sees an exception rather than a plain false.
    NativeErrorListener::Check(NativeResult::RGBCameraDeviceNotFind, this, "StartCapture", true);
    return false;
  }
  const NativeResult result = R(LMRGBCameraStartCapture(m_NativeCameraHandle));
  // Set before Check may throw. From then on StopCapture, DestroyImage and GetRawData return false
  // without a library call.
  _IsErrorState = result != NativeResult::Success;
  NativeErrorListener::Check(result, this, "StartCapture", true);
  return result == NativeResult::Success;
}

bool NativeCamera::StopCapture() {
  if (_IsErrorState) return false;
  const NativeResult result = R(LMRGBCameraStopCapture(m_NativeCameraHandle));
  NativeErrorListener::Check(result, this, "StopCapture", true);
  return result == NativeResult::Success;
}

bool NativeCamera::DestroyImage(uint64_t imageHandle) {
  if (_IsErrorState) return false;
  const NativeResult result = R(LMRGBCameraImageDestroy(m_NativeCameraHandle, imageHandle));
  NativeErrorListener::Check(result, this, "DestroyImage", false);
  return result == NativeResult::Success;
}

bool NativeCamera::Release() {
  _IsErrorState = false;
  // The exchange takes the handle exactly once, so a second Release finds 0 and succeeds without
  // destroying anything. The error flag is not consulted: a camera that was created but failed to
  // start still has a handle to destroy.
  const uint64_t handle = m_NativeCameraHandle.exchange(0);
  if (handle == 0) return true;
  const NativeResult result = R(LMRGBCameraDestroy(handle));
  NativeErrorListener::Check(result, this, "Release", false);
  return result == NativeResult::Success;
}

bool NativeCamera::GetImageFormat(uint64_t imageHandle, int /*eye*/, CameraImageFormat& format) {
  LMCameraImageFormat f = 0;
  const NativeResult result = R(LMRGBCameraImageGetFormat(m_NativeCameraHandle, imageHandle, &f));
  NativeErrorListener::Check(result, this, "GetImageFormat", false);
  if (result != NativeResult::Success) return false;
  // Written only on success, so on failure the caller keeps the default it passed in.
  format = static_cast<CameraImageFormat>(f);
  return true;
}

}  // namespace LMKernal
