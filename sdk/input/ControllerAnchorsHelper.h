#pragma once
// The controller rig's anchors: the gaze anchor at the head, and per hand a pose-tracker anchor
// that follows the controller, with a model anchor and a laser anchor beneath it. The pointer,
// the laser and the capture preview read these. Anchors that the scene does not provide are
// created as children of this component's object on Awake. Main thread only.
#include <array>

#include "input/ControllerAnchorEnum.h"
#include "input/ControllerHandEnum.h"
#include "input/ControllerState.h"
#include "vexo/Behaviour.h"
#include "vexo/Ref.h"
#include "vexo/Transform.h"

namespace LMKernal {

class ControllerAnchorsHelper : public Vexo::Behaviour {
 public:
  // Where a controller that reports no position is held, relative to the head (metres, per hand
  // mirrored in x), turned with the head's yaw.
  static constexpr Vexo::Vector3 kRightArmOffset{0.2f, -0.35f, 0.25f};
  // The laser starts this far in front of the model's origin.
  static constexpr float kLaserForwardOffset = 0.05f;

  // The anchor's transform, or null.
  Vexo::Transform* GetControllerAnchor(ControllerAnchorEnum anchor) const;
  // Lets the scene provide its own anchor object.
  void SetControllerAnchor(ControllerAnchorEnum anchor, Vexo::Transform* transform);

  // The pose-tracker anchor of a hand.
  static ControllerAnchorEnum PoseTrackerAnchorOf(ControllerHandEnum hand);
  // The model anchor of a hand.
  static ControllerAnchorEnum ModelAnchorOf(ControllerHandEnum hand);
  // The laser anchor of a hand.
  static ControllerAnchorEnum LaserAnchorOf(ControllerHandEnum hand);

  // Moves the gaze anchor to the camera centre and each hand's pose-tracker anchor to its
  // controller: the controller's pose is taken in the camera centre's parent space (the tracking
  // space). A hand without an available controller keeps its last pose.
  void UpdateAnchors(const ControllerStates& states, const Vexo::Transform* cameraCenter);

 protected:
  void Awake() override;

 private:
  void EnsureAnchors();

  std::array<Vexo::Ref<Vexo::Transform>, kControllerAnchorCount> m_Anchors{};
};

}  // namespace LMKernal
