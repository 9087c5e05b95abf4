/*
 * Keeps one transform per anchor in m_Anchors, creates those still empty on Awake, and then moves
 * them on each UpdateAnchors call. Only the gaze anchor and the two pose-tracker anchors are
 * moved; model and laser anchors created here follow as children of their tracker. Controller
 * poses come from the shared state records, with LMInput deciding which record belongs to which
 * hand.
 */
#include "input/ControllerAnchorsHelper.h"

#include <cmath>

#include "input/LMInput.h"
#include "vexo/GameObject.h"
#include "vexo/Quaternion.h"

namespace LMKernal {

namespace {

// A negative value turns into a huge index here, so the single upper-bound test in the getter and
// setter rejects it too.
size_t Slot(ControllerAnchorEnum anchor) { return static_cast<size_t>(anchor); }

// The head's turn about the vertical axis only, so a held controller does not follow head pitch.
Vexo::Quaternion YawOf(const Vexo::Quaternion& rotation) {
  Vexo::Vector3 forward = rotation * Vexo::Vector3::forward();
  forward.y = 0.0f;
  // Looking straight up or down leaves almost nothing of forward once y is dropped, and so short a
  // vector has no usable direction; the yaw then falls back to identity.
  if (forward.sqrMagnitude() < 1e-8f) return Vexo::Quaternion::identity();
  return Vexo::Quaternion::LookRotation(forward.normalized());
}

}  // namespace

// Here and in the two lookups below, anything other than Left is treated as Right.
ControllerAnchorEnum ControllerAnchorsHelper::PoseTrackerAnchorOf(ControllerHandEnum hand) {
  return hand == ControllerHandEnum::Left ? ControllerAnchorEnum::LeftPoseTrackerAnchor
                                          : ControllerAnchorEnum::RightPoseTrackerAnchor;
}
ControllerAnchorEnum ControllerAnchorsHelper::ModelAnchorOf(ControllerHandEnum hand) {
  return hand == ControllerHandEnum::Left ? ControllerAnchorEnum::LeftModelAnchor
                                          : ControllerAnchorEnum::RightModelAnchor;
}
ControllerAnchorEnum ControllerAnchorsHelper::LaserAnchorOf(ControllerHandEnum hand) {
  return hand == ControllerHandEnum::Left ? ControllerAnchorEnum::LeftLaserAnchor
                                          : ControllerAnchorEnum::RightLaserAnchor;
}

Vexo::Transform* ControllerAnchorsHelper::GetControllerAnchor(ControllerAnchorEnum anchor) const {
  const size_t slot = Slot(anchor);
  return slot < m_Anchors.size() ? m_Anchors[slot].Get() : nullptr;
}

void ControllerAnchorsHelper::SetControllerAnchor(ControllerAnchorEnum anchor, Vexo::Transform* transform) {
  const size_t slot = Slot(anchor);
  if (slot < m_Anchors.size()) m_Anchors[slot] = transform;
}

void ControllerAnchorsHelper::Awake() { EnsureAnchors(); }

void ControllerAnchorsHelper::EnsureAnchors() {
  auto make = [this](ControllerAnchorEnum anchor, Vexo::Transform* parent, Vexo::Vector3 localPosition) {
    // A slot that is already filled is left alone, so an anchor set before Awake keeps its own
    // object, parent and local position.
    if (m_Anchors[Slot(anchor)]) return;
    Vexo::GameObject* go = Vexo::GameObject::Create(LMKernal::ToString(anchor));
    go->transform()->SetParent(parent, false);
    go->transform()->SetLocalPosition(localPosition);
    m_Anchors[Slot(anchor)] = go->transform();
  };
  make(ControllerAnchorEnum::GazePoseTrackerAnchor, transform(), Vexo::Vector3::zero());
  // The tracker has to be made before the model and laser anchors, because it is read back from
  // its slot to become their parent.
  for (ControllerHandEnum hand : {ControllerHandEnum::Right, ControllerHandEnum::Left}) {
    make(PoseTrackerAnchorOf(hand), transform(), Vexo::Vector3::zero());
    Vexo::Transform* tracker = GetControllerAnchor(PoseTrackerAnchorOf(hand));
    make(ModelAnchorOf(hand), tracker, Vexo::Vector3::zero());
    make(LaserAnchorOf(hand), tracker, Vexo::Vector3(0.0f, 0.0f, kLaserForwardOffset));
  }
}

void ControllerAnchorsHelper::UpdateAnchors(const ControllerStates& states, const Vexo::Transform* cameraCenter) {
  if (!cameraCenter) return;
  const Vexo::Vector3 headPosition = cameraCenter->position();
  const Vexo::Quaternion headRotation = cameraCenter->rotation();
  if (Vexo::Transform* gaze = GetControllerAnchor(ControllerAnchorEnum::GazePoseTrackerAnchor)) {
    gaze->SetPositionAndRotation(headPosition, headRotation);
  }

  // Controller poses are relative to the camera centre's parent. Without a parent they are taken
  // as world poses.
  const Vexo::Transform* space = cameraCenter->parent();
  const Vexo::Quaternion spaceRotation = space ? space->rotation() : Vexo::Quaternion::identity();
  for (ControllerHandEnum hand : {ControllerHandEnum::Right, ControllerHandEnum::Left}) {
    Vexo::Transform* tracker = GetControllerAnchor(PoseTrackerAnchorOf(hand));
    if (!tracker || !LMInput::CheckControllerAvailable(hand)) continue;
    // The record index comes from LMInput and not from the enum value, since a hand does not
    // always own the same slot.
    const ControllerState& state = states[static_cast<size_t>(LMInput::ConvertHandToIndex(hand))];
    Vexo::Vector3 position;
    if (state.IsFeatureAvailable(ControllerAvailableFeature::CONTROLLER_AVAILABLE_FEATURE_POSITION)) {
      position = space ? space->TransformPoint(state.position) : state.position;
    } else {
      Vexo::Vector3 offset = kRightArmOffset;
      // Mirrors the offset for the left hand: (0.2, -0.35, 0.25) becomes (-0.2, -0.35, 0.25).
      if (hand == ControllerHandEnum::Left) offset.x = -offset.x;
      // With the head at (0, 1.6, 0) and an identity rotation, the right controller is held at
      // (0.2, 1.25, 0.25).
      position = headPosition + YawOf(headRotation) * offset;
    }
    tracker->SetPositionAndRotation(position, spaceRotation * state.rotation);
  }
}

}  // namespace LMKernal
