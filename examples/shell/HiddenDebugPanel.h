#pragma once
// A scene's own hidden panel of buttons (scene names and "InvisibleBtn"); see SceneMenu.
#include "shell/SceneMenu.h"
#include "vexo/Behaviour.h"

namespace Examples {

class HiddenDebugPanel : public Vexo::Behaviour, public SceneMenu {
 protected:
  void Start() override { Init(); }
  void OnDestroy() override { Release(); }
};

}  // namespace Examples
