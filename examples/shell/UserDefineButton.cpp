/*
 * Turns a click on the object's Vexo::Button into an OnClick event carrying key as it then stands.
 */
#include "shell/UserDefineButton.h"

#include "vexo/GameObject.h"
#include "vexo/ui/Button.h"

namespace Examples {

void UserDefineButton::Awake() {
  if (auto* button = GetComponent<Vexo::Button>()) m_Listener = button->onClick().AddListener([this] { Click(); });
}

void UserDefineButton::Click() { OnClick.Invoke(key); }

}  // namespace Examples
