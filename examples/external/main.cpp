// A glasses app outside the SDK's tree: one scene with the session, the input facade, the laser
// pointer and a button on a canvas that the controller's laser clicks. Runs four seconds of
// fixed-step time on the simulated glasses and exits 0 once the session ran and the button was
// clicked once.
#include <climits>
#include <cstdio>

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
#include "vexo/Behaviour.h"
#include "vexo/GameObject.h"
#include "vexo/Player.h"
#include "vexo/PlayerLoop.h"
#include "vexo/SceneManager.h"
#include "vexo/Time.h"
#include "vexo/Transform.h"
#include "vexo/ui/Canvas.h"

namespace {

int g_Clicks = 0;
bool g_SessionRan = false;

// Notes that the session reached Running.
class SessionWatch : public Vexo::Behaviour {
 protected:
  void Update() override {
    if (LMKernal::LMSessionManager::Instance().SessionState() == LMKernal::SessionState::Running) g_SessionRan = true;
  }
};

void OnButtonClicked() {
  ++g_Clicks;
  std::printf("external_app: button clicked\n");
}

void BuildScene() {
  Vexo::GameObject* session = Vexo::GameObject::Create("LMSession");
  session->AddComponent<LMKernal::LMHMDPoseTracker>(LMKernal::LMHMDPoseTracker::BuildCameraRig(session->transform()));
  auto project = std::make_shared<LMKernal::LMProjectConfig>();
  project->targetDeviceTypes = {LMKernal::LMDeviceType::KelvraOne, LMKernal::LMDeviceType::KelvraTwo};
  auto config = std::make_shared<LMKernal::LMSessionConfig>();
  config->ProjectConfig = project;
  session->AddComponent<LMKernal::LMSessionBehaviour>(LMKernal::LogLevel::Info, config);
  session->AddComponent<SessionWatch>();
  Vexo::GameObject::Create("LMVirtualDisplayer")->AddComponent<LMKernal::LMVirtualDisplayer>();
  Vexo::GameObject::Create("LMInput")->AddComponent<LMKernal::LMInput>();

  // The laser rig, and a canvas 1.5 m ahead of the controller's laser with one button on it.
  LMKernal::LMPointerRig::AddToScene();
  const Vexo::Vector3 laser = LMKernal::ControllerAnchorsHelper::kRightArmOffset +
                              Vexo::Vector3(0, 0, LMKernal::ControllerAnchorsHelper::kLaserForwardOffset);
  Vexo::Canvas* canvas =
      LMKernal::CanvasRaycastTarget::CreateCanvas("AppCanvas", laser + Vexo::Vector3(0, 0, 1.5f), {1.0f, 0.5f});
  LMKernal::LMButton::Create(canvas->transform(), "AppButton", {0.3f, 0.15f}, {0, 0}, "Click me", OnButtonClicked);
}

}  // namespace

int main() {
  if (LMSimConfigureFromFile(EXTERNAL_APP_SIM_CONFIG) != LM_SUCCESS) {
    char message[512];
    LMSimGetLastError(message, sizeof(message));
    std::fprintf(stderr, "external_app: simulator configuration refused: %s\n", message);
    return 2;
  }
  Vexo::Application::SetPlatform(Vexo::RuntimePlatform::Android);
  // Fixed-step time, and the glasses clock follows the engine's, so every run is the same.
  Vexo::Time::SetFixedStep(1.0f / 60.0f);
  LMSimSetClockMode(LM_SIM_CLOCK_MANUAL);
  Vexo::PlayerLoop::AddSystem(Vexo::PlayerLoopPhase::FrameStart, INT_MIN, [] {
    const uint64_t now = uint64_t(Vexo::Time::unscaledTimeAsDouble() * 1e9);
    if (now > LMSimGetTimeNanos()) LMSimSetTimeNanos(now);
  });
  // The user clicks TRIGGER 1.5 s in, once the session runs.
  LMSimClickControllerButton(0, LM_CONTROLLER_BUTTON_TRIGGER, 1'500'000'000, LM_SIM_CLICK_STEP_NANOS);
  Vexo::SceneManager::AddToBuild("Main", BuildScene);
  Vexo::SceneManager::LoadScene("Main");
  for (int frame = 0; frame < 240 && !Vexo::Application::isQuitRequested(); ++frame) Vexo::Player::Step();
  const unsigned long long composed = LMSimGetComposedFrameCount();
  Vexo::Player::Shutdown();
  std::printf("external_app: session %s, %d click(s), %llu frames composed\n", g_SessionRan ? "ran" : "never ran",
              g_Clicks, composed);
  return g_SessionRan && g_Clicks == 1 && composed > 0 ? 0 : 1;
}
