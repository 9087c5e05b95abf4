#pragma once
// The beam of a pointer: a two-point line from the pointer's ray start to the hit point, or a
// fixed length along the pointer when nothing is hit. Runs after all updates. Main thread only.
#include "vexo/Behaviour.h"
#include "vexo/Ref.h"

namespace Vexo {
class LineRenderer;
}

namespace LMKernal {

class LMPointerRaycaster;

class LMLaserVisual : public Vexo::Behaviour {
 public:
  // The pointer the beam follows.
  Vexo::Ref<LMPointerRaycaster> m_Raycaster;
  // The line that draws the beam.
  Vexo::Ref<Vexo::LineRenderer> m_LineRenderer;
  // Draw the beam only while something is hit.
  bool showOnHitOnly = false;
  // Beam length when nothing is hit; kept inside the raycaster's [near, far].
  float defaultDistance = 1.2f;

 protected:
  void Awake() override;
  void LateUpdate() override;
  void OnDisable() override;

 private:
  void ClampDefaultDistance();
  bool m_Clamped = false;
  bool m_Warned = false;
};

}  // namespace LMKernal
