#pragma once
// Registry of the camera proxies by identifier; there is one RGB camera proxy per application.
// Entries are held by shared ownership and never removed. Any thread: the capture function looks
// its proxy up here while the main thread may register one.
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace LMKernal {

class NativeCameraProxy;

class CameraProxyFactory {
 public:
  // The proxy under LMRgbCamera's ID, made and registered on first use.
  static std::shared_ptr<NativeCameraProxy> CreateRGBCameraProxy();
  // The proxy registered under `id`, or null.
  static std::shared_ptr<NativeCameraProxy> GetInstance(const std::string& id);
  // Replaces any earlier entry.
  static void RegistCameraProxy(const std::string& id, std::shared_ptr<NativeCameraProxy> proxy);

 private:
  static std::mutex& Mutex();
  static std::map<std::string, std::shared_ptr<NativeCameraProxy>>& m_CameraControllerDict();
};

}  // namespace LMKernal
