#pragma once
// Which graphics belong to which canvas, in registration order. Graphics register themselves
// when enabled under a canvas and leave when disabled or moved to another canvas.
#include <vector>

namespace Vexo {

class Canvas;
class Graphic;

class GraphicRegistry {
 public:
  // A graphic is listed at most once per canvas; registering it again keeps its place.
  static void RegisterGraphicForCanvas(Canvas* canvas, Graphic* graphic);
  static void UnregisterGraphicForCanvas(Canvas* canvas, Graphic* graphic);
  // The canvas's graphics (an empty list for an unknown or missing canvas).
  static const std::vector<Graphic*>& GetGraphicsForCanvas(const Canvas* canvas);
  // Forgets a canvas and all its entries (the canvas is going away).
  static void RemoveCanvas(const Canvas* canvas);
};

}  // namespace Vexo
