#include "pointer/LMMultScrPointerRaycaster.h"

#include <algorithm>

#include "core/LMDebugger.h"
#include "pointer/LMButton.h"
#include "pointer/LMPhoneScreen.h"
#include "rendering/LMVirtualDisplayer.h"
#include "vexo/GameObject.h"
#include "vexo/Transform.h"
#include "vexo/graphics/Camera.h"
#include "vexo/ui/Canvas.h"
#include "vexo/ui/Graphic.h"
#include "vexo/ui/GraphicRegistry.h"
#include "vexo/ui/RectTransformUtility.h"

namespace LMKernal {

void LMMultScrPointerRaycaster::Awake() {
  if (!m_UICamera) m_UICamera = GetComponent<Vexo::Camera>();
  const Vexo::Vector2 resolution = LMPhoneScreen::Resolution();
  m_ScreenWidth = resolution.x;
  m_ScreenHeight = resolution.y;
}

void LMMultScrPointerRaycaster::UpdateScreenSize(Vexo::Vector2 size) {
  m_ScreenWidth = size.x;
  m_ScreenHeight = size.y;
}

void LMMultScrPointerRaycaster::Raycast() {
  sortedRaycastResults.clear();
  breakPoints.clear();
  Vexo::Camera* ui = m_UICamera.Get();
  if (!ui) {
    // Without the phone UI's camera there is nothing to cast through.
    if (!m_WarnedNoCamera) {
      LMDebugger::Warning("[LMMultScrPointerRaycaster] No UI camera on " + gameObject()->name() +
                             "; the phone-screen pointer is skipped");
      m_WarnedNoCamera = true;
    }
    return;
  }
  bool pressing;
  Vexo::Vector2 originTouch;
  {
    SystemInputState& s = LMVirtualDisplayer::SystemButtonState();
    std::lock_guard<std::mutex> guard(s.lock);
    pressing = s.pressing;
    originTouch = s.originTouch;
  }
  Vexo::Vector3 screenPoint = m_LastTouch;
  if (pressing) {
    screenPoint = Vexo::Vector3((originTouch.x + 1.0f) * 0.5f * m_ScreenWidth, (originTouch.y + 1.0f) * 0.5f * m_ScreenHeight,
                                0.0f);
  }
  m_LastTouch = pressing ? screenPoint : m_FarAwayPos;

  const Vexo::Vector3 start = ui->ScreenToWorldPoint(screenPoint);
  const Vexo::Vector3 direction = ui->transform()->forward();
  if (Vexo::GameObject* mouse = Mouse.Get()) mouse->transform()->SetPosition(start + direction * 0.3f);
  breakPoints.push_back(start);
  const float length = std::max(0.0f, (farDistance - nearDistance) * transform()->lossyScale().z);
  PlaceEventCamera(start, direction, length);
  if (Vexo::Camera* cam = eventCamera()) {
    cam->SetOrthographicSize(ui->orthographicSize());
    cam->SetAspect(ui->aspect());
  }
  const Vexo::Ray ray(start, direction);
  Raycast(ray, length, sortedRaycastResults);
  Vexo::RaycastResult first = FirstRaycastResult();
  if (first.isValid()) {
    if (LMButton* button = first.gameObject->GetComponent<LMButton>()) button->OnHover(first);
  }
  AppendEndPoint(ray, length);
}

void LMMultScrPointerRaycaster::GraphicRaycast(Vexo::Canvas* canvas, bool ignoreReversedGraphics, const Vexo::Ray& ray,
                                               float distance, LMPointerRaycaster* raycaster,
                                               std::vector<Vexo::RaycastResult>& results) {
  if (!canvas) return;
  Vexo::Camera* cam = eventCamera();
  if (!cam) return;
  canvas->UpdateDepthsIfNeeded();
  const Vexo::Vector3 projected = cam->WorldToScreenPoint(cam->transform()->position());
  const Vexo::Vector2 testPoint(projected.x, projected.y);
  // The event camera's ray through the test point, made once for every graphic of the canvas.
  const Vexo::Ray testRay = Vexo::RectTransformUtility::ScreenPointToRay(cam, testPoint);
  for (Vexo::Graphic* g : Vexo::GraphicRegistry::GetGraphicsForCanvas(canvas)) {
    if (g->depth() == -1 || !g->raycastTarget()) continue;
    if (!Vexo::RectTransformUtility::RectangleContainsRay(g->rectTransform(), testRay)) continue;
    Vexo::Transform* gt = g->transform();
    const Vexo::Vector3 forward = gt->forward();
    if (ignoreReversedGraphics && Vexo::Vector3::Dot(ray.direction, forward) <= 0.0f) continue;
    if (!g->Raycast(testPoint, cam)) continue;
    const float hitDistance = Vexo::Vector3::Dot(forward, gt->position() - ray.origin) / Vexo::Vector3::Dot(forward, ray.direction);
    if (!(hitDistance <= distance)) continue;
    Vexo::RaycastResult r;
    r.gameObject = g->gameObject();
    r.module = raycaster;
    r.distance = hitDistance;
    r.worldPosition = ray.GetPoint(hitDistance);
    r.worldNormal = -forward;
    r.screenPosition = testPoint;
    r.index = static_cast<int>(results.size());
    r.depth = g->depth();
    r.sortingLayer = canvas->sortingLayerID();
    r.sortingOrder = canvas->sortingOrder();
    results.push_back(r);
  }
}

}  // namespace LMKernal
