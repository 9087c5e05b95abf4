#include "android/MediaProjection.h"

#include "android/JavaRuntime.h"

namespace Android {

AndroidJavaObject MediaProjection::Create() {
  return JavaRuntime::NewObject(CLASS_NAME, JavaRuntime::NativeState::Of(std::make_shared<MediaProjection>()));
}

std::shared_ptr<MediaProjection> MediaProjection::From(const AndroidJavaObject& object) {
  return JavaRuntime::NativeOf<MediaProjection>(object);
}

}  // namespace Android
