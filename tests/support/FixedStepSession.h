#pragma once
// A glasses session on the simulated glasses, driven frame by frame in fixed-step time: the
// session object with its tracker and camera rig, the phone display, and helpers to step frames
// while the simulator's manual clock follows the engine's time.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include "base/ConversionUtility.h"
#include "base/NativeApiRecords.h"
#include "core/AsyncTaskExecuter.h"
#include "core/LMDebugger.h"
#include "core/LMKernalUpdater.h"
#include "core/LMProjectConfig.h"
#include "core/LMSessionConfig.h"
#include "lm_sim.h"
#include "rendering/LMRenderer.h"
#include "rendering/LMVirtualDisplayer.h"
#include "session/LMSessionBehaviour.h"
#include "session/LMSessionManager.h"
#include "tracking/LMFrame.h"
#include "tracking/LMHMDPoseTracker.h"
#include "vexo/GameObject.h"
#include "vexo/graphics/GraphicsDevice.h"
#include "vexo/Player.h"
#include "vexo/Time.h"

namespace LMKernal::Testing {

class FixedStepSession : public ::testing::Test {
 protected:
  static constexpr float kDt = 1.0f / 60.0f;

  // Small eye displays keep the eye rendering cheap; the rest is the simulator's default glasses.
  static std::string SimJson(const std::string& extra = "") {
    std::string json = R"({"device": {"display": {"width": 64, "height": 48}})";
    if (!extra.empty()) json += ", " + extra;
    return json + "}";
  }

  void SetUp() override {
    Vexo::Player::Reset();
    LMSimReset();
    ASSERT_EQ(LMSimConfigure(SimJson(SimExtra()).c_str()), LM_SUCCESS) << LastSimError();
    ASSERT_EQ(LMSimSetClockMode(LM_SIM_CLOCK_MANUAL), LM_SUCCESS);
    Vexo::Time::SetFixedStep(kDt);
    LMDebugger::SetLogLevel(LogLevel::Info);
    LMKernalUpdater::AllowRecreate();
    LMFrame::ResetForTests();
  }

  void TearDown() override {
    Vexo::Player::Reset();
    AsyncTaskExecuter::Instance().WaitUntilIdle();
    if (auto* device = Vexo::GraphicsDevice::Get()) device->Finish();
    Vexo::Time::SetFixedStep(0);
    LMSimReset();
  }

  // Extra top-level keys of the simulator configuration for a test.
  virtual std::string SimExtra() const { return ""; }

  static std::string LastSimError() {
    char buffer[512] = {};
    LMSimGetLastError(buffer, sizeof(buffer));
    return buffer;
  }

  // `edit` changes the session configuration before the session component reads it.
  void BuildScene(bool useMultiThread = false, TrackingType mode = TrackingType::Tracking6Dof,
                  const std::function<void(LMSessionConfig&)>& edit = {}) {
    Vexo::GameObject* display = Vexo::GameObject::Create("LMVirtualDisplayer");
    displayer = display->AddComponent<LMVirtualDisplayer>();
    config = std::make_shared<LMSessionConfig>();
    config->SetUseMultiThread(useMultiThread);
    config->ProjectConfig = std::make_shared<LMProjectConfig>();
    config->ProjectConfig->targetDeviceTypes = {LMDeviceType::KelvraOne, LMDeviceType::KelvraTwo};
    if (edit) edit(*config);
    session = Vexo::GameObject::Create("LMSession");
    const LMHMDPoseTracker::CameraRig rig = LMHMDPoseTracker::BuildCameraRig(session->transform());
    tracker = session->AddComponent<LMHMDPoseTracker>(rig);
    tracker->SetTrackingMode(mode);
    behaviour = session->AddComponent<LMSessionBehaviour>(LogLevel::Info, config);
  }

  // One frame; the simulator's clock then stands at the engine's time of the next frame.
  void Step() {
    Vexo::Player::Step();
    LMSimSetTimeNanos(static_cast<uint64_t>(std::llround(Vexo::Time::timeAsDouble() * 1e9)));
  }

  // One frame, then the worker and the render thread have caught up with it.
  void StepAndSettle() {
    Step();
    Settle();
  }

  static void Settle() {
    AsyncTaskExecuter::Instance().WaitUntilIdle();
    if (auto* device = Vexo::GraphicsDevice::Get()) device->Finish();
  }

  bool StepUntil(const std::function<bool()>& done, int maxFrames = 300) {
    for (int i = 0; i < maxFrames; ++i) {
      if (done()) return true;
      StepAndSettle();
    }
    return done();
  }

  LMRenderer* Renderer() const { return LMSessionManager::Instance().LMRenderer(); }

  // Runs until the session, the renderer and head tracking are all up.
  bool RunUntilTracking(int maxFrames = 300) {
    return StepUntil(
        [this] {
          LMRenderer* r = Renderer();
          return LMFrame::SessionStatus() == SessionState::Running && r != nullptr &&
                 r->CurrentState() == LMRenderer::RendererState::Running &&
                 LMFrame::LostTrackingReason() == LostTrackingReason::NONE && LMFrame::CurrentPoseTimeStamp() != 0;
        },
        maxFrames);
  }

  static Vexo::Pose TruthPose(uint64_t timeNanos) {
    LMApiMat4f m{};
    EXPECT_EQ(LMSimGetHeadTruthPose(timeNanos, LM_SIM_POSE_TRACKED, &m), LM_SUCCESS);
    Vexo::Pose pose;
    ConversionUtility::ApiPoseToVexoPose(FromApi(m), pose);
    return pose;
  }

  Vexo::GameObject* session = nullptr;
  LMVirtualDisplayer* displayer = nullptr;
  LMHMDPoseTracker* tracker = nullptr;
  LMSessionBehaviour* behaviour = nullptr;
  std::shared_ptr<LMSessionConfig> config;
};

}  // namespace LMKernal::Testing
