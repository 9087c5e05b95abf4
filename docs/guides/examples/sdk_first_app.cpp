// A glasses app in one file: the session on the simulated glasses, a button that the
// controller's laser points at, and a run loop of four seconds. The simulated user clicks the
// button after two seconds; the program exits 0 once the session ran and the click arrived.
#include <climits>
#include <cstdio>
#include <memory>

#include "core/LMProjectConfig.h"
#include "core/LMSessionConfig.h"
#include "input/ControllerAnchorsHelper.h"
#include "input/LMInput.h"
#include "lm_sim.h"
#include "pointer/CanvasRaycastTarget.h"
#include "pointer/LMButton.h"
#include "pointer/LMPointerRig.h"
#include "rendering/LMVirtualDisplayer.h"
#include "session/LMSessionBehaviour.h"
#include "session/LMSessionManager.h"
#include "tracking/LMHMDPoseTracker.h"
#include "vexo/Application.h"
#include "vexo/GameObject.h"
#include "vexo/Player.h"
#include "vexo/PlayerLoop.h"
#include "vexo/SceneManager.h"
#include "vexo/Time.h"
#include "vexo/Transform.h"
#include "vexo/ui/Canvas.h"

using namespace LMKernal;

namespace {

int g_Clicks = 0;

void BuildScene() {
  // The session looks for the pose tracker on its own object, so the tracker and its camera rig
  // come first. The project configuration names the glasses the app runs on: without them the
  // session refuses to start.
  Vexo::GameObject* session = Vexo::GameObject::Create("LMSession");
  session->AddComponent<LMHMDPoseTracker>(LMHMDPoseTracker::BuildCameraRig(session->transform()));
  auto config = std::make_shared<LMSessionConfig>();
  config->ProjectConfig = std::make_shared<LMProjectConfig>();
  config->ProjectConfig->targetDeviceTypes = {LMDeviceType::KelvraOne, LMDeviceType::KelvraTwo};
  session->AddComponent<LMSessionBehaviour>(LogLevel::Info, config);
  Vexo::GameObject::Create("LMVirtualDisplayer")->AddComponent<LMVirtualDisplayer>();
  Vexo::GameObject::Create("LMInput")->AddComponent<LMInput>();

  // The laser pointer, and a canvas 1.5 m along the right controller's resting laser with a
  // button on it.
  LMPointerRig::AddToScene();
  const Vexo::Vector3 laser =
      ControllerAnchorsHelper::kRightArmOffset + Vexo::Vector3(0, 0, ControllerAnchorsHelper::kLaserForwardOffset);
  Vexo::Canvas* canvas =
      CanvasRaycastTarget::CreateCanvas("AppCanvas", laser + Vexo::Vector3(0, 0, 1.5f), {1.0f, 0.5f});
  LMButton::Create(canvas->transform(), "AppButton", {0.3f, 0.15f}, {0, 0}, "Click me", [] {
    ++g_Clicks;
    std::printf("button clicked\n");
  });
}

}  // namespace

int main() {
  // The simulated glasses: a KelvraOne with one right-handed controller, the head still at the
  // origin, and a clock that this program moves.
  if (LMSimConfigure(R"({"clock": "manual", "device": {"type": "KelvraOne"},
                         "controller": {"count": 1, "type": "KELVRAONE", "handedness": "RIGHT"}})") != LM_SUCCESS) {
    std::fprintf(stderr, "the simulator refused its configuration\n");
    return 2;
  }
  Vexo::Application::SetPlatform(Vexo::RuntimePlatform::Android);
  // Frames of 1/60 s of fixed-step time, and the glasses clock follows the engine's, so every
  // run is the same.
  Vexo::Time::SetFixedStep(1.0f / 60.0f);
  Vexo::PlayerLoop::AddSystem(Vexo::PlayerLoopPhase::FrameStart, INT_MIN, [] {
    const auto now = uint64_t(Vexo::Time::unscaledTimeAsDouble() * 1e9);
    if (now > LMSimGetTimeNanos()) LMSimSetTimeNanos(now);
  });
  // The user clicks TRIGGER two seconds in (the session runs by then).
  LMSimClickControllerButton(0, LM_CONTROLLER_BUTTON_TRIGGER, 2'000'000'000, LM_SIM_CLICK_STEP_NANOS);

  Vexo::SceneManager::AddToBuild("Main", BuildScene);
  Vexo::SceneManager::LoadScene("Main");
  bool ran = false;
  for (int frame = 0; frame < 240 && !Vexo::Application::isQuitRequested(); ++frame) {
    Vexo::Player::Step();
    ran = ran || LMSessionManager::Instance().SessionState() == SessionState::Running;
  }
  Vexo::Player::Shutdown();
  std::printf("session %s, %d click(s)\n", ran ? "ran" : "never ran", g_Clicks);
  return ran && g_Clicks == 1 ? 0 : 1;
}
