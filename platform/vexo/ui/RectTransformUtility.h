#pragma once
// Geometry helpers between screen points and UI rectangles.
#include <cmath>

#include "vexo/Matrix4x4.h"
#include "vexo/Ray.h"
#include "vexo/Vector2.h"
#include "vexo/Vector3.h"

namespace Vexo {

class Camera;
class RectTransform;

// A rectangle's plane (from its transform's local-to-world matrix) made ready for many rays: a
// pointer meets the same rectangles every frame while few of them move. Intersect gives, bit for
// bit, what the RectTransformUtility tests compute from the matrix each time.
struct RectPlane {
  Vector3 origin, ex, ey, normal;
  float edgeOn = 0;  // |ray . normal| at or below this: the plane is seen edge-on
  float a11 = 0, a12 = 0, a22 = 0, det = 0;

  explicit RectPlane(const Matrix4x4& m)
      : origin(m.m03, m.m13, m.m23),
        ex(m.m00, m.m10, m.m20),
        ey(m.m01, m.m11, m.m21),
        normal(Vector3::Cross(ex, ey)),
        edgeOn(1e-12f * normal.magnitude()),
        a11(Vector3::Dot(ex, ex)),
        a12(Vector3::Dot(ex, ey)),
        a22(Vector3::Dot(ey, ey)),
        det(a11 * a22 - a12 * a12) {}
  RectPlane() = default;

  // Where the ray meets the plane, as rectangle-local x/y (and in world space when asked).
  bool Intersect(const Ray& ray, bool allowBehind, Vector2& local, Vector3* world = nullptr) const {
    const float denom = Vector3::Dot(ray.direction, normal);
    if (std::fabs(denom) <= edgeOn) return false;
    const float t = Vector3::Dot(origin - ray.origin, normal) / denom;
    if (!std::isfinite(t) || (!allowBehind && t < 0.0f)) return false;
    const Vector3 p = ray.origin + ray.direction * t;
    const Vector3 q = p - origin;
    const float b1 = Vector3::Dot(ex, q), b2 = Vector3::Dot(ey, q);
    if (std::fabs(det) < 1e-20f) return false;
    local = Vector2((b1 * a22 - b2 * a12) / det, (a11 * b2 - a12 * b1) / det);
    if (world) *world = p;
    return true;
  }
};

class RectTransformUtility {
 public:
  // True when the camera's ray through the screen point meets the rectangle's plane inside the
  // rectangle. Without a camera the screen point is taken as a world point looking along +z.
  // A rectangle seen edge-on, or behind the camera, contains nothing.
  static bool RectangleContainsScreenPoint(const RectTransform* rect, Vector2 screenPoint, const Camera* camera);
  // The same test for a ray already made (a camera's ray through a point, cast once for many
  // rectangles): true when the ray meets the rectangle's plane, in front of its origin, inside it.
  static bool RectangleContainsRay(const RectTransform* rect, const Ray& ray);
  // Where the camera's ray through the screen point meets the rectangle's plane, in world space.
  static bool ScreenPointToWorldPointInRectangle(const RectTransform* rect, Vector2 screenPoint, const Camera* camera,
                                                 Vector3& worldPoint);
  // The same point in the rectangle's local space.
  static bool ScreenPointToLocalPointInRectangle(const RectTransform* rect, Vector2 screenPoint, const Camera* camera,
                                                 Vector2& localPoint);
  static Ray ScreenPointToRay(const Camera* camera, Vector2 screenPoint);
  static Vector2 WorldToScreenPoint(const Camera* camera, Vector3 worldPoint);
};

}  // namespace Vexo
