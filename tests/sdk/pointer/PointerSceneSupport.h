#pragma once
// An example scene on the simulated glasses, in fixed-step time with the glasses' manual clock
// following the engine frames, and what a test reads back: the scene's interaction log lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "android/ScopedTerminator.h"
#include "core/AsyncTaskExecuter.h"
#include "device/LMDevice.h"
#include "ExampleScenes.h"
#include "session/LMSessionManager.h"
#include "support/SimWorld.h"
#include "vexo/Debug.h"
#include "vexo/Player.h"
#include "vexo/Time.h"

namespace PointerTesting {

inline constexpr double kFrameSeconds = 0.05;

class PointerSceneTest : public ::testing::Test {
 protected:
  // Applies the simulator configuration (the clock made manual) and builds the scene.
  void StartScene(const std::string& simConfigJson, void (*build)()) {
    TestSupport::ResetSimWorld(simConfigJson, static_cast<float>(kFrameSeconds));
    if (HasFatalFailure()) return;
    Examples::ResetSceneReport();
    build();
  }
  void TearDown() override {
    Vexo::Player::Reset();
    LMKernal::AsyncTaskExecuter::Instance().WaitUntilIdle();
    LMKernal::LMDevice::Instance().Destroy();
    Examples::ResetSceneReport();
  }

  // One frame at glasses time = engine time, then the worker catches up.
  void Frame() {
    TestSupport::StepSimFrame(kFrameSeconds);
    LMKernal::AsyncTaskExecuter::Instance().WaitUntilIdle();
  }
  void RunUntil(double seconds) {
    while (Vexo::Time::unscaledTimeAsDouble() < seconds - 1e-9) Frame();
  }

  // The scene's "[InteractionExample] ..." lines, without the level prefix.
  std::vector<std::string> InteractionLines() const {
    std::vector<std::string> out;
    const std::string tag = "[InteractionExample] ";
    for (const auto& line : log.Lines()) {
      const size_t at = line.text.find(tag);
      if (at != std::string::npos) out.push_back(line.text.substr(at + tag.size()));
    }
    return out;
  }
  std::vector<std::string> LinesAbout(const std::string& object) const {
    std::vector<std::string> out;
    for (const std::string& l : InteractionLines()) {
      if (l.find(" " + object + " ") != std::string::npos) out.push_back(l);
    }
    return out;
  }

  Vexo::LogCapture log;
  Android::ScopedTerminator terminator;
};

}  // namespace PointerTesting
