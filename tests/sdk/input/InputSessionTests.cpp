// The input facade inside a running glasses session, as the player runs it: a scripted click
// shows up in the log through the event logger, the facade follows the session's camera centre,
// and tearing the session down ends the controller provider.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "support/InputWorld.h"
#include "android/ScopedTerminator.h"
#include "core/AsyncTaskExecuter.h"
#include "core/LMProjectConfig.h"
#include "core/LMSessionConfig.h"
#include "device/LMDevice.h"
#include "input/ControllerButtonEventLogger.h"
#include "input/LMInput.h"
#include "lm_sim.h"
#include "rendering/LMVirtualDisplayer.h"
#include "session/LMSessionBehaviour.h"
#include "session/LMSessionManager.h"
#include "tracking/LMHMDPoseTracker.h"
#include "vexo/Debug.h"
#include "vexo/GameObject.h"

namespace LMKernal {
namespace {

using namespace testing_support;

class InputSession : public testing::Test {
 protected:
  // The order matters: resetting the player ends the scene and may queue release work, the wait
  // lets that work finish, and the glasses device goes last, when nothing queued can still use it.
  void TearDown() override {
    Vexo::Player::Reset();
    AsyncTaskExecuter::Instance().WaitUntilIdle();
    LMDevice::Instance().Destroy();
  }
  // Waits for background work after the frame, so the next frame finds its results and the test
  // does not depend on thread timing.
  void Step() {
    Frame();
    AsyncTaskExecuter::Instance().WaitUntilIdle();
  }
  // As a member of the fixture it outlives TearDown, so it is in place for the whole session and
  // its release.
  Android::ScopedTerminator terminator;
};

TEST_F(InputSession, ScriptedClickIsLoggedAsDownUpClick) {
  // The finger rests at (0.0, 0.1), the pad's centre, before the press, so the click means
  // TRIGGER. It lasts from 1.5 to 1.6 s, which is 0.1 s and short enough for a Click.
  FreshWorld(R"({"controller": {"count": 1, "type": "KELVRAONE", "handedness": "RIGHT", "script": [
      {"at_s": 1.0, "touch": [0.0, 0.1]},
      {"at_s": 1.5, "buttons": ["TRIGGER"]},
      {"at_s": 1.6, "buttons": []},
      {"at_s": 1.8, "touch": null}]}})");
  auto config = std::make_shared<LMSessionConfig>();
  config->ProjectConfig = std::make_shared<LMProjectConfig>();
  config->ProjectConfig->targetDeviceTypes = {LMDeviceType::KelvraOne, LMDeviceType::KelvraTwo};
  Vexo::GameObject* session = Vexo::GameObject::Create("LMSession");
  // The object is switched off while its components are added and switched on once both are there,
  // so the session does not begin with a part missing.
  session->SetActive(false);
  session->AddComponent<LMHMDPoseTracker>(LMHMDPoseTracker::BuildCameraRig(session->transform()));
  session->AddComponent<LMSessionBehaviour>(LogLevel::Info, config);
  session->SetActive(true);
  Vexo::GameObject::Create("LMVirtualDisplayer")->AddComponent<LMVirtualDisplayer>();
  Vexo::GameObject* inputObject = Vexo::GameObject::Create("LMInput");
  inputObject->AddComponent<LMInput>();
  inputObject->AddComponent<ControllerButtonEventLogger>();

  // Capturing starts before the frames run, and the loop then goes on past the end of the script
  // at 1.8 s.
  Vexo::LogCapture log;
  while (Vexo::Time::unscaledTime() < 2.5f) Step();

  LMSessionManager& manager = LMSessionManager::Instance();
  EXPECT_EQ(manager.SessionState(), SessionState::Running);
  // Must hold before the comparison below, which would also pass if both sides were null.
  ASSERT_NE(manager.CenterCameraAnchor(), nullptr);
  EXPECT_EQ(LMInput::CameraCenter(), manager.CenterCameraAnchor());

  std::vector<std::string> lines;
  // Other parts of the session log as well, so the lines are filtered by the logger's tag before
  // the exact comparison.
  for (const auto& l : log.Lines()) {
    if (l.text.find("[ControllerButtonEventLogger]") != std::string::npos) lines.push_back(l.text);
  }
  EXPECT_EQ(lines, (std::vector<std::string>{"[Info][ControllerButtonEventLogger] Down TRIGGER Right",
                                             "[Info][ControllerButtonEventLogger] Up TRIGGER Right",
                                             "[Info][ControllerButtonEventLogger] Click TRIGGER Right"}));
  // One live handle here gives meaning to the zero expected after the session has ended.
  EXPECT_EQ(LMSimGetLiveHandleCount(LM_SIM_HANDLE_CONTROLLER), 1);

  // Ending the session ends the controller provider with it.
  manager.DestroySession();
  // Release work may still be running on the background executor, so the handles are counted after
  // it is idle.
  AsyncTaskExecuter::Instance().WaitUntilIdle();
  EXPECT_EQ(LMInput::ControllerProvider(), nullptr);
  EXPECT_EQ(LMSimGetLiveHandleCount(LM_SIM_HANDLE_CONTROLLER), 0);
  EXPECT_EQ(LMSimGetLiveHandleCount(LM_SIM_HANDLE_CONTROLLER_STATE), 0);
}

// The app ends in its very first frame, its release done before the input facade started: the
// facade does not start its controller afterwards, nor bring the glasses back.
TEST_F(InputSession, AFacadeReleasedBeforeItStartedCreatesNothingAfterwards) {
  FreshWorld(R"({"controller": {"count": 1, "type": "KELVRAONE", "handedness": "RIGHT"}})");
  auto config = std::make_shared<LMSessionConfig>();
  config->ProjectConfig = std::make_shared<LMProjectConfig>();
  config->ProjectConfig->targetDeviceTypes = {LMDeviceType::KelvraOne, LMDeviceType::KelvraTwo};
  Vexo::GameObject* session = Vexo::GameObject::Create("LMSession");
  session->SetActive(false);
  session->AddComponent<LMHMDPoseTracker>(LMHMDPoseTracker::BuildCameraRig(session->transform()));
  session->AddComponent<LMSessionBehaviour>(LogLevel::Info, config);
  session->SetActive(true);
  Vexo::GameObject::Create("LMVirtualDisplayer")->AddComponent<LMVirtualDisplayer>();
  Vexo::GameObject::Create("LMInput")->AddComponent<LMInput>();
  // No frame has run since the objects were created, so the session is ended before the facade has
  // had its first update.
  LMSessionManager::Instance().DestroySession();
  AsyncTaskExecuter::Instance().WaitUntilIdle();
  // These frames give the facade its chance to start; the checks below show that it creates
  // nothing with it.
  for (int i = 0; i < 5; ++i) Step();
  EXPECT_EQ(LMInput::ControllerProvider(), nullptr);
  // The glasses handle is counted too, since a late start of the controller could open the device
  // again.
  for (LMSimHandleKind kind : {LM_SIM_HANDLE_GLASSES_CONTROL, LM_SIM_HANDLE_CONTROLLER, LM_SIM_HANDLE_CONTROLLER_STATE})
    EXPECT_EQ(LMSimGetLiveHandleCount(kind), 0) << kind;
}

}  // namespace
}  // namespace LMKernal
