/*
 * Turns a pointer position into hit records for one canvas. Raycast gathers the registered
 * graphics that pass the rectangle and filter tests, sorts them by depth, then intersects the ray
 * with each one's plane to fill in a result. Results are appended, so hits already in the caller's
 * list stay where they are.
 */
#include "vexo/ui/GraphicRaycaster.h"

#include <algorithm>
#include <cmath>

#include "vexo/GameObject.h"
#include "vexo/graphics/Camera.h"
#include "vexo/graphics/RenderTexture.h"
#include "vexo/ui/Canvas.h"
#include "vexo/ui/Graphic.h"
#include "vexo/ui/GraphicRegistry.h"
#include "vexo/ui/RectTransform.h"
#include "vexo/ui/RectTransformUtility.h"

namespace Vexo {

Canvas* GraphicRaycaster::canvas() const { return GetComponent<Canvas>(); }

void GraphicRaycaster::SetEventCamera(Camera* camera) { m_EventCamera = camera; }

Camera* GraphicRaycaster::eventCamera() const {
  if (Camera* c = m_EventCamera.Get()) return c;
  Canvas* cv = canvas();
  if (Camera* c = cv ? cv->worldCamera() : nullptr) return c;
  return Camera::main();
}

void GraphicRaycaster::Raycast(PointerEventData& eventData, std::vector<RaycastResult>& resultAppendList) {
  Canvas* cv = canvas();
  if (!cv || !cv->isActiveAndEnabled()) return;
  Camera* cam = eventCamera();
  const Vector2 point = eventData.position;
  cv->UpdateDepthsIfNeeded();  // also adopts graphics that were under no canvas when enabled

  m_Candidates.clear();
  // This walks the registry's own vector, not a copy, so nothing called in the loop may register
  // or unregister a graphic for this canvas.
  for (Graphic* g : GraphicRegistry::GetGraphicsForCanvas(cv)) {
    if (g->depth() == -1 || !g->raycastTarget()) continue;
    if (!RectTransformUtility::RectangleContainsScreenPoint(g->rectTransform(), point, cam)) continue;
    // The base Raycast asks only the filters and never the rectangle, so the test above is needed
    // as well.
    if (!g->Raycast(point, cam)) continue;
    m_Candidates.push_back(g);
  }
  std::sort(m_Candidates.begin(), m_Candidates.end(),
            [](const Graphic* a, const Graphic* b) { return a->depth() > b->depth(); });

  const Ray ray = RectTransformUtility::ScreenPointToRay(cam, point);
  for (Graphic* g : m_Candidates) {
    Transform* t = g->transform();
    const Vector3 forward = t->forward();
    // A graphic faces the viewer when its forward runs along the ray: (0,0,1) against (0,0,1)
    // gives 1 and stays, turned half round it gives -1 and is skipped.
    if (ignoreReversedGraphics && Vector3::Dot(ray.direction, forward) <= 0.0f) continue;
    const float denom = Vector3::Dot(forward, ray.direction);
    // With the ray starting at z = -10 along +z and the graphic at z = 5, this is 15 / 1 = 15. An
    // edge-on graphic divides by zero, and the next line drops the result.
    const float distance = Vector3::Dot(forward, t->position() - ray.origin) / denom;
    // Without a camera the ray starts at z = 0, so a graphic at z = -3 has distance -3 and is
    // still a hit.
    if (!std::isfinite(distance) || (cam && distance < 0.0f)) continue;
    RaycastResult r;
    r.gameObject = g->gameObject();
    r.module = this;
    r.distance = distance;
    r.index = static_cast<int>(resultAppendList.size());
    r.depth = g->depth();
    r.sortingLayer = cv->sortingLayerID();
    r.sortingOrder = cv->sortingOrder();
    r.worldPosition = ray.GetPoint(distance);
    r.worldNormal = -forward;
    r.screenPosition = point;
    resultAppendList.push_back(r);
  }
}

}  // namespace Vexo
