#pragma once
// Drawing without a camera, the default backbuffer and the scene light. Main thread only.
#include "vexo/Color.h"
#include "vexo/Vector3.h"

namespace Vexo {

class Material;
class RenderTexture;
class Texture;
struct GpuTexture;

class Graphics {
 public:
  // Draws `source` through `material` (its "_MainTex" is `source` for this draw; null material:
  // plain copy) over the whole of `destination` (null: the default backbuffer).
  static void Blit(Texture* source, RenderTexture* destination, Material* material = nullptr);

  // The directional light of lit shaders: direction the light travels (world space), colour,
  // and ambient colour.
  static void SetMainLight(Vector3 direction, Color color);
  static void SetAmbientLight(Color color);
  static Vector3 mainLightDirection();
  static Color mainLightColor();
  static Color ambientLight();

  // Waits until the render thread has run every command posted so far (tests, tools).
  static void WaitForRenderThread();

  // The offscreen image of Screen size that cameras without a target draw into.
  static GpuTexture* DefaultBackbuffer();
  static RenderTexture* DefaultBackbufferTexture();
  static int DefaultBackbufferWidth();
  static int DefaultBackbufferHeight();
};

}  // namespace Vexo
