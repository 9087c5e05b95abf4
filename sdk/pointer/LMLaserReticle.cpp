/*
 * Places the reticle in each late update from the raycaster's first hit and switches between its
 * two visuals. SwitchReticleState is where the visuals are toggled; Awake, OnDisable and the early
 * returns of LateUpdate use it to hide both. The default distance is clamped once, in Awake or, if
 * the raycaster is set later, in the first update that gets that far.
 */
#include "pointer/LMLaserReticle.h"

#include <algorithm>

#include "core/LMDebugger.h"
#include "input/LMInput.h"
#include "pointer/LMPointerRaycaster.h"
#include "vexo/GameObject.h"
#include "vexo/Transform.h"

namespace LMKernal {

namespace {

// SwitchReticleState runs every frame, so SetActive is called only on a real change.
void SetActiveIfChanged(Vexo::GameObject* go, bool active) {
  if (go && go->activeSelf() != active) go->SetActive(active);
}

}  // namespace

void LMLaserReticle::Awake() {
  if (LMPointerRaycaster* r = m_Raycaster.Get()) {
    // The max keeps the upper bound from falling below the lower, which std::clamp does not allow:
    // near 0.5 and far 0.2 give 0.5.
    defaultDistance = std::clamp(defaultDistance, r->nearDistance, std::max(r->nearDistance, r->farDistance));
    m_Clamped = true;
  }
  SwitchReticleState(ReticleState::Hide);
}

void LMLaserReticle::SwitchReticleState(ReticleState state) {
  m_State = state;
  SetActiveIfChanged(m_DefaultVisual.Get(), state == ReticleState::Normal);
  SetActiveIfChanged(m_HoverVisual.Get(), state == ReticleState::Hover);
}

void LMLaserReticle::OnDisable() { SwitchReticleState(ReticleState::Hide); }

void LMLaserReticle::LateUpdate() {
  if (!m_IsVisible || !LMInput::ReticleVisualActive()) {
    SwitchReticleState(ReticleState::Hide);
    return;
  }
  LMPointerRaycaster* raycaster = m_Raycaster.Get();
  if (!raycaster) {
    if (!m_WarnedNoRaycaster) {
      LMDebugger::Warning("[LMLaserReticle] No raycaster on " + gameObject()->name() + "; the reticle stays hidden");
      m_WarnedNoRaycaster = true;
    }
    SwitchReticleState(ReticleState::Hide);
    return;
  }
  if (!m_Clamped) {
    defaultDistance =
        std::clamp(defaultDistance, raycaster->nearDistance, std::max(raycaster->nearDistance, raycaster->farDistance));
    m_Clamped = true;
  }
  Vexo::Transform* t = transform();
  const Vexo::RaycastResult hit = raycaster->FirstRaycastResult();
  if (hit.isValid()) {
    SwitchReticleState(ReticleState::Hover);
    t->SetPositionAndRotation(hit.worldPosition,
                              Vexo::Quaternion::LookRotation(hit.worldNormal, raycaster->transform()->forward()));
    m_HitTarget = hit.gameObject;
  } else {
    SwitchReticleState(ReticleState::Normal);
    // Without break points the reticle keeps its last pose.
    if (!raycaster->BreakPoints().empty()) {
      t->SetLocalPositionAndRotation(Vexo::Vector3(0.0f, 0.0f, defaultDistance), Vexo::Quaternion::identity());
    }
    m_HitTarget = nullptr;
  }
  if (Vexo::Transform* cameraRoot = LMInput::CameraCenter()) {
    // Measured after the move, from the new position. At ratio 0.02, 3 m gives scale 0.06 and 6 m
    // gives 0.12.
    const float scale = reticleSizeRatio * Vexo::Vector3::Distance(t->position(), cameraRoot->position());
    t->SetLocalScale(Vexo::Vector3(scale, scale, scale));
  }
}

}  // namespace LMKernal
