/*
 * Maps the shared touch state to a pixel point, turns that into a world ray along the UI camera's
 * view, and runs the base class's cast with it. The event camera is placed and given the UI
 * camera's size and aspect before the cast, because the GraphicRaycast override projects through
 * it. The touch area's size starts from LMPhoneScreen and can be replaced through
 * UpdateScreenSize.
 */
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
    // Both lists are already cleared here, so a reader gets no hits and no laser points instead of
    // last frame's.
    return;
  }
  bool pressing;
  Vexo::Vector2 originTouch;
  {
    // The flag and the position are copied under one lock so they match, and the lock is released
    // before any casting.
    SystemInputState& s = LMVirtualDisplayer::SystemButtonState();
    std::lock_guard<std::mutex> guard(s.lock);
    pressing = s.pressing;
    originTouch = s.originTouch;
  }
  Vexo::Vector3 screenPoint = m_LastTouch;
  if (pressing) {
    // Touch coordinates from -1 to 1 become pixels from 0 to the full size: on a width of 1080, x
    // = 0.5 gives (0.5 + 1) * 0.5 * 1080 = 810.
    screenPoint = Vexo::Vector3((originTouch.x + 1.0f) * 0.5f * m_ScreenWidth,
                                (originTouch.y + 1.0f) * 0.5f * m_ScreenHeight, 0.0f);
  }
  // Stored only after the old value was read above, so the far point takes effect one frame after
  // the lift.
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
  // The phone UI casts through the point under the event camera itself.
  const Vexo::Vector3 projected = cam->WorldToScreenPoint(cam->transform()->position());
  // An orthographic camera's own position projects to its view centre, which PlaceEventCamera has
  // put on the ray.
  GraphicRaycastAt(cam, Vexo::Vector2(projected.x, projected.y), canvas, ignoreReversedGraphics, ray, distance,
                   raycaster, results);
}

}  // namespace LMKernal
