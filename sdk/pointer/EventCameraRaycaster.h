#pragma once
// A raycaster that owns the camera its UI hits are measured with: an inactive, non-rendering
// orthographic camera created on first use under the event system's object, whose view centre
// the derived pointers put on their ray each frame. Main thread only.
#include "vexo/Ref.h"
#include "vexo/ui/BaseRaycaster.h"

namespace Vexo {
class Camera;
}

namespace LMKernal {

class EventCameraRaycaster : public Vexo::BaseRaycaster {
 public:
  using Vexo::BaseRaycaster::Raycast;

  float NearDistance() const { return nearDistance; }
  // Stores max(value, 0) and copies it to the event camera's near plane.
  void SetNearDistance(float value);
  float FarDistance() const { return farDistance; }
  // Stores the largest of 0, the near distance and the value; copies it to the far plane.
  void SetFarDistance(float value);

  // None while being destroyed; otherwise the fallback camera, created on first use.
  Vexo::Camera* eventCamera() const override;

  bool isDestroying = false;
  // Distances along the transform's forward, in its local units.
  float nearDistance = 0.0f;
  float farDistance = 20.0f;

 protected:
  void OnDestroy() override;

  mutable Vexo::Ref<Vexo::Camera> defaultCam;
};

}  // namespace LMKernal
