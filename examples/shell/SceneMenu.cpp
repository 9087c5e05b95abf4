/*
 * Connects a set of keyed buttons to one handler that either flips the panel or loads a scene. The
 * owning behaviour calls Init from Start and Release from OnDestroy.
 */
#include "shell/SceneMenu.h"

#include "core/LMDebugger.h"
#include "shell/ExamplesHub.h"
#include "vexo/GameObject.h"
#include "vexo/SceneManager.h"

namespace Examples {

void SceneMenu::Init() {
  if (Vexo::GameObject* root = m_ButtonsRoot.Get()) root->SetActive(false);
  // Kept as a member so that Release removes the same delegate; buttons already destroyed are
  // skipped in both loops.
  m_Handler = LMKernal::Delegate<const std::string&>(this, &SceneMenu::OnButtonClick);
  for (auto& b : Buttons)
    if (UserDefineButton* button = b.Get()) button->OnClick.Add(m_Handler);
}

void SceneMenu::Release() {
  for (auto& b : Buttons)
    if (UserDefineButton* button = b.Get()) button->OnClick.Remove(m_Handler);
}

bool SceneMenu::IsPanelShown() const {
  // Reports the root's own active flag; a missing root counts as hidden.
  Vexo::GameObject* root = m_ButtonsRoot.Get();
  return root && root->activeSelf();
}

void SceneMenu::OnButtonClick(const std::string& key) {
  if (key == TOGGLE_KEY) {
    if (Vexo::GameObject* root = m_ButtonsRoot.Get()) root->SetActive(!root->activeSelf());
    return;
  }
  if (ExamplesHub::CanLoadScene(key)) {
    LMKernal::LMDebugger::Info("[SceneMenu] Load scene {0}", key);
    Vexo::SceneManager::LoadScene(key);
  }
}

}  // namespace Examples
