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
  // Where the rig goes in RGBOnly, far from any virtual content (each coordinate).
  static constexpr float GOD_POSITION = 9999.0f;

  // The rig transform that carries the capture camera.
  Vexo::Ref<Vexo::Transform> RGBCameraRig;
  // The camera that renders the virtual view of the capture.
  Vexo::Ref<Vexo::Camera> CaptureCamera;

  // The capture context the rig belongs to.
  FrameCaptureContext* GetContext() const { return m_FrameCaptureContext; }
  // Joins the rig to its capture context.
  virtual void Init(FrameCaptureContext* context) { m_FrameCaptureContext = context; }
  // Leaves the context, which is letting the rig go.
  void Detach() { m_FrameCaptureContext = nullptr; }
  // Poses the rig for the frame: at the head pose of the frame's time stamp, or far away in RGBOnly.
  void OnFrame(const UniversalTextureFrame& frame) override;
  // Sets the capture camera's culling mask.
  void SetCameraMask(int mask);
  // Sets the capture camera's background colour.
  void SetBackGroundColor(Vexo::Color color);
  // Moves the rig to GOD_POSITION.
  void MoveToGod();
  // Poses the rig at the head pose of the glasses time `timestamp` (nanoseconds).
  void UpdateHeadPoseByTimestamp(uint64_t timestamp);

 protected:
  // A rig that goes with its scene or the app's end (no one stopped the capture) takes its
  // session down with it, so the camera is let go while the glasses are still there.
  void OnDestroy() override;

  // The capture context the rig belongs to.
  FrameCaptureContext* m_FrameCaptureContext = nullptr;
};

}  // namespace LMKernal
