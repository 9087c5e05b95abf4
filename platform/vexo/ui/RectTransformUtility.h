#pragma once
// Geometry helpers between screen points and UI rectangles.
#include "vexo/Ray.h"
#include "vexo/Vector2.h"
#include "vexo/Vector3.h"

namespace Vexo {

class Camera;
class RectTransform;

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
