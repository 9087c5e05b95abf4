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

  // The near distance of hits.
  float NearDistance() const { return nearDistance; }
  // Stores max(value, 0) and copies it to the event camera's near plane.
  void SetNearDistance(float value);
  // The far distance of hits.
  float FarDistance() const { return farDistance; }
  // Stores the largest of 0, the near distance and the value; copies it to the far plane.
  void SetFarDistance(float value);

  // None while being destroyed; otherwise the fallback camera, created on first use.
  Vexo::Camera* eventCamera() const override;

  // Set while the raycaster is being destroyed (then it has no event camera).
  bool isDestroying = false;
  // Distances along the transform's forward, in its local units.
  float nearDistance = 0.0f;
  // The far distance of hits.
  float farDistance = 20.0f;

 protected:
  void OnDestroy() override;

  // The event camera, made on first use.
  mutable Vexo::Ref<Vexo::Camera> defaultCam;
};

}  // namespace LMKernal
