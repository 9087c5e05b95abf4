/*
 * Shows frame time and tracking figures on a panel that follows the camera. SetOpen builds the
 * overlay when asked to open and none exists, and otherwise just switches its object active or
 * inactive. Update adds up frame times and frames, lets Refresh turn them into text once
 * REFRESH_SECONDS have gathered, then calls Follow to move the overlay to the camera centre.
 */
#include "shell/VisualProfiler.h"

#include <fmt/format.h>

#include "input/LMInput.h"
#include "session/LMSessionManager.h"
#include "shell/ShellUI.h"
#include "tracking/LMFrame.h"
#include "vexo/GameObject.h"
#include "vexo/Time.h"
#include "vexo/Transform.h"
#include "vexo/ui/Canvas.h"
#include "vexo/ui/Text.h"

namespace Examples {

void VisualProfiler::SetOpen(bool open) {
  VisualProfiler* p = m_Instance.Get();
  if (!p) {
    // Closing an overlay that was never made, or is gone, must not build one.
    if (!open) return;
    Vexo::GameObject* go = Vexo::GameObject::Create("VisualProfiler");
    Vexo::Object::DontDestroyOnLoad(go);
    p = go->AddComponent<VisualProfiler>();
    // Up and to the left, but inside both eyes' views (each sees +-0.45 of the distance across and
    // +-0.26 up and down, from 32 mm to its side of the centre).
    Vexo::Canvas* panel =
        ShellUI::MakePanel("VisualProfilerPanel", go->transform(), {400, 200}, Vexo::Color(0, 0, 0, 0.7f));
    panel->transform()->SetLocalPosition({-0.2f, 0.13f, 1.2f});
    panel->SetSortingOrder(100);
    p->m_Label = ShellUI::MakeLabel("VisualProfilerText", panel->gameObject(), "", {380, 180}, {}, 18,
                                    Vexo::Color(0.4f, 1, 0.4f, 1));
    p->m_Label->SetAlignment(Vexo::TextAnchor::MiddleLeft);
    p->m_Label->SetHorizontalOverflow(Vexo::HorizontalWrapMode::Wrap);
    m_Instance = p;
    // Fills the label at once; no frame is counted yet, so it shows 0.0 ms and 0 fps until the
    // first timed refresh.
    p->Refresh();
  }
  p->gameObject()->SetActive(open);
}

bool VisualProfiler::IsOpen() {
  VisualProfiler* p = m_Instance.Get();
  return p && p->gameObject()->activeSelf();
}

std::string VisualProfiler::Text() const {
  Vexo::Text* label = m_Label.Get();
  return label ? label->text() : std::string();
}

void VisualProfiler::Update() {
  m_Accumulated += Vexo::Time::unscaledDeltaTime();
  ++m_Frames;
  m_SinceRefresh += Vexo::Time::unscaledDeltaTime();
  if (m_SinceRefresh >= REFRESH_SECONDS) Refresh();
  Follow();
}

void VisualProfiler::Refresh() {
  // Mean over the frames since the last refresh: 15 frames adding up to 0.25 s give 1000 * 0.25 /
  // 15 = 16.7 ms, shown as 60 fps. The zero tests guard both divisions.
  const float ms = m_Frames > 0 ? 1000.0f * m_Accumulated / float(m_Frames) : 0.0f;
  const auto& session = LMKernal::LMSessionManager::Instance();
  std::string text = fmt::format(
      "frame {:.1f} ms  {:.0f} fps\nsession {}\ntracking {}{}\ncontrollers {}", ms, ms > 0 ? 1000.0f / ms : 0.0f,
      LMKernal::ToString(session.SessionState()), LMKernal::ToString(session.LostTrackingReason()),
      LMKernal::LMFrame::isHeadPoseReady() ? " (pose ready)" : "", LMKernal::LMInput::GetAvailableControllersCount());
  if (Vexo::Text* label = m_Label.Get()) label->SetText(std::move(text));
  m_Accumulated = 0;
  m_Frames = 0;
  m_SinceRefresh = 0;
}

void VisualProfiler::Follow() {
  if (Vexo::Transform* center = LMKernal::LMInput::CameraCenter())
    transform()->SetPositionAndRotation(center->position(), center->rotation());
}

void VisualProfiler::OnDestroy() {
  // Another instance's destruction must not clear the reference SetOpen relies on.
  if (m_Instance.Get() == this) m_Instance = nullptr;
}

}  // namespace Examples
