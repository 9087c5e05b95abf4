#pragma once
// What the two scene menus share (their fields and their handling of the buttons): the UserDefineButton children under
// a button panel that is hidden when they first run. The key "InvisibleBtn" shows or hides the panel; any other key
// names a scene, loaded when it is in the build and not the active one.
#include <string>
#include <vector>

#include "shell/UserDefineButton.h"
#include "vexo/Behaviour.h"
#include "vexo/Ref.h"

namespace Examples {

class SceneMenu {
 public:
  static constexpr const char* TOGGLE_KEY = "InvisibleBtn";

  std::vector<Vexo::Ref<UserDefineButton>> Buttons;
  Vexo::Ref<Vexo::GameObject> m_ButtonsRoot;

  // Hides the panel and subscribes to every button.
  void Init();
  void Release();
  void OnButtonClick(const std::string& key);
  bool IsPanelShown() const;

 private:
  LMKernal::Delegate<const std::string&> m_Handler;
};

}  // namespace Examples
