/*
 * Keeps the near and far distances in step with a camera that is built lazily and destroyed with
 * the raycaster.
 */
#include "pointer/EventCameraRaycaster.h"

#include <algorithm>

#include "vexo/GameObject.h"
#include "vexo/Transform.h"
#include "vexo/graphics/Camera.h"
#include "vexo/ui/EventSystem.h"

namespace LMKernal {

void EventCameraRaycaster::SetNearDistance(float value) {
  nearDistance = std::max(value, 0.0f);
  if (Vexo::Camera* cam = defaultCam.Get()) cam->SetNearClipPlane(nearDistance);
}

void EventCameraRaycaster::SetFarDistance(float value) {
  // Clamped against the near distance held now, so set near first when changing both: with near
  // 0.5, a value of 0.2 stores 0.5.
  farDistance = std::max({0.0f, nearDistance, value});
  if (Vexo::Camera* cam = defaultCam.Get()) cam->SetFarClipPlane(farDistance);
}

Vexo::Camera* EventCameraRaycaster::eventCamera() const {
  // Tested before anything else, so a query during teardown cannot create a new camera.
  if (isDestroying) return nullptr;
  if (Vexo::Camera* cam = defaultCam.Get()) return cam;
  Vexo::GameObject* go = Vexo::GameObject::Create(gameObject()->name() + " FallbackCamera");
  go->SetActive(false);
  if (Vexo::EventSystem* es = Vexo::EventSystem::current()) go->transform()->SetParent(es->transform(), false);
  go->transform()->SetLocalPosition(Vexo::Vector3::zero());
  go->transform()->SetLocalRotation(Vexo::Quaternion::identity());
  go->transform()->SetLocalScale(Vexo::Vector3::one());
  Vexo::Camera* cam = go->AddComponent<Vexo::Camera>();
  cam->SetClearFlags(Vexo::CameraClearFlags::Nothing);
  cam->SetCullingMask(0);
  cam->SetOrthographic(true);
  cam->SetOrthographicSize(1.0f);
  cam->SetUseOcclusionCulling(false);
  cam->SetStereoTargetEye(Vexo::StereoTargetEyeMask::None);
  // The setters reach only an existing camera, so distances stored earlier are applied here.
  cam->SetNearClipPlane(nearDistance);
  cam->SetFarClipPlane(farDistance);
  defaultCam = cam;
  return cam;
}

void EventCameraRaycaster::OnDestroy() {
  // Set before the camera goes, because eventCamera would otherwise build a replacement.
  isDestroying = true;
  if (Vexo::Camera* cam = defaultCam.Get()) Vexo::Object::Destroy(cam->gameObject());
  defaultCam = nullptr;
}

}  // namespace LMKernal
