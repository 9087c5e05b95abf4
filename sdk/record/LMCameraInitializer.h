#pragma once
// Gives the capture camera (the camera on the same scene object) the projection and the pose
// from the head of the RGB camera, or of an eye display. Waits, a frame at a time, until the
// eye projections are valid. Main thread.
#include "base/NativeDevice.h"
#include "vexo/Behaviour.h"
#include "vexo/Coroutine.h"
#include "vexo/graphics/Camera.h"
#include "vexo/Ref.h"

namespace LMKernal {

class LMCameraInitializer : public Vexo::Behaviour {
 public:
  // The device whose projection and pose the camera takes.
  NativeDevice m_DeviceType = NativeDevice::RGB_CAMERA;
  // The camera that is set up.
  Vexo::Ref<Vexo::Camera> m_TargetCamera;
  // Set once the camera has its projection and pose.
  bool IsInitialized = false;

  // Takes the parameters of `eye` instead, and sets the camera up again (nothing when it is already that device).
  void SwitchToEyeParam(NativeDevice eye);
  // The device whose parameters the camera took (after the adaptation without an RGB camera).
  NativeDevice DeviceType() const { return m_DeviceType; }

 protected:
  void Start() override;

 private:
  void StartInitialize();
  Vexo::Coroutine Initialize();
  Vexo::CoroutineHandle m_Routine;
};

}  // namespace LMKernal
