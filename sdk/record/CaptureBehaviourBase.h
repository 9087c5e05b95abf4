#pragma once
// The capture rig of a session: a scene object with a rig transform carrying the capture camera,
// posed each frame where the head was when the camera image was taken (or far from the virtual
// content in RGBOnly). The first consumer of the session's frames. Main thread.
#include <cstdint>

#include "record/IFrameConsumer.h"
#include "vexo/Behaviour.h"
#include "vexo/Color.h"
#include "vexo/Ref.h"
#include "vexo/Transform.h"
#include "vexo/graphics/Camera.h"

namespace LMKernal {

class FrameCaptureContext;

class CaptureBehaviourBase : public Vexo::Behaviour, public IFrameConsumer {
 public:
  static constexpr float GOD_POSITION = 9999.0f;

  Vexo::Ref<Vexo::Transform> RGBCameraRig;
  Vexo::Ref<Vexo::Camera> CaptureCamera;

  FrameCaptureContext* GetContext() const { return m_FrameCaptureContext; }
  virtual void Init(FrameCaptureContext* context) { m_FrameCaptureContext = context; }
  void OnFrame(const UniversalTextureFrame& frame) override;
  void SetCameraMask(int mask);
  void SetBackGroundColor(Vexo::Color color);
  void MoveToGod();
  void UpdateHeadPoseByTimestamp(uint64_t timestamp);

 protected:
  FrameCaptureContext* m_FrameCaptureContext = nullptr;
};

}  // namespace LMKernal
