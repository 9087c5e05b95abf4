#include "scenes/SessionScene.h"

#include <cmath>
#include <memory>
#include <string>

#include "core/LMProjectConfig.h"
#include "core/LMSessionConfig.h"
#include "core/NativeInterface.h"
#include "ExampleScenes.h"
#include "input/ControllerButtonEventLogger.h"
#include "input/LMInput.h"
#include "rendering/LMVirtualDisplayer.h"
#include "session/LMSessionBehaviour.h"
#include "session/LMSessionManager.h"
#include "trackable/NativeConfigration.h"
#include "tracking/LMHMDPoseTracker.h"
#include "vexo/GameObject.h"
#include "vexo/graphics/MeshRenderer.h"
#include "vexo/Transform.h"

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
  if (LMKernal::LMSessionBehaviour* running = LMKernal::LMSessionBehaviour::Instance()) {
    // The running session keeps its configuration; give it this scene's trackable modes. The
    // worker reads the configuration it is handed, so hand it a new one.
    LMKernal::LMSessionConfig wanted;
    if (configure) configure(wanted);
    auto& manager = LMKernal::LMSessionManager::Instance();
    auto native = manager.NativeAPI();
    if (native && manager.SessionState() == LMKernal::SessionState::Running &&
        (native->Configration().AppliedImageTrackingMode() != wanted.ImageTrackingMode ||
         native->Configration().AppliedPlaneFindingMode() != wanted.PlaneFindingMode ||
         (wanted.TrackingImageDatabase &&
          (!manager.CurrentSessionConfig() ||
           wanted.TrackingImageDatabase != manager.CurrentSessionConfig()->TrackingImageDatabase)))) {
      auto next = std::make_shared<LMKernal::LMSessionConfig>();
      if (auto current = manager.CurrentSessionConfig()) next->CopyFrom(*current);
      next->ImageTrackingMode = wanted.ImageTrackingMode;
      next->PlaneFindingMode = wanted.PlaneFindingMode;
      if (wanted.TrackingImageDatabase) next->TrackingImageDatabase = wanted.TrackingImageDatabase;
      manager.SetConfiguration(next);
    }
    // The running session came along from the scene before, with its rig: a second session
    // component would only be refused (and logged as the error that refusal is for).
    Vexo::GameObject::Create("LMVirtualDisplayer")->AddComponent<LMKernal::LMVirtualDisplayer>();
    return running->gameObject();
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
  // The props stand in a ring around the point the default head motion circles (2 m ahead, at
  // eye height, see tools/player/configs/session.json): the head, a hand's breadth from the
  // centre and always facing it, looks across to the far side of the ring, so wherever it is on
  // its circle two or three props are in view of both eyes. At start-up, before tracking,
  // the head looks from the origin straight at the ring's near side.
  const Vexo::Vector3 centre(0, 0, 2);
  const Vexo::Color colours[] = {
      {0.9f, 0.2f, 0.2f, 1}, {0.2f, 0.8f, 0.3f, 1}, {0.2f, 0.4f, 0.9f, 1}, {0.9f, 0.8f, 0.2f, 1}};
  constexpr int kProps = 16;
  constexpr float kRadius = 1.2f;
  for (int i = 0; i < kProps; ++i) {
    const float a = 2.0f * 3.14159265f * static_cast<float>(i) / kProps;
    const Vexo::Vector3 at =
        centre + Vexo::Vector3(kRadius * std::sin(a), (i % 2 == 0) ? 0.05f : -0.05f, kRadius * std::cos(a));
    const bool cube = i % 2 == 0;
    const std::string name = std::string(cube ? "Cube" : "Sphere") + std::to_string(i);
    AddProp(cube ? Vexo::PrimitiveType::Cube : Vexo::PrimitiveType::Sphere, colours[i % 4], at,
            cube ? Vexo::Vector3(0.3f, 0.3f, 0.3f) : Vexo::Vector3(0.35f, 0.35f, 0.35f), name.c_str());
  }
  AddProp(Vexo::PrimitiveType::Plane, Vexo::Color(0.5f, 0.5f, 0.5f, 1), centre + Vexo::Vector3(0, -0.6f, 0),
          {0.4f, 1, 0.4f}, "Floor");
}

}  // namespace Examples
