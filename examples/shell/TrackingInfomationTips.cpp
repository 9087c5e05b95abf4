/*
 * Keeps a warning panel ahead of the camera and picks its text from the tracking state. Create
 * builds the panel as a child of the owner's transform. Each LateUpdate moves the component's
 * object to the camera centre, sorts the session state, the lost-tracking reason and head-pose
 * readiness into one tip type, and hands it to ShowTip, which touches the panel only when that
 * type changes.
 */
#include "shell/TrackingInfomationTips.h"

#include "input/LMInput.h"
#include "session/LMSessionManager.h"
#include "shell/ShellUI.h"
#include "tracking/LMFrame.h"
#include "vexo/GameObject.h"
#include "vexo/Transform.h"
#include "vexo/ui/Canvas.h"
#include "vexo/ui/Text.h"

namespace Examples {

const char* ToString(TrackingTipsType type) {
  switch (type) {
    case TrackingTipsType::UnInitialized:
      return "UnInitialized";
    case TrackingTipsType::LostTracking:
      return "LostTracking";
    case TrackingTipsType::None:
      return "None";
  }
  return "Unknown";
}

TrackingInfomationTips* TrackingInfomationTips::Create(Vexo::GameObject* owner) {
  auto* tips = owner->AddComponent<TrackingInfomationTips>();
  Vexo::Canvas* panel =
      ShellUI::MakePanel("TrackingTip", owner->transform(), {520, 120}, Vexo::Color(0.45f, 0.1f, 0.05f, 0.85f));
  panel->transform()->SetLocalPosition({0, -0.12f, 1.0f});
  panel->SetSortingOrder(90);
  tips->m_TipObject = panel->gameObject();
  // Half the view's width at 1 m, so both eyes see all of it: the tips break into lines on it.
  tips->m_TipText = ShellUI::MakeLabel("TrackingTipText", panel->gameObject(), "", {500, 100}, {}, 24);
  tips->m_TipText->SetHorizontalOverflow(Vexo::HorizontalWrapMode::Wrap);
  return tips;
}

void TrackingInfomationTips::Start() {
  m_Shown = true;  // the tip object starts visible; the first frame decides
  ShowTip(TrackingTipsType::UnInitialized);
}

void TrackingInfomationTips::LateUpdate() {
  // With no camera centre the object keeps its last pose, and the tip is still chosen below.
  if (Vexo::Transform* center = LMKernal::LMInput::CameraCenter())
    transform()->SetPositionAndRotation(center->position(), center->rotation());
  // A pose can come with a lost-tracking reason, so the reason decides, not the pose alone.
  const auto& session = LMKernal::LMSessionManager::Instance();
  const LMKernal::LostTrackingReason reason = session.LostTrackingReason();
  TrackingTipsType type = TrackingTipsType::None;
  // Start-up is tested before loss, since both initialising reasons also differ from NONE and
  // would otherwise read as lost tracking. A running session with reason NONE but no ready head
  // pose falls to LostTracking.
  if (session.SessionState() != LMKernal::SessionState::Running ||
      reason == LMKernal::LostTrackingReason::INITIALIZING ||
      reason == LMKernal::LostTrackingReason::PRE_INITIALIZING) {
    type = TrackingTipsType::UnInitialized;
  } else if (reason != LMKernal::LostTrackingReason::NONE || !LMKernal::LMFrame::isHeadPoseReady()) {
    type = TrackingTipsType::LostTracking;
  }
  ShowTip(type);
}

void TrackingInfomationTips::ShowTip(TrackingTipsType type) {
  if (type == m_Current && m_Shown == (type != TrackingTipsType::None)) return;
  m_Current = type;
  m_Shown = type != TrackingTipsType::None;
  if (Vexo::GameObject* tip = m_TipObject.Get()) tip->SetActive(m_Shown);
  // None matches neither test, so a hidden tip keeps its old text until the next type sets it.
  if (Vexo::Text* text = m_TipText.Get()) {
    if (type == TrackingTipsType::UnInitialized) text->SetText("Starting tracking... look around slowly");
    if (type == TrackingTipsType::LostTracking) text->SetText("Tracking lost: move back to a lit, textured place");
  }
}

}  // namespace Examples
