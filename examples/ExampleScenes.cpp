#include "ExampleScenes.h"

#include "scenes/SessionScene.h"
#include "vexo/SceneManager.h"

namespace Examples {

ExampleSceneSettings& SceneSettings() {
  static ExampleSceneSettings settings;
  return settings;
}

void RegisterScenes() { Vexo::SceneManager::AddToBuild(SessionScene::Name, &SessionScene::Build); }

}  // namespace Examples
