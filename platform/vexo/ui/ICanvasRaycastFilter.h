#pragma once
// Lets a component on a graphic's object (or above it, up to the canvas) refuse pointer hits at
// some screen points, e.g. a mask that only accepts hits inside its shape.
#include "vexo/Vector2.h"

namespace Vexo {

class Camera;

class ICanvasRaycastFilter {
 public:
  virtual ~ICanvasRaycastFilter() = default;
  virtual bool IsRaycastLocationValid(Vector2 screenPoint, const Camera* eventCamera) const = 0;
};

}  // namespace Vexo
