#include "record/LMBackGroundRender.h"

#include <climits>

#include "vexo/GameObject.h"
#include "vexo/Matrix4x4.h"
#include "vexo/graphics/RenderPass.h"

namespace LMKernal {

LMBackGroundRender::LMBackGroundRender() { SetSortingOrder(INT_MIN); }

void LMBackGroundRender::Awake() { m_Camera = gameObject()->GetComponent<Vexo::Camera>(); }

void LMBackGroundRender::Record(Vexo::RenderPass& pass, const Vexo::Camera& camera) {
  if (!m_Camera) m_Camera = gameObject()->GetComponent<Vexo::Camera>();
  if (m_Camera.Get() != &camera || !material()) return;
  // Two triangles covering clip space; uv (0, 0) is the bottom-left of the image.
  static const float kQuad[6][4] = {{-1, -1, 0, 0}, {1, -1, 1, 0}, {1, 1, 1, 1},
                                    {-1, -1, 0, 0}, {1, 1, 1, 1},  {-1, 1, 0, 1}};
  const size_t first = pass.dynVertices.size() / 12;
  for (const auto& v : kQuad) {
    const float vertex[12] = {v[0], v[1], 0, 0, 0, 1, v[2], v[3], 1, 1, 1, 1};
    pass.dynVertices.insert(pass.dynVertices.end(), vertex, vertex + 12);
  }
  static const Vexo::Matrix4x4 identity = Vexo::Matrix4x4::identity();
  if (!pass.AddDraw(material(), nullptr, identity.data(), identity.data())) {
    pass.dynVertices.resize(first * 12);
    return;
  }
  Vexo::DrawItem& item = pass.items.back();
  item.dynFirst = uint32_t(first);
  item.dynCount = 6;
  item.cull = false;
}

}  // namespace LMKernal
