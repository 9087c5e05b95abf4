#pragma once
// A canvas that the 3D pointers may hit, as registered in CanvasTargetCollector.
namespace Vexo {
class Canvas;
}

namespace LMKernal {

class ICanvasRaycastTarget {
 public:
  virtual ~ICanvasRaycastTarget() = default;
  // The canvas, or null.
  virtual Vexo::Canvas* canvas() = 0;
  // Whether the target takes part in casts.
  virtual bool enabled() const = 0;
  // Graphics seen from behind are not hit while set.
  virtual bool ignoreReversedGraphics() const = 0;
};

}  // namespace LMKernal
