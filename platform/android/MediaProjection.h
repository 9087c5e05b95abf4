#pragma once
// A granted screen and application-audio capture ("android.media.projection.MediaProjection").
// Handed out as a Java object by PermissionManager::RequestScreenCapture; native code receives
// its GetRawObject(). stop() on the Java object ends the grant.
#include <atomic>
#include <memory>

#include "android/AndroidJavaObject.h"

namespace Android {

class MediaProjection {
 public:
  static constexpr const char* CLASS_NAME = "android.media.projection.MediaProjection";

  static AndroidJavaObject Create();
  // The projection behind a Java object, or null when the object is not one.
  static std::shared_ptr<MediaProjection> From(const AndroidJavaObject& object);
  // The projection behind a raw Java object handed to native code (GetRawObject()), or null when
  // it is not one that is still alive.
  static std::shared_ptr<MediaProjection> FromRawObject(void* raw);

  void Stop() { m_Stopped = true; }
  bool IsStopped() const { return m_Stopped; }

 private:
  std::atomic<bool> m_Stopped{false};
};

}  // namespace Android
