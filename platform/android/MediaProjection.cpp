/*
 * Creates projections and finds them again from the raw object pointers that native code holds.
 * The Java object's state owns the projection; the table here keeps only weak pointers, so it
 * never prolongs a grant.
 */
#include "android/MediaProjection.h"

#include <map>
#include <mutex>

#include "android/JavaRuntime.h"

namespace Android {
namespace {
struct RawRegistry {
  std::mutex mutex;
  std::map<void*, std::weak_ptr<MediaProjection>> projections;
};
RawRegistry& Raw() {
  static auto* r = new RawRegistry();  // never destroyed: native threads may look up at exit
  return *r;
}
}  // namespace

AndroidJavaObject MediaProjection::Create() {
  auto projection = std::make_shared<MediaProjection>();
  AndroidJavaObject object = JavaRuntime::NewObject(CLASS_NAME, JavaRuntime::NativeState::Of(projection));
  RawRegistry& r = Raw();
  std::lock_guard lock(r.mutex);
  // Clearing dead entries at each creation keeps the table from growing. The assignment below also
  // replaces an old entry if a raw address is used again.
  std::erase_if(r.projections, [](const auto& e) { return e.second.expired(); });
  r.projections[object.GetRawObject()] = projection;
  return object;
}

std::shared_ptr<MediaProjection> MediaProjection::FromRawObject(void* raw) {
  if (!raw) return nullptr;
  RawRegistry& r = Raw();
  std::lock_guard lock(r.mutex);
  auto it = r.projections.find(raw);
  // An entry may outlast its projection until the next Create; lock() then gives null, the same
  // answer as for an unknown pointer.
  return it == r.projections.end() ? nullptr : it->second.lock();
}

std::shared_ptr<MediaProjection> MediaProjection::From(const AndroidJavaObject& object) {
  return JavaRuntime::NativeOf<MediaProjection>(object);
}

}  // namespace Android
