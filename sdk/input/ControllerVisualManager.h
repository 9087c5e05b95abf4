#pragma once
// Keeps the controller rig in step with the facade's records: after every states update it moves
// the anchors (ControllerAnchorsHelper) and shows each hand's model anchor only while that hand's
// controller is available and controller visuals are on. Added by LMInput at initialisation.
// Main thread only.
#include "input/ControllerState.h"
#include "vexo/Behaviour.h"
#include "vexo/Ref.h"

namespace LMKernal {

class ControllerAnchorsHelper;

class ControllerVisualManager : public Vexo::Behaviour {
 public:
  // The records the manager follows.
  void SetStates(const ControllerStates* states) { m_States = states; }
  // The helper in use: the facade's, else one on this object (created when missing).
  ControllerAnchorsHelper* AnchorsHelper();

  // The step run on every states update.
  void OnControllerStatesUpdated();

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  const ControllerStates* m_States = nullptr;
  Vexo::Ref<ControllerAnchorsHelper> m_Helper;
  bool m_Subscribed = false;
};

}  // namespace LMKernal
