/*
 * Shows, places and hides one shared menu object, whose state lives in the static m_Instance and
 * m_IsShowing. Show creates the object if there is none, Start connects its buttons, and Update
 * keeps it with the camera in laser mode. Other code can follow the menu through the two events,
 * which Show and Hide raise after changing the state.
 */
#include "shell/LMHomeMenu.h"

#include "core/LMDebugger.h"
#include "input/LMInput.h"
#include "shell/AppManager.h"
#include "shell/ShellUI.h"
#include "vexo/GameObject.h"
#include "vexo/Prefab.h"
#include "vexo/Resources.h"
#include "vexo/Transform.h"
#include "vexo/ui/Button.h"
#include "vexo/ui/Canvas.h"

namespace Examples {

LMKernal::Event<> LMHomeMenu::OnHomeMenuShow;
LMKernal::Event<> LMHomeMenu::OnHomeMenuHide;

void LMHomeMenu::BuildTemplate(Vexo::GameObject& root) {
  auto* menu = root.AddComponent<LMHomeMenu>();
  Vexo::Canvas* panel = ShellUI::MakePanel("HomeMenuPanel", root.transform(), {600, 300});
  // The offset sits on the panel, not the root, so FollowCameraCenter can copy the camera's pose
  // to the root and the dialog still lands in front of the viewer.
  panel->transform()->SetLocalPosition({0, 0, 1.2f});
  Vexo::GameObject* p = panel->gameObject();
  ShellUI::MakeLabel("Title", p, "Quit the application?", {560, 80}, {0, 80}, 48);
  menu->confirmBtn =
      ShellUI::MakeButton("ConfirmBtn", p, "Quit", {240, 100}, {-140, -70}, Vexo::Color(1.0f, 0.55f, 0.0f, 1));
  menu->cancelBtn = ShellUI::MakeButton("CancelBtn", p, "Cancel", {240, 100}, {140, -70});
}

void LMHomeMenu::Show() {
  if (!m_Instance.Get()) {
    const Vexo::Prefab* blueprint =
        Vexo::Resources::Exists(TEMPLATE_PATH) ? Vexo::Resources::Load<Vexo::Prefab>(TEMPLATE_PATH) : nullptr;
    Vexo::GameObject* go = blueprint ? Vexo::Object::Instantiate(blueprint) : nullptr;
    LMHomeMenu* menu = go ? go->GetComponent<LMHomeMenu>() : nullptr;
    // Failing here leaves m_IsShowing false and raises no event, so the next Show tries again.
    if (!menu) {
      LMKernal::LMDebugger::Error("[LMHomeMenu] No home menu template at {0}", TEMPLATE_PATH);
      if (go) Vexo::Object::Destroy(go);
      return;
    }
    Vexo::Object::DontDestroyOnLoad(go);
    m_Instance = menu;
  }
  m_Instance->gameObject()->SetActive(true);
  m_IsShowing = true;
  if (LMKernal::LMInput::RaycastMode() == LMKernal::RaycastModeEnum::Gaze) FollowCameraCenter();
  LMKernal::LMDebugger::Info("[LMHomeMenu] Show");
  OnHomeMenuShow.Invoke();
}

// Works without an instance too; the event is raised on every call, even if the menu was already
// hidden.
void LMHomeMenu::Hide() {
  if (LMHomeMenu* menu = m_Instance.Get()) menu->gameObject()->SetActive(false);
  m_IsShowing = false;
  LMKernal::LMDebugger::Info("[LMHomeMenu] Hide");
  OnHomeMenuHide.Invoke();
}

void LMHomeMenu::Toggle() {
  if (m_IsShowing) {
    Hide();
  } else {
    Show();
  }
}

void LMHomeMenu::FollowCameraCenter() {
  LMHomeMenu* menu = m_Instance.Get();
  Vexo::Transform* center = LMKernal::LMInput::CameraCenter();
  if (!menu || !center) return;
  menu->transform()->SetPositionAndRotation(center->position(), center->rotation());
}

void LMHomeMenu::Start() {
  if (Vexo::Button* b = confirmBtn.Get()) b->onClick().AddListener([this] { OnConfirm(); });
  if (Vexo::Button* b = cancelBtn.Get()) b->onClick().AddListener([this] { OnCancel(); });
  if (m_IsShowing && m_Instance.Get() == this && LMKernal::LMInput::RaycastMode() == LMKernal::RaycastModeEnum::Laser)
    FollowCameraCenter();
}

void LMHomeMenu::Update() {
  if (m_IsShowing && m_Instance.Get() == this && LMKernal::LMInput::RaycastMode() == LMKernal::RaycastModeEnum::Laser)
    FollowCameraCenter();
}

void LMHomeMenu::OnDestroy() {
  // Only the current instance may clear the shared state. Once cleared, the next Toggle shows the
  // menu and Show makes a new object.
  if (m_Instance.Get() == this) {
    m_Instance = nullptr;
    m_IsShowing = false;
  }
}

void LMHomeMenu::OnConfirm() {
  // Hiding first means OnHomeMenuHide is raised before OnQuitApplication.
  Hide();
  AppManager::QuitApplication(false);
}

void LMHomeMenu::OnCancel() { Hide(); }

}  // namespace Examples
