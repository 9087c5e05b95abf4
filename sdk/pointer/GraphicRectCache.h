#pragma once
// The world rectangles of each canvas's graphics, kept from one cast to the next: a pointer tests
// the same rectangles every frame while few of them move. An entry is rebuilt only when its
// graphic's transform or rectangle changed (their versions say so), and a cheap sphere test rules
// out most rectangles before the exact one, which gives bit for bit what
// RectTransformUtility::RectangleContainsRay gives. Main thread only.
#include <cstdint>
#include <memory>
#include <vector>

#include "vexo/Ray.h"
#include "vexo/Rect.h"
#include "vexo/Ref.h"
#include "vexo/Vector3.h"
#include "vexo/ui/RectTransformUtility.h"

namespace Vexo {
class Canvas;
class Graphic;
}  // namespace Vexo

namespace LMKernal {

class GraphicRectCache {
 public:
  // What a ray brings to the sphere test, made once per ray.
  struct RayBounds {
    explicit RayBounds(const Vexo::Ray& r) : ray(r), margin(1e-3f * r.origin.magnitude()) {}
    Vexo::Ray ray;
    float margin;
  };

  // One graphic's rectangle in the world.
  struct Entry {
    uint64_t transformVersion = 0;  // 0 matches no transform: a new entry is always built
    uint64_t rectVersion = 0;
    Vexo::RectPlane plane;
    Vexo::Rect rect;
    Vexo::Vector3 centre;
    // Radius of a sphere round the rectangle, widened well past the exact test's rounding.
    float reach = 0;
    // False when the sphere cannot be trusted (skewed axes, values not finite): test exactly.
    bool cull = false;

    // False only when the exact test surely fails.
    bool MayContain(const RayBounds& b) const {
      if (!cull) return true;
      const Vexo::Vector3 w = centre - b.ray.origin;
      const float along = Vexo::Vector3::Dot(w, b.ray.direction);
      const float ww = Vexo::Vector3::Dot(w, w);
      const float limit = reach + b.margin;
      return !(ww - along * along > limit * limit + 1e-5f * ww);
    }
    // RectTransformUtility::RectangleContainsRay of the graphic's rectangle.
    bool Contains(const Vexo::Ray& ray) const {
      Vexo::Vector2 local;
      return plane.Intersect(ray, false, local) && rect.Contains(local);
    }
  };

  // The entries of the canvas's graphics, one per registry position; the list is grown to `count`.
  static std::vector<Entry>& For(const Vexo::Canvas* canvas, size_t count);
  // Brings entry up to date with the graphic; null when it has no rectangle (it is never hit).
  static const Entry* Update(Entry& entry, const Vexo::Graphic* graphic);

 private:
  struct CanvasRects {
    Vexo::Ref<Vexo::Canvas> canvas;
    std::vector<Entry> entries;
  };
  // Stable addresses: a graphic's raycast filter may make another canvas cast meanwhile.
  static std::vector<std::unique_ptr<CanvasRects>>& lists();
};

}  // namespace LMKernal
