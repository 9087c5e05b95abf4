/*
 * Draws the pointer's beam in each late update as a straight line of two points, from the near
 * distance to the hit or, without one, to the default distance. The line is switched off when a
 * needed part is missing, when laser visuals are inactive, or when it should show on hits only and
 * there is none.
 */
#include "pointer/LMLaserVisual.h"

#include <algorithm>

#include "core/LMDebugger.h"
#include "input/LMInput.h"
#include "pointer/LMPointerRaycaster.h"
#include "vexo/GameObject.h"
#include "vexo/Transform.h"
#include "vexo/graphics/LineRenderer.h"

namespace LMKernal {

void LMLaserVisual::Awake() { ClampDefaultDistance(); }

// Called from Awake and again from every LateUpdate, so a raycaster assigned after Awake still
// gets its clamp. It takes effect once; later changes to the distances are not clamped again.
void LMLaserVisual::ClampDefaultDistance() {
  LMPointerRaycaster* r = m_Raycaster.Get();
  if (m_Clamped || !r) return;
  defaultDistance = std::clamp(defaultDistance, r->nearDistance, std::max(r->nearDistance, r->farDistance));
  m_Clamped = true;
}

void LMLaserVisual::OnDisable() {
  if (Vexo::LineRenderer* line = m_LineRenderer.Get()) line->SetEnabled(false);
}

void LMLaserVisual::LateUpdate() {
  Vexo::LineRenderer* line = m_LineRenderer.Get();
  LMPointerRaycaster* raycaster = m_Raycaster.Get();
  if (!line || !raycaster) {
    if (!m_Warned) {
      LMDebugger::Warning(std::string("[LMLaserVisual] No ") + (line ? "raycaster" : "line renderer") + " on " +
                          gameObject()->name() + "; the beam is not drawn");
      m_Warned = true;
    }
    if (line) line->SetEnabled(false);
    return;
  }
  ClampDefaultDistance();
  const Vexo::RaycastResult hit = raycaster->FirstRaycastResult();
  if (!LMInput::LaserVisualActive() || (showOnHitOnly && !hit.isValid())) {
    line->SetEnabled(false);
    return;
  }
  const std::vector<Vexo::Vector3>& points = raycaster->BreakPoints();
  if (points.size() < 2) return;
  line->SetEnabled(true);
  // Must match the InverseTransformPoint calls below, which hand over local positions.
  line->SetUseWorldSpace(false);
  Vexo::Transform* t = transform();
  const Vexo::Vector3 start = t->TransformPoint(Vexo::Vector3(0.0f, 0.0f, raycaster->nearDistance));
  Vexo::Transform* rt = raycaster->transform();
  // Without a hit the last break point is ignored: a default distance of 2 ends the beam 2 units
  // ahead of the raycaster.
  const Vexo::Vector3 end = hit.isValid() ? points.back() : rt->position() + rt->forward() * defaultDistance;
  if (points.size() == 2) {
    if (line->positionCount() != 2) line->SetPositionCount(2);
    line->SetPosition(0, t->InverseTransformPoint(start));
    line->SetPosition(1, t->InverseTransformPoint(end));
  }
}

}  // namespace LMKernal
