/*
 * Ties a canvas to the pointers' target list for as long as the component is enabled, and can
 * build such a canvas from scratch.
 */
#include "pointer/CanvasRaycastTarget.h"

#include "pointer/CanvasTargetCollector.h"
#include "vexo/GameObject.h"
#include "vexo/Transform.h"
#include "vexo/ui/Canvas.h"
#include "vexo/ui/RectTransform.h"

namespace LMKernal {

Vexo::Canvas* CanvasRaycastTarget::canvas() {
  // A flag rather than a null test ends the search, so an object without a canvas is searched only
  // once and a canvas added later is not noticed.
  if (!m_LookedUp) {
    m_canvas = GetComponent<Vexo::Canvas>();
    m_LookedUp = true;
  }
  return m_canvas.Get();
}

Vexo::Canvas* CanvasRaycastTarget::CreateCanvas(const std::string& name, Vexo::Vector3 position, Vexo::Vector2 size,
                                                Vexo::Quaternion rotation) {
  Vexo::GameObject* go = Vexo::GameObject::Create(name);
  go->transform()->SetPositionAndRotation(position, rotation);
  auto* canvas = go->AddComponent<Vexo::Canvas>();
  go->GetComponent<Vexo::RectTransform>()->SetSizeDelta(size);
  go->AddComponent<CanvasRaycastTarget>();
  return canvas;
}

void CanvasRaycastTarget::OnEnable() { CanvasTargetCollector::AddTarget(this); }

void CanvasRaycastTarget::OnDisable() { CanvasTargetCollector::RemoveTarget(this); }

}  // namespace LMKernal
