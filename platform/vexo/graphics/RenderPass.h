#pragma once
// A recorded draw list: everything the render thread needs to draw one camera (or one blit)
// without touching main-thread objects. Passes come from a pool and go back after they ran, so a
// steady frame records into memory it already has.
#include <cstdint>
#include <vector>

#include "vexo/graphics/GpuResources.h"

namespace Vexo {

class Material;
class Texture;

struct PassProperty {
  int id = 0;
  uint8_t type = 0;  // Material::PropertyType
  float value[16] = {};
  GpuTexture* texture = nullptr;
};

struct DrawItem {
  GpuProgram* program = nullptr;
  GpuMesh* mesh = nullptr;  // null: dynamic vertices [dynFirst, dynFirst + dynCount)
  uint32_t dynFirst = 0;
  uint32_t dynCount = 0;
  GLenum mode = GL_TRIANGLES;
  uint32_t propBegin = 0;
  uint32_t propCount = 0;
  bool transparent = false;
  bool cull = true;
  bool noMainTexture = false;  // no "_MainTex" to sample: the program's variant without it draws
  float model[16];
  float worldToObject[16];
};

struct RenderPass {
  GpuTexture* target = nullptr;
  int viewport[4] = {0, 0, 0, 0};
  bool clearColor = false;
  bool clearDepth = false;
  bool depthTest = true;
  float clear[4] = {0, 0, 0, 1};
  float view[16];
  float proj[16];
  float cameraPos[3] = {0, 0, 0};
  float lightDir[3] = {0, 0, 1};
  float lightColor[3] = {1, 1, 1};
  float ambient[3] = {0.2f, 0.2f, 0.2f};
  float time = 0;
  std::vector<DrawItem> items;
  std::vector<PassProperty> props;
  std::vector<float> dynVertices;  // 12 floats per vertex: position, normal, uv, colour

  void Reset();
  // Copies the material's properties; `mainTexOverride` replaces "_MainTex" when given.
  // Returns false when the material has no usable shader (nothing is recorded then).
  bool AddDraw(const Material* material, GpuMesh* mesh, const float model[16], const float worldToObject[16],
               Texture* mainTexOverride = nullptr);
  // Main thread. Takes a pass from the pool (cleared).
  static RenderPass* Acquire();
  // Main thread. Posts the pass; it returns to the pool after it ran.
  static void Submit(RenderPass* pass);
  static void ReleaseUnsubmitted(RenderPass* pass);
};

// Render thread. Draws a pass into its target (resolving multisampling afterwards).
void ExecutePass(const RenderPass& pass);

}  // namespace Vexo
