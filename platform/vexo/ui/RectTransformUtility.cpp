/*
 * Finds where a screen point falls on a UI rectangle's plane. The screen-point queries make a ray,
 * IntersectLocal passes it to a RectPlane built from the transform's matrix, and the containment
 * tests compare the local point with rect(), which is in the same pivot-relative space.
 */
#include "vexo/ui/RectTransformUtility.h"

#include <cmath>

#include "vexo/GameObject.h"
#include "vexo/ui/CameraBridge.h"
#include "vexo/ui/RectTransform.h"

namespace Vexo {

namespace {

// The plane is spanned by the first two columns of the cached local-to-world matrix: no inverse.
bool IntersectLocal(const RectTransform* rect, const Ray& ray, bool allowBehind, Vector2& local, Vector3* world) {
  // A missing rectangle or transform counts as a miss and leaves the outputs untouched.
  if (!rect || !rect->transform()) return false;
  return RectPlane(rect->transform()->localToWorldMatrix()).Intersect(ray, allowBehind, local, world);
}

}  // namespace

Ray RectTransformUtility::ScreenPointToRay(const Camera* camera, Vector2 screenPoint) {
  if (camera) return ui_detail::CameraScreenPointToRay(camera, screenPoint);
  return Ray(Vector3(screenPoint.x, screenPoint.y, 0.0f), Vector3::forward());
}

Vector2 RectTransformUtility::WorldToScreenPoint(const Camera* camera, Vector3 worldPoint) {
  if (!camera) return Vector2(worldPoint.x, worldPoint.y);
  // The third component is dropped, so the caller gets no depth.
  const Vector3 s = ui_detail::CameraWorldToScreenPoint(camera, worldPoint);
  return Vector2(s.x, s.y);
}

bool RectTransformUtility::RectangleContainsScreenPoint(const RectTransform* rect, Vector2 screenPoint,
                                                        const Camera* camera) {
  Vector2 local;
  // Hits behind the ray's start are allowed only without a camera: that ray starts at z = 0, and a
  // rectangle at z = -5 is met at t = -5.
  if (!IntersectLocal(rect, ScreenPointToRay(camera, screenPoint), camera == nullptr, local, nullptr)) return false;
  return rect->rect().Contains(local);
}

bool RectTransformUtility::RectangleContainsRay(const RectTransform* rect, const Ray& ray) {
  Vector2 local;
  // Behind is refused here even for a ray made without a camera, so the rectangle at z = -5 that
  // passes the screen-point test fails this one.
  if (!IntersectLocal(rect, ray, false, local, nullptr)) return false;
  return rect->rect().Contains(local);
}

bool RectTransformUtility::ScreenPointToWorldPointInRectangle(const RectTransform* rect, Vector2 screenPoint,
                                                              const Camera* camera, Vector3& worldPoint) {
  Vector2 local;
  // True means only that the plane was met; the point may lie outside the rectangle.
  return IntersectLocal(rect, ScreenPointToRay(camera, screenPoint), camera == nullptr, local, &worldPoint);
}

bool RectTransformUtility::ScreenPointToLocalPointInRectangle(const RectTransform* rect, Vector2 screenPoint,
                                                              const Camera* camera, Vector2& localPoint) {
  return IntersectLocal(rect, ScreenPointToRay(camera, screenPoint), camera == nullptr, localPoint, nullptr);
}

}  // namespace Vexo
