#pragma once
// The pointer of the phone-as-controller screen: casts from the touch point on the phone's screen
// into the phone's UI, through the camera that draws that UI. In the frame the touch lifts the ray
// still goes through the last touch, so the release reaches the pressed element; afterwards it
// points far outside the screen. Main thread only.
#include "pointer/LMPointerRaycaster.h"
#include "vexo/Ref.h"
#include "vexo/Vector2.h"

namespace Vexo {
class Camera;
class GameObject;
}  // namespace Vexo

namespace LMKernal {

class LMMultScrPointerRaycaster : public LMPointerRaycaster {
 public:
  // Where the ray starts when the screen is not touched: far outside every UI.
  static constexpr Vexo::Vector3 m_FarAwayPos{10000.0f, 10000.0f, 10000.0f};

  using LMPointerRaycaster::Raycast;
  void Raycast() override;
  // The canvas's graphics under the touch point of the event camera that the ray meets within `distance`.
  void GraphicRaycast(Vexo::Canvas* canvas, bool ignoreReversedGraphics, const Vexo::Ray& ray, float distance,
                      LMPointerRaycaster* raycaster, std::vector<Vexo::RaycastResult>& results) override;

  // Replaces the touch area's size in pixels.
  void UpdateScreenSize(Vexo::Vector2 size);

  // Optional marker placed on the ray.
  Vexo::Ref<Vexo::GameObject> Mouse;
  // The camera that draws the phone's UI; the camera on this object unless set.
  Vexo::Ref<Vexo::Camera> m_UICamera;
  // Width of the touch area in pixels.
  float m_ScreenWidth = 0.0f;
  // Height of the touch area in pixels.
  float m_ScreenHeight = 0.0f;
  // The last touch point on the screen, or m_FarAwayPos.
  Vexo::Vector3 m_LastTouch = m_FarAwayPos;

 protected:
  void Awake() override;

 private:
  bool m_WarnedNoCamera = false;
};

}  // namespace LMKernal
