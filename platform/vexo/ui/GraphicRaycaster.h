#pragma once
// The canvas's own raycaster: hits the canvas's graphics under a pointer's screen position as seen
// by the event camera (set here, else the canvas's world camera, else the main camera). Sits
// beside a Canvas. Hits come topmost first (greater depth first).
#include <vector>

#include "vexo/Ref.h"
#include "vexo/ui/BaseRaycaster.h"

namespace Vexo {

class Canvas;
class Graphic;

class GraphicRaycaster : public BaseRaycaster {
 public:
  void Raycast(PointerEventData& eventData, std::vector<RaycastResult>& resultAppendList) override;
  Camera* eventCamera() const override;
  void SetEventCamera(Camera* camera);

  // Graphics whose front faces away from the camera are skipped while set.
  bool ignoreReversedGraphics = true;

 private:
  Canvas* canvas() const;

  Ref<Camera> m_EventCamera;
  std::vector<Graphic*> m_Candidates;  // reused between casts
};

}  // namespace Vexo
