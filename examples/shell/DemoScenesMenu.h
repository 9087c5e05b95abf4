#pragma once
// The hidden menu of example scenes: one instance across scene loads (later ones remove
// themselves). See SceneMenu for its buttons.
#include "core/SingletonBehaviour.h"
#include "shell/SceneMenu.h"

namespace Examples {

class DemoScenesMenu : public LMKernal::SingletonBehaviour<DemoScenesMenu>, public SceneMenu {
 protected:
  void Awake() override { SingletonBehaviour<DemoScenesMenu>::Awake(); }
  void Start() override { Init(); }
  void OnDestroy() override {
    Release();
    SingletonBehaviour<DemoScenesMenu>::OnDestroy();
  }
};

}  // namespace Examples
