// The three trackable wrappers over the glasses library's trackable functions.
#include <array>

#include "base/NativeApiRecords.h"
#include "core/NativeErrorListener.h"
#include "core/NativeInterface.h"
#include "lm_api.h"
#include "trackable/NativePlane.h"
#include "trackable/NativeTrackable.h"
#include "trackable/NativeTrackableImage.h"

namespace LMKernal {

namespace {
// Reports the result under the wrapper and call name, then reduces it to a bool so calls can be
// chained with && and stop at the first failure.
template <typename T>
bool Checked(LMApiResult result, const T* self, const char* name) {
  NativeErrorListener::Check(static_cast<NativeResult>(result), self, name, false);
  return result == LM_SUCCESS;
}
}  // namespace

// A refused create gives 0, which QueryList rejects; the collection, still holding 0, tries again
// on its next update.
uint64_t NativeTrackable::CreateList() {
  uint64_t list = 0;
  return Checked(LMTrackableListCreate(&list), this, "CreateList") ? list : 0;
}

void NativeTrackable::DestroyList(uint64_t list) {
  if (list != 0) Checked(LMTrackableListDestroy(list), this, "DestroyList");
}

bool NativeTrackable::QueryList(uint64_t list, int32_t type, Query query) {
  const uint64_t tracking = m_NativeInterface ? m_NativeInterface->TrackingHandle() : 0;
  // Tested before the library is called, so a missing session or list is a plain false with no
  // error reported.
  if (tracking == 0 || list == 0) return false;
  return Checked(LMTrackingQueryTrackables(tracking, type, static_cast<LMTrackableQuery>(query), list), this,
                 "QueryList");
}

int32_t NativeTrackable::ListSize(uint64_t list) {
  int32_t size = 0;
  // A failed call counts as an empty list, so the caller's loop does not run.
  return Checked(LMTrackableListGetSize(list, &size), this, "ListSize") ? size : 0;
}

// Acquires the item, reads the values common to both kinds, then has the plane or image wrapper
// read the rest from the same handle. A failed getter, another type or a refused second read gives
// null, which the collection skips before going on to the next item.
std::unique_ptr<LMTrackable> NativeTrackable::ReadItem(uint64_t list, int32_t index) {
  uint64_t handle = 0;
  if (!Checked(LMTrackableListAcquireItem(list, index, &handle), this, "AcquireItem")) return nullptr;
  ::LMTrackableType type = 0;
  uint64_t id = 0;
  ::LMTrackableState state = 0;
  LMApiMat4f pose{};
  LMApiVector2f extent{};
  std::unique_ptr<LMTrackable> out;
  if (Checked(LMTrackableGetType(handle, &type), this, "GetType") &&
      Checked(LMTrackableGetId(handle, &id), this, "GetId") &&
      Checked(LMTrackableGetState(handle, &state), this, "GetState") &&
      Checked(LMTrackableGetPose(handle, &pose), this, "GetPose") &&
      Checked(LMTrackableGetExtent(handle, &extent), this, "GetExtent")) {
    const NativeVector2f size{extent.X, extent.Y};
    if (type == LM_TRACKABLE_TYPE_PLANE && m_NativeInterface) {
      auto plane = std::make_unique<LMPlane>();
      plane->SetValues(id, TrackableType::Plane, static_cast<TrackableState>(state), FromApi(pose), size);
      // Handed over only when the boundary was read as well, so a half-filled plane never reaches
      // the caller.
      if (m_NativeInterface->Plane().Read(handle, *plane)) out = std::move(plane);
    } else if (type == LM_TRACKABLE_TYPE_IMAGE && m_NativeInterface) {
      auto image = std::make_unique<LMTrackableImage>();
      image->SetValues(id, TrackableType::Image, static_cast<TrackableState>(state), FromApi(pose), size);
      if (m_NativeInterface->TrackableImage().Read(handle, *image)) out = std::move(image);
    }
  }
  // Every path after a successful acquire comes through here, so a failed read does not leak the
  // handle. The wrappers use the handle as well, so it must not be destroyed earlier.
  Checked(LMTrackableDestroy(handle), this, "Destroy");
  return out;
}

bool NativePlane::Read(uint64_t trackableHandle, LMPlane& plane) const {
  ::LMPlaneType type = 0;
  int32_t size = 0;
  if (!Checked(LMPlaneGetType(trackableHandle, &type), this, "GetType") ||
      !Checked(LMPlaneGetPolygonSize(trackableHandle, &size), this, "GetPolygonSize")) {
    return false;
  }
  // A size of 0 or less makes an empty buffer instead of converting a negative number to a huge
  // size_t.
  std::vector<LMApiVector2f> points(static_cast<size_t>(size > 0 ? size : 0));
  int32_t written = 0;
  if (!Checked(LMPlaneGetPolygon(trackableHandle, points.data(), size, &written), this, "GetPolygon")) return false;
  std::vector<NativeVector2f> polygon;
  polygon.reserve(points.size());
  // Bounded by both counts: with a buffer of 8 and 5 written, 5 points are kept; with 12 reported,
  // 8.
  for (size_t i = 0; i < points.size() && i < static_cast<size_t>(written); ++i)
    polygon.push_back(NativeVector2f{points[i].X, points[i].Y});
  // Set only after all getters succeeded, so a failed read leaves the plane as it was.
  plane.SetPlane(static_cast<LMKernal::TrackablePlaneType>(type), std::move(polygon));
  return true;
}

bool NativeTrackableImage::Read(uint64_t trackableHandle, LMTrackableImage& image) const {
  int32_t index = -1;
  // Filled with zeros, so a name shorter than the buffer is terminated even if the library writes
  // only its characters.
  std::array<char, 64> name{};
  if (!Checked(LMTrackableImageGetIndex(trackableHandle, &index), this, "GetIndex") ||
      !Checked(LMTrackableImageGetName(trackableHandle, name.data(), static_cast<int32_t>(name.size())), this,
               "GetName")) {
    return false;
  }
  // The name is copied up to its first zero into a string, so the image does not depend on this
  // local buffer.
  image.SetImage(index, name.data());
  return true;
}

}  // namespace LMKernal
