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

  Vexo::GameObject* HitTarget() const { return m_HitTarget.Get(); }
  void SetVisible(bool isVisible) { m_IsVisible = isVisible; }
  void SwitchReticleState(ReticleState state);
  ReticleState CurrentState() const { return m_State; }

  Vexo::Ref<LMPointerRaycaster> m_Raycaster;
  Vexo::Ref<Vexo::GameObject> m_DefaultVisual;
  Vexo::Ref<Vexo::GameObject> m_HoverVisual;
  Vexo::Ref<Vexo::GameObject> m_HitTarget;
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
