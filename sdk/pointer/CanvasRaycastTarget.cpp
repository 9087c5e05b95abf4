#include "pointer/CanvasRaycastTarget.h"

#include "pointer/CanvasTargetCollector.h"
#include "vexo/GameObject.h"
#include "vexo/ui/Canvas.h"

namespace LMKernal {

Vexo::Canvas* CanvasRaycastTarget::canvas() {
  if (!m_LookedUp) {
    m_canvas = GetComponent<Vexo::Canvas>();
    m_LookedUp = true;
  }
  return m_canvas.Get();
}

void CanvasRaycastTarget::OnEnable() { CanvasTargetCollector::AddTarget(this); }

void CanvasRaycastTarget::OnDisable() { CanvasTargetCollector::RemoveTarget(this); }

}  // namespace LMKernal
