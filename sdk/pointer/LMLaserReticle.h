#pragma once
// The marker at the end of a pointer: on the hit point (hover look) or, when nothing is hit, at a
// fixed distance along the pointer (normal look), scaled with its distance from the camera centre
// so it keeps its apparent size. Runs after all updates. Its parent transform is expected to be the
// pointer's, so local forward is the pointing direction. Main thread only.
#include "vexo/Behaviour.h"
#include "vexo/GameObject.h"
#include "vexo/Ref.h"

namespace Vexo {
class GameObject;
}

namespace LMKernal {

class LMPointerRaycaster;

class LMLaserReticle : public Vexo::Behaviour {
 public:
  // What the reticle shows: nothing, its normal look, or its look over a target.
  enum class ReticleState : int { Hide = 0, Normal = 1, Hover = 2 };

  // The object under the reticle, or null.
  Vexo::GameObject* HitTarget() const { return m_HitTarget.Get(); }
  // Shows or hides the reticle (it still follows the pointer).
  void SetVisible(bool isVisible) { m_IsVisible = isVisible; }
  // Shows the look of a state.
  void SwitchReticleState(ReticleState state);
  // The look shown now.
  ReticleState CurrentState() const { return m_State; }

  // The pointer the reticle follows.
  Vexo::Ref<LMPointerRaycaster> m_Raycaster;
  // The normal look.
  Vexo::Ref<Vexo::GameObject> m_DefaultVisual;
  // The look over a target.
  Vexo::Ref<Vexo::GameObject> m_HoverVisual;
  // The object under the reticle, or null.
  Vexo::Ref<Vexo::GameObject> m_HitTarget;
  // Whether the reticle is shown.
  bool m_IsVisible = true;
  // Along the pointer when nothing is hit; kept inside the raycaster's [near, far].
  float defaultDistance = 2.5f;
  // Scale per metre of distance from the camera centre.
  float reticleSizeRatio = 0.02f;

 protected:
  void Awake() override;
  void LateUpdate() override;
  void OnDisable() override;

 private:
  ReticleState m_State = ReticleState::Hide;
  bool m_Clamped = false;
  bool m_WarnedNoRaycaster = false;
};

inline const char* ToString(LMLaserReticle::ReticleState state) {
  switch (state) {
    case LMLaserReticle::ReticleState::Hide:
      return "Hide";
    case LMLaserReticle::ReticleState::Normal:
      return "Normal";
    case LMLaserReticle::ReticleState::Hover:
      return "Hover";
  }
  return "Unknown";
}

}  // namespace LMKernal
