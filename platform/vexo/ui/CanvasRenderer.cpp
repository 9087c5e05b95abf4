/*
 * Turns the graphics of one canvas into textured quads in the render pass's dynamic vertex buffer.
 * Record asks the canvas to refresh its depths, sorts the drawable graphics by them and adds one
 * draw of six vertices per visible quad. All of them fall back on one lazily built material and
 * one white texture, while the colour travels in the vertices. SyncSortingKey packs the canvas's
 * layer and order into the single integer that the base renderer sorts by.
 */
#include "vexo/ui/CanvasRenderer.h"

#include <algorithm>
#include <vector>

#include "vexo/GameObject.h"
#include "vexo/graphics/Camera.h"
#include "vexo/graphics/EngineQuery.h"
#include "vexo/graphics/Material.h"
#include "vexo/graphics/RenderPass.h"
#include "vexo/graphics/Shader.h"
#include "vexo/graphics/Texture2D.h"
#include "vexo/ui/Canvas.h"
#include "vexo/ui/Graphic.h"
#include "vexo/ui/GraphicRegistry.h"

namespace Vexo {

namespace {

constexpr const char* kUiShaderPath = "Vexo/UI/Default";

// Texture times vertex colour: one material serves every graphic, the colour travels per vertex.
constexpr const char* kUiShader = R"(
#ifdef VERTEX
layout(location = 0) in vec3 vexo_Vertex;
layout(location = 2) in vec2 vexo_TexCoord;
layout(location = 3) in vec4 vexo_Color;
uniform mat4 vexo_MatrixMVP;
out vec2 uv;
out vec4 color;
void main() {
  uv = vexo_TexCoord;
  color = vexo_Color;
  gl_Position = vexo_MatrixMVP * vec4(vexo_Vertex, 1.0);
}
#endif
#ifdef FRAGMENT
uniform sampler2D _MainTex;
in vec2 uv;
in vec4 color;
out vec4 fragColor;
void main() { fragColor = texture(_MainTex, uv) * color; }
#endif
)";

Ref<Material> g_Material;
Ref<Texture2D> g_White;

// Appends twelve floats: position, normal (0, 0, -1), texture coordinates, colour. Record divides
// the buffer size by the same 12 to count vertices, so the two must change together.
void PushVertex(std::vector<float>& out, Vector3 p, float u, float v, Color c) {
  const float vertex[12] = {p.x, p.y, p.z, 0, 0, -1, u, v, c.r, c.g, c.b, c.a};
  out.insert(out.end(), vertex, vertex + 12);
}

}  // namespace

// Built on first use and then shared. An already registered shader of this path is reused instead
// of being registered again.
Material* CanvasRenderer::DefaultMaterial() {
  if (!g_Material) {
    Shader* shader =
        Shader::Exists(kUiShaderPath) ? Shader::Find(kUiShaderPath) : Shader::Register(kUiShaderPath, kUiShader);
    auto* m = new Material(shader);
    m->SetName("Default-UI");
    m->SetHideFlags(HideFlags::HideAndDontSave);
    m->SetTransparent(true);
    m->SetCullBackFaces(false);  // canvases are seen from either side
    g_Material = m;
  }
  return g_Material.Get();
}

Texture* CanvasRenderer::WhiteTexture() {
  if (!g_White) {
    auto* t = new Texture2D(1, 1, TextureFormat::RGBA32, false);
    t->SetName("UI-White");
    t->SetHideFlags(HideFlags::HideAndDontSave);
    // White leaves the vertex colour unchanged when the shader multiplies the two.
    t->SetPixel(0, 0, Color::white());
    t->Apply(false);
    g_White = t;
  }
  return g_White.Get();
}

CanvasRenderer::CanvasRenderer() { SetMaterial(DefaultMaterial()); }

// Layer value 2 with order -5 gives 2 * 65536 - 5 = 131067. The clamp keeps an order inside its
// layer's block: layer 1 ends at 98303 and layer 2 starts at 98304.
void CanvasRenderer::SyncSortingKey(const Canvas& canvas) {
  const int order = std::clamp(canvas.sortingOrder(), -32768, 32767);
  SetSortingOrder(canvas.sortingLayerValue() * 65536 + order);
}

void CanvasRenderer::Record(RenderPass& pass, const Camera&) {
  Canvas* canvas = GetComponent<Canvas>();
  if (!canvas || !canvas->isActiveAndEnabled()) return;
  Material* mat = material() ? material() : DefaultMaterial();
  // Must run before the graphics are filtered and sorted, since both steps read their depths.
  canvas->UpdateDepthsIfNeeded();

  static std::vector<Graphic*> order;  // reused: drawing a frame does not allocate once grown
  order.clear();
  for (Graphic* g : GraphicRegistry::GetGraphicsForCanvas(canvas))
    if (g->depth() >= 0) order.push_back(g);
  std::sort(order.begin(), order.end(), [](const Graphic* a, const Graphic* b) { return a->depth() < b->depth(); });

  const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  const bool linear = detail::LinearColorSpace();
  for (Graphic* g : order) {
    Vector3 c[4];
    if (!g->GetDrawQuad(c)) continue;
    Texture* tex = g->mainTexture();
    if (!tex) tex = WhiteTexture();
    Color col = g->drawColor();
    if (linear) col = col.linear();
    if (col.a <= 0.0f) continue;
    const Rect uv = g->uvRect();
    // Taken before the quad's vertices are pushed: with 144 floats in the buffer, this quad starts
    // at vertex 12.
    const size_t first = pass.dynVertices.size() / 12;
    if (!pass.AddDraw(mat, nullptr, identity, identity, tex)) return;  // shader unusable
    // Two triangles, corners 0-1-2 and 0-2-3, sharing the diagonal from corner 0 to corner 2.
    PushVertex(pass.dynVertices, c[0], uv.xMin(), uv.yMin(), col);
    PushVertex(pass.dynVertices, c[1], uv.xMin(), uv.yMax(), col);
    PushVertex(pass.dynVertices, c[2], uv.xMax(), uv.yMax(), col);
    PushVertex(pass.dynVertices, c[0], uv.xMin(), uv.yMin(), col);
    PushVertex(pass.dynVertices, c[2], uv.xMax(), uv.yMax(), col);
    PushVertex(pass.dynVertices, c[3], uv.xMax(), uv.yMin(), col);
    DrawItem& item = pass.items.back();
    item.mesh = nullptr;
    item.dynFirst = static_cast<uint32_t>(first);
    item.dynCount = 6;
    item.mode = GL_TRIANGLES;
  }
}

}  // namespace Vexo
