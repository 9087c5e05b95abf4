/*
 * Keeps the scene light values and draws a texture over a whole render target with no camera. A
 * blit first settles its null arguments, then fills one render pass with a single quad and submits
 * it. The backbuffer getters share one lazily made texture, so even a width query can create or
 * replace it.
 */
#include "vexo/graphics/Graphics.h"

#include "vexo/Debug.h"
#include "vexo/Matrix4x4.h"
#include "vexo/Ref.h"
#include "vexo/graphics/EngineQuery.h"
#include "vexo/graphics/GraphicsDevice.h"
#include "vexo/graphics/Material.h"
#include "vexo/graphics/Mesh.h"
#include "vexo/graphics/RenderPass.h"
#include "vexo/graphics/RenderTexture.h"

namespace Vexo {

namespace {

Vector3 g_LightDirection = Vector3(0.3f, -1.0f, 0.5f).normalized();
Color g_LightColor = Color(1, 1, 1, 1);
Color g_Ambient = Color(0.2f, 0.2f, 0.2f, 1);
Ref<RenderTexture> g_Backbuffer;
Ref<Material> g_BlitMaterial;

}  // namespace

void Graphics::SetMainLight(Vector3 direction, Color color) {
  g_LightDirection = direction.normalized();
  g_LightColor = color;
}
void Graphics::SetAmbientLight(Color color) { g_Ambient = color; }
Vector3 Graphics::mainLightDirection() { return g_LightDirection; }
Color Graphics::mainLightColor() { return g_LightColor; }
Color Graphics::ambientLight() { return g_Ambient; }

// Get() starts the device if it has not run yet; when it returns null there is nothing to wait for
// and this returns at once.
void Graphics::WaitForRenderThread() {
  if (GraphicsDevice* device = GraphicsDevice::Get()) device->Finish();
}

// A change of screen size destroys the old texture, so callers should fetch the pointer again
// rather than keep it.
RenderTexture* Graphics::DefaultBackbufferTexture() {
  int w = detail::ScreenWidth(), h = detail::ScreenHeight();
  // One bad dimension replaces both: 1920 x 0 becomes 1280 x 720.
  if (w <= 0 || h <= 0) w = 1280, h = 720;
  RenderTexture* rt = g_Backbuffer.Get();
  if (rt && (rt->width() != w || rt->height() != h)) {
    Object::DestroyImmediate(rt);
    rt = nullptr;
  }
  if (!rt) {
    rt = new RenderTexture(w, h, 24, RenderTextureFormat::ARGB32);
    rt->SetName("Default Backbuffer");
    rt->SetHideFlags(HideFlags::HideAndDontSave);
    g_Backbuffer = rt;
  }
  rt->EnsureCreated();
  return rt;
}

GpuTexture* Graphics::DefaultBackbuffer() { return DefaultBackbufferTexture()->Gpu(); }
int Graphics::DefaultBackbufferWidth() { return DefaultBackbufferTexture()->width(); }
int Graphics::DefaultBackbufferHeight() { return DefaultBackbufferTexture()->height(); }

void Graphics::Blit(Texture* source, RenderTexture* destination, Material* material) {
  if (!GraphicsDevice::Get()) {
    Debug::LogError("[Graphics] Blit: no graphics device");
    return;
  }
  if (!material) {
    if (!g_BlitMaterial) {
      auto* m = new Material(Shader::Find("Vexo/Hidden/BlitCopy"));
      m->SetHideFlags(HideFlags::HideAndDontSave);
      g_BlitMaterial = m;
    }
    material = g_BlitMaterial.Get();
  }
  RenderTexture* target = destination ? destination : DefaultBackbufferTexture();
  // Compared after a null destination is resolved, so blitting the backbuffer onto the default
  // target is caught too.
  if (source && static_cast<Texture*>(target) == source) {
    Debug::LogError("[Graphics] Blit: source and destination are the same texture");
    return;
  }
  GpuTexture* gpu = target->EnsureCreated();
  Mesh* quad = Mesh::GetBuiltin(PrimitiveType::Quad);
  GpuMesh* mesh = quad ? quad->PrepareGpu() : nullptr;
  // Leaves before Acquire, so no pass is taken without being submitted.
  if (!gpu || !mesh) return;
  RenderPass* pass = RenderPass::Acquire();
  pass->target = gpu;
  pass->viewport[0] = pass->viewport[1] = 0;
  pass->viewport[2] = target->width();
  pass->viewport[3] = target->height();
  pass->depthTest = false;
  // With view and projection at identity, the model matrix alone places the quad: a corner at 0.5
  // lands on 1, the clip edge.
  Matrix4x4 identity = Matrix4x4::identity();
  identity.CopyTo(pass->view);
  identity.CopyTo(pass->proj);
  // The unit quad spans [-0.5, 0.5]: scale it over clip space.
  Matrix4x4 model = Matrix4x4::Scale(Vector3(2, 2, 1));
  // items.back() is this draw only if AddDraw succeeded; the pass is submitted either way.
  if (pass->AddDraw(material, mesh, model.data(), identity.data(), source)) {
    pass->items.back().cull = false;
    pass->items.back().transparent = material->transparent();
  }
  RenderPass::Submit(pass);
}

}  // namespace Vexo
