#pragma once
// Draws one canvas: every graphic registered on it, in depth order, as a textured quad tinted by
// the graphic's colour, into each camera whose culling mask has the canvas object's layer.
// Added to every canvas object by the canvas itself. Canvases are transparent draws, ordered by
// sorting layer value, then sorting order, then creation. Main thread only.
#include "vexo/graphics/Renderer.h"

namespace Vexo {

class Canvas;
class Material;
class Texture;

class CanvasRenderer : public Renderer {
 public:
  CanvasRenderer();
  void Record(RenderPass& pass, const Camera& camera) override;

  // Keeps the camera's draw order in step with the canvas's sorting layer and order.
  void SyncSortingKey(const Canvas& canvas);

  // The shared material and the plain white texture used for untextured graphics.
  static Material* DefaultMaterial();
  static Texture* WhiteTexture();
};

}  // namespace Vexo
