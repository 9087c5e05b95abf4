/*
 * Turns a list of points into triangles in the pass's shared dynamic vertex buffer each time the
 * pass is recorded. Record walks the segments, builds one camera-facing quad for each, then adds a
 * single draw that covers the range it appended. No geometry is kept between calls, so a moved
 * camera or point takes effect at the next Record.
 */
#include "vexo/graphics/LineRenderer.h"

#include <fmt/format.h>

#include "vexo/Debug.h"
#include "vexo/Transform.h"
#include "vexo/graphics/Camera.h"
#include "vexo/graphics/EngineQuery.h"
#include "vexo/graphics/RenderPass.h"

namespace Vexo {

namespace {

Ref<Material> g_DefaultLineMaterial;

// Made on first use, then shared by the line renderers that have no material of their own.
Material* DefaultLineMaterial() {
  if (!g_DefaultLineMaterial) {
    auto* m = new Material(Shader::Find("Vexo/Unlit/VertexColor"));
    m->SetName("Default-Line");
    m->SetHideFlags(HideFlags::HideAndDontSave);
    m->SetCullBackFaces(false);
    g_DefaultLineMaterial = m;
  }
  return g_DefaultLineMaterial.Get();
}

// Appends one vertex of 12 floats: position, zero normal, zero uv, colour. Record divides by the
// same 12 to count vertices.
void PushVertex(std::vector<float>& out, Vector3 p, Color c) {
  const float v[12] = {p.x, p.y, p.z, 0, 0, 0, 0, 0, c.r, c.g, c.b, c.a};
  out.insert(out.end(), v, v + 12);
}

}  // namespace

LineRenderer::LineRenderer() = default;

void LineRenderer::SetPositionCount(int count) { m_Positions.resize(size_t(count < 0 ? 0 : count)); }

Vector3 LineRenderer::GetPosition(int index) const {
  if (index < 0 || index >= positionCount()) {
    Debug::LogError(fmt::format("[LineRenderer] GetPosition: index {} out of range ({})", index, positionCount()));
    return {};
  }
  return m_Positions[size_t(index)];
}

void LineRenderer::SetPosition(int index, Vector3 position) {
  if (index < 0 || index >= positionCount()) {
    Debug::LogError(fmt::format("[LineRenderer] SetPosition: index {} out of range ({})", index, positionCount()));
    return;
  }
  m_Positions[size_t(index)] = position;
}

void LineRenderer::Record(RenderPass& pass, const Camera& camera) {
  // One point makes no segment, and n - 1 below would divide by zero.
  if (m_Positions.size() < 2) return;
  Material* mat = material() ? material() : DefaultLineMaterial();
  const Matrix4x4 identity = Matrix4x4::identity();
  const size_t first = pass.dynVertices.size() / 12;
  const Matrix4x4& local = transform()->localToWorldMatrix();
  const Vector3 eye = camera.transform()->position();
  const size_t n = m_Positions.size();
  const bool linear = detail::LinearColorSpace();
  for (size_t i = 0; i + 1 < n; ++i) {
    Vector3 a = m_WorldSpace ? m_Positions[i] : local.MultiplyPoint3x4(m_Positions[i]);
    Vector3 b = m_WorldSpace ? m_Positions[i + 1] : local.MultiplyPoint3x4(m_Positions[i + 1]);
    // Fractions go by point index, not by distance: with 5 points the second segment runs from
    // 0.25 to 0.5 however long it is.
    float ta = float(i) / float(n - 1), tb = float(i + 1) / float(n - 1);
    // Halved because the offset is applied to both sides of the line: width 0.1 gives 0.05 each
    // way.
    float wa = (m_StartWidth + (m_EndWidth - m_StartWidth) * ta) * m_WidthMultiplier * 0.5f;
    float wb = (m_StartWidth + (m_EndWidth - m_StartWidth) * tb) * m_WidthMultiplier * 0.5f;
    Color ca = Color::Lerp(m_StartColor, m_EndColor, ta), cb = Color::Lerp(m_StartColor, m_EndColor, tb);
    if (linear) ca = ca.linear(), cb = cb.linear();
    Vector3 dir = b - a;
    Vector3 toEye = eye - (a + b) * 0.5f;
    Vector3 side = Vector3::Cross(dir, toEye).normalized();
    // A segment aimed straight at the eye gives a zero cross product, so the up vector stands in
    // for the eye direction.
    if (side.sqrMagnitude() == 0) side = Vector3::Cross(dir, Vector3::up()).normalized();
    Vector3 a0 = a - side * wa, a1 = a + side * wa, b0 = b - side * wb, b1 = b + side * wb;
    PushVertex(pass.dynVertices, a0, ca);
    PushVertex(pass.dynVertices, a1, ca);
    PushVertex(pass.dynVertices, b1, cb);
    PushVertex(pass.dynVertices, a0, ca);
    PushVertex(pass.dynVertices, b1, cb);
    PushVertex(pass.dynVertices, b0, cb);
  }
  const size_t count = pass.dynVertices.size() / 12 - first;
  if (!pass.AddDraw(mat, nullptr, identity.data(), identity.data())) {
    // The draw was refused, so the vertices just appended are dropped and the buffer is as it was
    // before.
    pass.dynVertices.resize(first * 12);
    return;
  }
  DrawItem& item = pass.items.back();
  item.dynFirst = uint32_t(first);
  item.dynCount = uint32_t(count);
  item.cull = false;
}

}  // namespace Vexo
