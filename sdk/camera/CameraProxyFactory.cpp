#include "camera/CameraProxyFactory.h"

#include "camera/LMRgbCamera.h"

namespace LMKernal {

// Never destroyed: the capture thread and late callers at exit may still look proxies up.
std::mutex& CameraProxyFactory::Mutex() {
  static std::mutex* const mutex = new std::mutex();
  return *mutex;
}

std::map<std::string, std::shared_ptr<NativeCameraProxy>>& CameraProxyFactory::m_CameraControllerDict() {
  static auto* const dict = new std::map<std::string, std::shared_ptr<NativeCameraProxy>>();
  return *dict;
}

std::shared_ptr<NativeCameraProxy> CameraProxyFactory::CreateRGBCameraProxy() {
  {
    std::lock_guard lock(Mutex());
    auto it = m_CameraControllerDict().find(LMRgbCamera::ID);
    if (it != m_CameraControllerDict().end() && it->second) return it->second;
  }
  // Made outside the lock: creating opens the native camera, and the main thread is the only
  // one that creates, so no second proxy can appear in between.
  std::shared_ptr<NativeCameraProxy> proxy = std::make_shared<LMRgbCamera>();
  std::lock_guard lock(Mutex());
  auto& slot = m_CameraControllerDict()[LMRgbCamera::ID];
  if (!slot) slot = proxy;
  return slot;
}

std::shared_ptr<NativeCameraProxy> CameraProxyFactory::GetInstance(const std::string& id) {
  std::lock_guard lock(Mutex());
  auto it = m_CameraControllerDict().find(id);
  return it == m_CameraControllerDict().end() ? nullptr : it->second;
}

void CameraProxyFactory::RegistCameraProxy(const std::string& id, std::shared_ptr<NativeCameraProxy> proxy) {
  std::lock_guard lock(Mutex());
  m_CameraControllerDict()[id] = std::move(proxy);
}

}  // namespace LMKernal
