/*
 * Builds the user interface that surrounds an example scene and arranges for it to appear on scene
 * loads. Install registers a listener; when a scene that CarriesShell accepts has loaded, the
 * listener picks a hint and calls Build, which creates the shell's objects one after another. Both
 * menus are filled by the same helper, which must finish before their Start runs, because
 * SceneMenu::Init subscribes only to the buttons already in the list.
 */
#include "shell/AppShell.h"

#include <algorithm>
#include <map>

#include "shell/AppManager.h"
#include "shell/DemoScenesMenu.h"
#include "shell/ExamplesHub.h"
#include "shell/HiddenDebugPanel.h"
#include "shell/LMHomeMenu.h"
#include "shell/SessionEventsListener.h"
#include "shell/ShellUI.h"
#include "shell/TrackingInfomationTips.h"
#include "shell/UserDefineButton.h"
#include "vexo/GameObject.h"
#include "vexo/Resources.h"
#include "vexo/SceneManager.h"
#include "vexo/Transform.h"
#include "vexo/ui/Button.h"
#include "vexo/ui/Canvas.h"

namespace Examples {
namespace {

// The key decides what SceneMenu::OnButtonClick does, so for a scene button it has to be the
// scene's exact name; the label is only what the user reads.
UserDefineButton* KeyButton(Vexo::GameObject* parent, const std::string& key, const std::string& label,
                            Vexo::Vector2 size, Vexo::Vector2 position) {
  // Slate, not the blue of the scenes' own buttons, so the shell stays apart from their content.
  Vexo::Button* b =
      ShellUI::MakeButton("Btn-" + key, parent, label, size, position, Vexo::Color(0.3f, 0.34f, 0.42f, 1));
  auto* keyed = b->gameObject()->AddComponent<UserDefineButton>();
  keyed->key = key;
  return keyed;
}

// A toggle button and, under a root hidden at start, one button per example scene in the build.
void FillMenu(SceneMenu& menu, Vexo::GameObject* panel) {
  // The toggle hangs on the panel itself, not on ButtonsRoot, so it stays usable while the root is
  // hidden.
  menu.Buttons.push_back(KeyButton(panel, SceneMenu::TOGGLE_KEY, "Scenes", {300, 70}, {0, 200}));
  Vexo::GameObject* root = Vexo::GameObject::Create("ButtonsRoot");
  root->transform()->SetParent(panel->transform(), false);
  float y = 110;
  for (const std::string& name : ExamplesHub::SceneNames()) {
    // Skipping before y moves leaves no hole in the column. Rows are 64 units apart, 56 for the
    // button and 8 for the gap: 110, 46, -18 and so on.
    if (!Vexo::SceneManager::IsInBuild(name)) continue;
    menu.Buttons.push_back(KeyButton(root, name, name, {300, 56}, {0, y}));
    y -= 64;
  }
  menu.m_ButtonsRoot = root;
}

}  // namespace

void AppShell::RegisterResources() {
  if (!Vexo::Resources::Exists(LMHomeMenu::TEMPLATE_PATH))
    Vexo::Resources::RegisterPrefab(LMHomeMenu::TEMPLATE_PATH, &LMHomeMenu::BuildTemplate);
}

bool AppShell::CarriesShell(const std::string& sceneName) {
  const auto& hub = ExamplesHub::SceneNames();
  // Searching backwards from position 0 can match only at the start, so this tests for the "App-"
  // prefix: "App-Orbs" passes, "My-App-Orbs" does not.
  return std::find(hub.begin(), hub.end(), sceneName) != hub.end() || sceneName.rfind("App-", 0) == 0;
}

void AppShell::Install() {
  // One listener: an earlier one goes first (an engine reset may have dropped it already).
  static int listener = 0;
  // Without this removal a second Install would leave two listeners, and each scene load would
  // build the shell twice.
  Vexo::SceneManager::RemoveSceneLoadedListener(listener);
  listener = Vexo::SceneManager::AddSceneLoadedListener([](Vexo::Scene scene) {
    if (!CarriesShell(scene.name())) return;
    static const std::map<std::string, std::string> hints = {
        {"HelloMR", "Swipe right on the touchpad for the next example; HOME opens the menu"},
        {"App-Orbs", "Orbs fall in three lanes"},
        {"App-Shooter", "Aim with the mouse, left click shoots"},
        {"App-Spawners", "Space (Jump) spawns one more; click the pink cube"},
    };
    // Scenes without an entry, "App-" scenes included, get the general swipe hint.
    auto it = hints.find(scene.name());
    Build(scene.name(), it != hints.end() ? it->second : "Swipe left or right for the other examples");
  });
}

void AppShell::Build(const std::string& title, const std::string& hint) {
  // LMHomeMenu::Show looks the template up by its path, so it has to be registered before the
  // shell can open the menu.
  RegisterResources();
  Vexo::GameObject::Create("ExamplesHub")->AddComponent<ExamplesHub>();

  Vexo::GameObject* menuObject = Vexo::GameObject::Create("DemoScenesMenu");
  menuObject->transform()->SetPosition({-0.62f, -0.05f, 1.7f});
  menuObject->transform()->SetRotation(Vexo::Quaternion::Euler(0, -25, 0));
  // With an alpha of 0 the backdrop is invisible and only the buttons show. At 0.001 m per unit
  // the panel measures 0.34 by 0.48 m.
  Vexo::Canvas* menuPanel =
      ShellUI::MakePanel("DemoScenesMenuPanel", menuObject->transform(), {340, 480}, Vexo::Color(0, 0, 0, 0));
  auto* menu = menuObject->AddComponent<DemoScenesMenu>();
  FillMenu(*menu, menuPanel->gameObject());

  // Mirrors the scene menu: the same height and distance, with x and the turn about the vertical
  // axis negated.
  Vexo::GameObject* debugObject = Vexo::GameObject::Create("HiddenDebugPanel");
  debugObject->transform()->SetPosition({0.62f, -0.05f, 1.7f});
  debugObject->transform()->SetRotation(Vexo::Quaternion::Euler(0, 25, 0));
  Vexo::Canvas* debugPanel =
      ShellUI::MakePanel("HiddenDebugPanelCanvas", debugObject->transform(), {340, 480}, Vexo::Color(0, 0, 0, 0));
  auto* debug = debugObject->AddComponent<HiddenDebugPanel>();
  FillMenu(*debug, debugPanel->gameObject());

  Vexo::GameObject* titleObject = Vexo::GameObject::Create("SceneTitle");
  titleObject->transform()->SetPosition({0, 0.42f, 2.0f});
  Vexo::Canvas* titlePanel = ShellUI::MakePanel("SceneTitlePanel", titleObject->transform(), {900, 130});
  ShellUI::MakeLabel("SceneTitleText", titlePanel->gameObject(), title, {860, 70}, {0, 25}, 56);
  ShellUI::MakeLabel("SceneHintText", titlePanel->gameObject(), hint, {860, 40}, {0, -38}, 28,
                     Vexo::Color(0.75f, 0.85f, 1, 1));

  Vexo::GameObject::Create("AppManager")->AddComponent<AppManager>();
  Vexo::GameObject::Create("SessionEventsListener")->AddComponent<SessionEventsListener>();
  TrackingInfomationTips::Create(Vexo::GameObject::Create("TrackingInfomationTips"));
}

}  // namespace Examples
