/*
 * Follows the facade's update event from enable to disable, and on each event places the
 * controller anchors, then switches the hand models on or off. Nothing happens until SetStates has
 * supplied the records, which this object does not own. The subscribed flag keeps a repeated
 * enable or disable from adding or removing the handler twice.
 */
#include "input/ControllerVisualManager.h"

#include "input/ControllerAnchorsHelper.h"
#include "input/LMInput.h"
#include "vexo/GameObject.h"

namespace LMKernal {

ControllerAnchorsHelper* ControllerVisualManager::AnchorsHelper() {
  // Asked on every call and preferred to the cached one, so a helper the facade gains later takes
  // over.
  if (ControllerAnchorsHelper* fromInput = LMInput::AnchorsHelper()) return fromInput;
  if (!m_Helper) {
    ControllerAnchorsHelper* own = gameObject()->GetComponent<ControllerAnchorsHelper>();
    if (!own) own = gameObject()->AddComponent<ControllerAnchorsHelper>();
    m_Helper = own;
  }
  return m_Helper.Get();
}

void ControllerVisualManager::OnEnable() {
  if (m_Subscribed) return;
  LMInput::OnControllerStatesUpdated.Add(Delegate<>(this, &ControllerVisualManager::OnControllerStatesUpdated));
  m_Subscribed = true;
}

void ControllerVisualManager::OnDisable() {
  if (!m_Subscribed) return;
  LMInput::OnControllerStatesUpdated.Remove(Delegate<>(this, &ControllerVisualManager::OnControllerStatesUpdated));
  m_Subscribed = false;
}

void ControllerVisualManager::OnControllerStatesUpdated() {
  if (!m_States) return;
  ControllerAnchorsHelper* helper = AnchorsHelper();
  if (!helper) return;
  // Anchors move first, so a model shown in this update is already in place.
  helper->UpdateAnchors(*m_States, LMInput::CameraCenter());
  const bool visualsOn = LMInput::ControllerVisualActive();
  for (ControllerHandEnum hand : {ControllerHandEnum::Right, ControllerHandEnum::Left}) {
    Vexo::Transform* model = helper->GetControllerAnchor(ControllerAnchorsHelper::ModelAnchorOf(hand));
    if (!model) continue;
    const bool show = visualsOn && LMInput::CheckControllerAvailable(hand);
    if (model->gameObject()->activeSelf() != show) model->gameObject()->SetActive(show);
  }
}

}  // namespace LMKernal
