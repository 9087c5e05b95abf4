#include "vexo/ui/RectTransformUtility.h"

#include <cmath>

#include "vexo/GameObject.h"
#include "vexo/ui/CameraBridge.h"
#include "vexo/ui/RectTransform.h"

namespace Vexo {

namespace {

// Where the ray meets the rectangle's plane, as rectangle-local x/y. Works from the cached
// local-to-world matrix without inverting it: the plane is spanned by its first two columns.
bool IntersectLocal(const RectTransform* rect, const Ray& ray, bool allowBehind, Vector2& local, Vector3* world) {
  if (!rect || !rect->transform()) return false;
  const Matrix4x4& m = rect->transform()->localToWorldMatrix();
  const Vector3 origin(m.m03, m.m13, m.m23);
  const Vector3 ex(m.m00, m.m10, m.m20);
  const Vector3 ey(m.m01, m.m11, m.m21);
  const Vector3 n = Vector3::Cross(ex, ey);
  const float denom = Vector3::Dot(ray.direction, n);
  if (std::fabs(denom) <= 1e-12f * n.magnitude()) return false;  // seen edge-on
  const float t = Vector3::Dot(origin - ray.origin, n) / denom;
  if (!std::isfinite(t) || (!allowBehind && t < 0.0f)) return false;
  const Vector3 p = ray.origin + ray.direction * t;
  const Vector3 q = p - origin;
  const float a11 = Vector3::Dot(ex, ex), a12 = Vector3::Dot(ex, ey), a22 = Vector3::Dot(ey, ey);
  const float b1 = Vector3::Dot(ex, q), b2 = Vector3::Dot(ey, q);
  const float det = a11 * a22 - a12 * a12;
  if (std::fabs(det) < 1e-20f) return false;
  local = Vector2((b1 * a22 - b2 * a12) / det, (a11 * b2 - a12 * b1) / det);
  if (world) *world = p;
  return true;
}

}  // namespace

Ray RectTransformUtility::ScreenPointToRay(const Camera* camera, Vector2 screenPoint) {
  if (camera) return ui_detail::CameraScreenPointToRay(camera, screenPoint);
  return Ray(Vector3(screenPoint.x, screenPoint.y, 0.0f), Vector3::forward());
}

Vector2 RectTransformUtility::WorldToScreenPoint(const Camera* camera, Vector3 worldPoint) {
  if (!camera) return Vector2(worldPoint.x, worldPoint.y);
  const Vector3 s = ui_detail::CameraWorldToScreenPoint(camera, worldPoint);
  return Vector2(s.x, s.y);
}

bool RectTransformUtility::RectangleContainsScreenPoint(const RectTransform* rect, Vector2 screenPoint,
                                                        const Camera* camera) {
  Vector2 local;
  if (!IntersectLocal(rect, ScreenPointToRay(camera, screenPoint), camera == nullptr, local, nullptr)) return false;
  return rect->rect().Contains(local);
}

bool RectTransformUtility::RectangleContainsRay(const RectTransform* rect, const Ray& ray) {
  Vector2 local;
  if (!IntersectLocal(rect, ray, false, local, nullptr)) return false;
  return rect->rect().Contains(local);
}

bool RectTransformUtility::ScreenPointToWorldPointInRectangle(const RectTransform* rect, Vector2 screenPoint,
                                                              const Camera* camera, Vector3& worldPoint) {
  Vector2 local;
  return IntersectLocal(rect, ScreenPointToRay(camera, screenPoint), camera == nullptr, local, &worldPoint);
}

bool RectTransformUtility::ScreenPointToLocalPointInRectangle(const RectTransform* rect, Vector2 screenPoint,
                                                              const Camera* camera, Vector2& localPoint) {
  return IntersectLocal(rect, ScreenPointToRay(camera, screenPoint), camera == nullptr, localPoint, nullptr);
}

}  // namespace Vexo
