#pragma once
// A session scene on the simulated glasses, for the session tests and benchmarks: the session
// object (pose tracker with its camera rig, then the session component), the phone's virtual
// display, and frame stepping that lets the SDK worker catch up between frames.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include "android/Process.h"
#include "android/ScopedTerminator.h"
#include "core/AsyncTaskExecuter.h"
#include "core/LMDebugger.h"
#include "core/LMKernalUpdater.h"
#include "core/LMProjectConfig.h"
#include "core/LMSessionConfig.h"
#include "device/LMDevice.h"
#include "lm_sim.h"
#include "rendering/LMRenderer.h"
#include "rendering/LMVirtualDisplayer.h"
#include "session/LMSessionBehaviour.h"
#include "session/LMSessionManager.h"
#include "tracking/LMHMDPoseTracker.h"
#include "vexo/Debug.h"
#include "vexo/GameObject.h"
#include "vexo/graphics/Camera.h"
#include "vexo/Player.h"

namespace SessionTesting {

inline std::shared_ptr<LMKernal::LMSessionConfig> MakeConfig(std::initializer_list<LMKernal::LMDeviceType> targets = {
                                                                 LMKernal::LMDeviceType::KelvraOne,
                                                                 LMKernal::LMDeviceType::KelvraTwo}) {
  auto config = std::make_shared<LMKernal::LMSessionConfig>();
  config->ProjectConfig = std::make_shared<LMKernal::LMProjectConfig>();
  config->ProjectConfig->targetDeviceTypes = targets;
  return config;
}

// The session object; `withTracker` false leaves out the pose tracker.
inline Vexo::GameObject* MakeSessionObject(std::shared_ptr<LMKernal::LMSessionConfig> config, bool withTracker = true,
                                           const char* name = "LMSession") {
  Vexo::GameObject* go = Vexo::GameObject::Create(name);
  if (withTracker) {
    auto rig = LMKernal::LMHMDPoseTracker::BuildCameraRig(go->transform());
    go->AddComponent<LMKernal::LMHMDPoseTracker>(rig);
  }
  go->AddComponent<LMKernal::LMSessionBehaviour>(LMKernal::LogLevel::Info, std::move(config));
  return go;
}

inline Vexo::GameObject* MakeVirtualDisplay() {
  Vexo::GameObject* go = Vexo::GameObject::Create("LMVirtualDisplayer");
  go->AddComponent<LMKernal::LMVirtualDisplayer>();
  return go;
}

// One frame, then the worker's queue drained.
inline void StepFrame() {
  Vexo::Player::Step();
  LMKernal::AsyncTaskExecuter::Instance().WaitUntilIdle();
}

// Steps frames until `done`: the glasses run on the real clock here and the SDK answers on its own
// threads, so how many frames that takes depends on the machine. The bound is for a hang only.
inline bool StepUntil(const std::function<bool()>& done,
                      std::chrono::steady_clock::duration bound = std::chrono::seconds(60)) {
  const auto deadline = std::chrono::steady_clock::now() + bound;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return done();
    StepFrame();
  }
  return true;
}

inline bool IsRunning() {
  return LMKernal::LMSessionManager::Instance().SessionState() == LMKernal::SessionState::Running;
}

// Running, and the eye renderer has started on the render thread.
inline bool IsRunningAndRendering() {
  LMKernal::LMSessionManager& m = LMKernal::LMSessionManager::Instance();
  return IsRunning() && m.LMRenderer() != nullptr &&
         m.LMRenderer()->CurrentState() == LMKernal::LMRenderer::RendererState::Running;
}

class SessionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Vexo::Player::Reset();
    LMKernal::LMKernalUpdater::AllowRecreate();
    LMSimReset();
    m_SavedLevel = LMKernal::LMDebugger::logLevel();
    LMKernal::LMDebugger::SetLogLevel(LMKernal::LogLevel::Info);
  }
  void TearDown() override {
    Vexo::Player::Reset();  // destroys the session object, hence the session
    LMKernal::AsyncTaskExecuter::Instance().WaitUntilIdle();
    LMKernal::LMDevice::Instance().Destroy();
    LMKernal::LMDebugger::SetLogLevel(m_SavedLevel);
  }

  LMKernal::LogLevel m_SavedLevel = LMKernal::LogLevel::Warning;

  LMKernal::LMSessionManager& manager = LMKernal::LMSessionManager::Instance();
  Android::ScopedTerminator terminator;
};

// Runs `body` in a child process (the session error it provokes stays with its process for
// good); `body` returns an empty text on success, else what went wrong.
#define SESSION_ISOLATED(body)                                                    \
  do {                                                                            \
    GTEST_FLAG_SET(death_test_style, "threadsafe");                               \
    EXPECT_EXIT(                                                                  \
        {                                                                         \
          std::string failure = (body)();                                         \
          if (!failure.empty()) fprintf(stderr, "FAILED: %s\n", failure.c_str()); \
          fflush(stderr);                                                         \
          std::_Exit(failure.empty() ? 0 : 1);                                    \
        },                                                                        \
        ::testing::ExitedWithCode(0), "");                                        \
  } while (0)

}  // namespace SessionTesting
