#pragma once
// A polyline drawn as camera-facing strips of a given width and colour (start to end gradient).
// Without a material it uses the unlit vertex-colour shader. Main thread only.
#include <vector>

#include "vexo/Color.h"
#include "vexo/Vector3.h"
#include "vexo/graphics/Renderer.h"

namespace Vexo {

class LineRenderer : public Renderer {
 public:
  LineRenderer();

  int positionCount() const { return int(m_Positions.size()); }
  void SetPositionCount(int count);
  Vector3 GetPosition(int index) const;
  void SetPosition(int index, Vector3 position);
  void SetPositions(const std::vector<Vector3>& positions) { m_Positions = positions; }
  const std::vector<Vector3>& positions() const { return m_Positions; }

  // Positions are in world space when set, else in the object's local space.
  bool useWorldSpace() const { return m_WorldSpace; }
  void SetUseWorldSpace(bool v) { m_WorldSpace = v; }
  float startWidth() const { return m_StartWidth; }
  void SetStartWidth(float w) { m_StartWidth = w; }
  float endWidth() const { return m_EndWidth; }
  void SetEndWidth(float w) { m_EndWidth = w; }
  float widthMultiplier() const { return m_WidthMultiplier; }
  void SetWidthMultiplier(float m) { m_WidthMultiplier = m; }
  // Both ends at once.
  void SetWidth(float w) { m_StartWidth = m_EndWidth = w; }
  Color startColor() const { return m_StartColor; }
  void SetStartColor(Color c) { m_StartColor = c; }
  Color endColor() const { return m_EndColor; }
  void SetEndColor(Color c) { m_EndColor = c; }
  void SetColor(Color c) { m_StartColor = m_EndColor = c; }

  void Record(RenderPass& pass, const Camera& camera) override;

 private:
  std::vector<Vector3> m_Positions;
  bool m_WorldSpace = true;
  float m_StartWidth = 0.1f;
  float m_EndWidth = 0.1f;
  float m_WidthMultiplier = 1.0f;
  Color m_StartColor = Color::white();
  Color m_EndColor = Color::white();
};

}  // namespace Vexo
