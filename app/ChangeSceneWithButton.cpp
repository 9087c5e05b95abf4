/*
 * Forwards the given name unchanged to the engine's scene manager.
 */
#include "app/ChangeSceneWithButton.h"

#include "vexo/SceneManager.h"

namespace App {

void ChangeSceneWithButton::LoadScene(const std::string& sceneName) { Vexo::SceneManager::LoadScene(sceneName); }

}  // namespace App
