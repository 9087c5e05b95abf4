#include "scenes/SessionScene.h"

#include <memory>

#include "ExampleScenes.h"
#include "core/LMProjectConfig.h"
#include "core/LMSessionBehaviour.h"
#include "core/LMSessionConfig.h"
#include "core/LMSessionManager.h"
#include "device/NativeInterface.h"
#include "trackable/NativeConfigration.h"
#include "input/ControllerButtonEventLogger.h"
#include "input/LMInput.h"
#include "rendering/LMVirtualDisplayer.h"
#include "tracking/LMHMDPoseTracker.h"
#include "vexo/GameObject.h"
#include "vexo/Transform.h"
#include "vexo/graphics/MeshRenderer.h"

namespace Examples {
namespace {

void AddProp(Vexo::PrimitiveType type, Vexo::Color color, Vexo::Vector3 position, Vexo::Vector3 scale,
             const char* name) {
  Vexo::GameObject* go = Vexo::MeshRenderer::CreatePrimitive(type, color, name);
  go->transform()->SetPosition(position);
  go->transform()->SetLocalScale(scale);
}

}  // namespace

Vexo::GameObject* SessionScene::BuildSessionRig(const std::function<void(LMKernal::LMSessionConfig&)>& configure) {
  if (LMKernal::LMSessionBehaviour::Instance()) {
    // The running session keeps its configuration; give it this scene's trackable modes. The
    // worker reads the configuration it is handed, so hand it a new one.
    LMKernal::LMSessionConfig wanted;
    if (configure) configure(wanted);
    auto& manager = LMKernal::LMSessionManager::Instance();
    auto native = manager.NativeAPI();
    if (native && manager.SessionState() == LMKernal::SessionState::Running &&
        (native->Configration().AppliedImageTrackingMode() != wanted.ImageTrackingMode ||
         native->Configration().AppliedPlaneFindingMode() != wanted.PlaneFindingMode)) {
      auto next = std::make_shared<LMKernal::LMSessionConfig>();
      if (auto current = manager.CurrentSessionConfig()) next->CopyFrom(*current);
      next->ImageTrackingMode = wanted.ImageTrackingMode;
      next->PlaneFindingMode = wanted.PlaneFindingMode;
      manager.SetConfiguration(next);
    }
  }
  // The session component looks for the pose tracker on its own object when it is created,
  // so the tracker and its rig come first.
  Vexo::GameObject* session = Vexo::GameObject::Create("LMSession");
  session->AddComponent<LMKernal::LMHMDPoseTracker>(LMKernal::LMHMDPoseTracker::BuildCameraRig(session->transform()));

  auto project = std::make_shared<LMKernal::LMProjectConfig>();
  project->targetDeviceTypes = {LMKernal::LMDeviceType::KelvraOne, LMKernal::LMDeviceType::KelvraTwo};
  auto config = std::make_shared<LMKernal::LMSessionConfig>();
  config->ProjectConfig = project;
  if (configure) configure(*config);
  session->AddComponent<LMKernal::LMSessionBehaviour>(SceneSettings().logLevel, config);

  Vexo::GameObject::Create("LMVirtualDisplayer")->AddComponent<LMKernal::LMVirtualDisplayer>();
  return session;
}

void SessionScene::Build() {
  BuildSessionRig();
  // The input facade, and a listener that writes every Down, Up and Click to the log.
  Vexo::GameObject* input = Vexo::GameObject::Create("LMInput");
  input->AddComponent<LMKernal::LMInput>();
  input->AddComponent<LMKernal::ControllerButtonEventLogger>();
  AddProp(Vexo::PrimitiveType::Cube, Vexo::Color(0.9f, 0.2f, 0.2f, 1), {0, 0, 2}, {0.3f, 0.3f, 0.3f}, "RedCube");
  AddProp(Vexo::PrimitiveType::Cube, Vexo::Color(0.2f, 0.8f, 0.3f, 1), {-0.6f, 0.1f, 2.5f}, {0.3f, 0.3f, 0.3f},
          "GreenCube");
  AddProp(Vexo::PrimitiveType::Sphere, Vexo::Color(0.2f, 0.4f, 0.9f, 1), {0.6f, -0.1f, 2.2f}, {0.35f, 0.35f, 0.35f},
          "BlueSphere");
  AddProp(Vexo::PrimitiveType::Plane, Vexo::Color(0.5f, 0.5f, 0.5f, 1), {0, -1.2f, 3}, {0.4f, 1, 0.4f}, "Floor");
}

}  // namespace Examples
