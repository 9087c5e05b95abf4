#include "camera/LMRgbCamera.h"

#include <exception>

#include "base/NativeDevice.h"
#include "camera/CameraProxyFactory.h"
#include "camera/NativeCamera.h"
#include "core/LMDebugger.h"
#include "lm_api.h"

namespace LMKernal {

namespace {
constexpr int kRgbCameraEye = static_cast<int>(NativeDevice::RGB_CAMERA);
}  // namespace

LMRgbCamera::LMRgbCamera() : LMRgbCamera(std::make_shared<NativeCamera>()) {}

LMRgbCamera::LMRgbCamera(std::shared_ptr<ICameraDataProvider> provider) : NativeCameraProxy(std::move(provider)) {
  // The base constructor ran the base Initialize only; the capture function is ours to add.
  RegistCaptureCallback(&LMRgbCamera::OnCaptureImage);
}

NativeResolution LMRgbCamera::Resolution() const { return NativeResolution(m_Width.load(), m_Height.load()); }

void LMRgbCamera::Initialize() {
  NativeCameraProxy::Initialize();
  RegistCaptureCallback(&LMRgbCamera::OnCaptureImage);
}

void LMRgbCamera::UpdateFrame(uint64_t, uint64_t camera_image_handle, uint64_t) {
  ICameraDataProvider* provider = m_CameraDataProvider.get();
  if (!provider) return;
  // The image goes back to the library whatever happens here.
  struct DestroyOnExit {
    ICameraDataProvider* provider;
    uint64_t image;
    ~DestroyOnExit() { provider->DestroyImage(image); }
  } destroy{provider, camera_image_handle};

  int size = 0;
  const void* ptr = nullptr;
  provider->GetRawData(camera_image_handle, kRgbCameraEye, ptr, size);
  m_TexturePtr = ptr;
  const uint64_t timestamp = provider->GetHMDTimeNanos(camera_image_handle, kRgbCameraEye);
  NativeResolution resolution = provider->GetResolution(camera_image_handle, kRgbCameraEye);
  CameraImageFormat format = CameraImageFormat::RGB_888;
  provider->GetImageFormat(camera_image_handle, kRgbCameraEye, format);
  if (resolution.width > 0 && resolution.height > 0) {
    m_Width = resolution.width;
    m_Height = resolution.height;
  } else if (m_Width.load() > 0) {
    // The size call failed (reported by the provider): the camera's size does not change while
    // it runs, so the last image's size describes this one.
    resolution = NativeResolution(m_Width.load(), m_Height.load());
  } else {
    m_Unreadable.fetch_add(1);
    return;
  }
  QueueFrame(ptr, size, timestamp, resolution, format);
}

void LMRgbCamera::OnCaptureImage(uint64_t rgb_camera_handle, uint64_t rgb_camera_image_handle,
                                 uint64_t userdata) noexcept {
  try {
    std::shared_ptr<NativeCameraProxy> proxy = CameraProxyFactory::GetInstance(LMRgbCamera::ID);
    if (!proxy) {
      LMDebugger::Error("[LMRgbCamera] get controller instance faild.");
      // Nobody will take it: give the image back, or the library runs out of buffers.
      LMRGBCameraImageDestroy(rgb_camera_handle, rgb_camera_image_handle);
      return;
    }
    proxy->UpdateFrame(rgb_camera_handle, rgb_camera_image_handle, userdata);
  } catch (const std::exception& e) {
    LMDebugger::Error(std::string("[LMRgbCamera] capture callback failed: ") + e.what());
  } catch (...) {
    LMDebugger::Error("[LMRgbCamera] capture callback failed: unknown exception");
  }
}

}  // namespace LMKernal
