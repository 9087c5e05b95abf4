#pragma once
// Bound to UI buttons: loads a scene by name in place of the current one.
#include <string>

#include "vexo/Behaviour.h"

namespace App {

class ChangeSceneWithButton : public Vexo::Behaviour {
 public:
  void LoadScene(const std::string& sceneName);
};

}  // namespace App
