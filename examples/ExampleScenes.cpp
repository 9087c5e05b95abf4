/*
 * Keeps one settings object and one report for the whole process, and puts the example scenes on
 * the engine's build list. A launcher fills the settings before it loads a scene; loading runs the
 * wrapper made by AddScene, which empties the report and then calls the scene's build function.
 */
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
  // The fallback stands in only for a missing key: a key given with an empty value returns the
  // empty string.
  return it == params.end() ? fallback : it->second;
}

SceneReportData& SceneReport() {
  static SceneReportData report;
  return report;
}

// Assigns into the same object, so a reference from SceneReport() stays good, but references into
// its old values or files do not.
void ResetSceneReport() { SceneReport() = SceneReportData{}; }

namespace {

// Each load of a scene starts its report afresh, so one scene's keys never mix with another's.
void AddScene(const char* name, void (*build)()) {
  Vexo::SceneManager::AddToBuild(name, [build] {
    ResetSceneReport();
    build();
  });
}

}  // namespace

void RegisterScenes() {
  // One line per scene, in the hub's order.
  AddScene(SessionScene::Name, &SessionScene::Build);
  AppShell::RegisterResources();
  AppShell::Install();
  // Adding stores the builder; nothing is built until the scene loads.
  AddScene(HelloMRScene::Name, &HelloMRScene::Build);
  AddScene(ImageTrackingScene::Name, &ImageTrackingScene::Build);
  AddScene(InputControllerInfoScene::Name, &InputControllerInfoScene::Build);
  AddScene(InputInteractionScene::Name, &InputInteractionScene::Build);
  AddScene(RGBCameraScene::Name, &RGBCameraScene::Build);
  AddScene(RGBCameraCaptureScene::Name, &RGBCameraCaptureScene::Build);
  AddScene(RGBCameraRecordScene::Name, &RGBCameraRecordScene::Build);
  AddScene(GameScenes::OrbsName, &GameScenes::BuildOrbs);
  AddScene(GameScenes::ShooterName, &GameScenes::BuildShooter);
  AddScene(GameScenes::SpawnersName, &GameScenes::BuildSpawners);
}

}  // namespace Examples
