#pragma once
// A scene's own hidden panel of buttons (scene names and "InvisibleBtn"); see SceneMenu.
#include "shell/SceneMenu.h"
#include "vexo/Behaviour.h"

namespace Examples {

class HiddenDebugPanel : public Vexo::Behaviour {
 public:
  SceneMenu Menu;

 protected:
  void Start() override { Menu.Init(); }
  void OnDestroy() override { Menu.Release(); }
};

}  // namespace Examples
