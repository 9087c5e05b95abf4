#include "ExampleScenes.h"

#include "scenes/GameScenes.h"
#include "scenes/HelloMRScene.h"
#include "scenes/ImageTrackingScene.h"
#include "scenes/InputControllerInfoScene.h"
#include "scenes/InputInteractionScene.h"
#include "scenes/RGBCameraCaptureScene.h"
#include "scenes/RGBCameraRecordScene.h"
#include "scenes/RGBCameraScene.h"
#include "scenes/SessionScene.h"
#include "shell/AppShell.h"
#include "vexo/SceneManager.h"

namespace Examples {

ExampleSceneSettings& SceneSettings() {
  static ExampleSceneSettings settings;
  return settings;
}

std::string SceneParam(const std::string& key, const std::string& fallback) {
  const auto& params = SceneSettings().params;
  auto it = params.find(key);
  return it == params.end() ? fallback : it->second;
}

SceneReportData& SceneReport() {
  static SceneReportData report;
  return report;
}

void ResetSceneReport() { SceneReport() = SceneReportData{}; }

void RegisterScenes() {
  // One line per scene, in the hub's order.
  Vexo::SceneManager::AddToBuild(SessionScene::Name, &SessionScene::Build);
  AppShell::RegisterResources();
  AppShell::Install();
  Vexo::SceneManager::AddToBuild(HelloMRScene::Name, &HelloMRScene::Build);
  Vexo::SceneManager::AddToBuild(ImageTrackingScene::Name, &ImageTrackingScene::Build);
  Vexo::SceneManager::AddToBuild(InputControllerInfoScene::Name, &InputControllerInfoScene::Build);
  Vexo::SceneManager::AddToBuild(InputInteractionScene::Name, &InputInteractionScene::Build);
  Vexo::SceneManager::AddToBuild(RGBCameraScene::Name, &RGBCameraScene::Build);
  Vexo::SceneManager::AddToBuild(RGBCameraCaptureScene::Name, &RGBCameraCaptureScene::Build);
  Vexo::SceneManager::AddToBuild(RGBCameraRecordScene::Name, &RGBCameraRecordScene::Build);
  Vexo::SceneManager::AddToBuild(GameScenes::OrbsName, &GameScenes::BuildOrbs);
  Vexo::SceneManager::AddToBuild(GameScenes::ShooterName, &GameScenes::BuildShooter);
  Vexo::SceneManager::AddToBuild(GameScenes::SpawnersName, &GameScenes::BuildSpawners);
}

}  // namespace Examples
