#pragma once
// A fresh engine, simulated glasses and build list for each shell test, in fixed-step time with
// the glasses' manual clock following the frames; the scene's session is torn down afterwards.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "ExampleScenes.h"
#include "android/ScopedTerminator.h"
#include "core/AsyncTaskExecuter.h"
#include "core/LMKernalUpdater.h"
#include "device/LMDevice.h"
#include "hands/HandsManager.h"
#include "input/LMInput.h"
#include "tracking/LMFrame.h"
#include "vexo/Player.h"
#include "vexo/SceneManager.h"
#include "vexo/Time.h"
#include "vexo/graphics/GraphicsDevice.h"
#include "support/SimWorld.h"

namespace Examples::testing_support {

class ShellTest : public ::testing::Test {
 protected:
  void TearDown() override {
    LMKernal::LMInput::Hands().ClearHandStates();
    Vexo::Player::Reset();
    LMKernal::AsyncTaskExecuter::Instance().WaitUntilIdle();
    // The renderer's last render-thread events run before the next test resets the simulator.
    if (Vexo::GraphicsDevice::IsRunning()) Vexo::GraphicsDevice::Get()->Finish();
    LMKernal::LMDevice::Instance().Destroy();
  }

  // Simulator configuration (JSON), frame length, then the scene loaded and its first frame run.
  void Start(const std::string& simConfigJson, float frameSeconds, const std::string& scene = "HelloMR") {
    m_Dt = frameSeconds;
    TestSupport::ResetSimWorld(simConfigJson, frameSeconds);
    if (HasFatalFailure()) return;
    LMKernal::LMFrame::ResetForTests();
    RegisterScenes();
    for (const auto& [name, build] : m_ExtraScenes) Vexo::SceneManager::AddToBuild(name, build);
    ResetSceneReport();
    m_Loads.clear();
    Vexo::SceneManager::AddSceneLoadedListener([this](Vexo::Scene s) {
      m_Loads.push_back({s.name(), Vexo::Time::unscaledTime()});
    });
    Vexo::SceneManager::LoadScene(scene);
    Frame();
  }

  void Frame() {
    TestSupport::StepSimFrame(m_Dt);
    LMKernal::AsyncTaskExecuter::Instance().WaitUntilIdle();
  }
  // Runs frames until the engine's clock reaches `seconds`.
  void RunUntil(float seconds) {
    while (Vexo::Time::unscaledTime() < seconds - m_Dt * 0.5f) Frame();
  }
  std::string ActiveScene() const { return Vexo::SceneManager::GetActiveScene().name(); }

  struct Load {
    std::string scene;
    float at;
  };
  std::vector<Load> m_Loads;
  // Scenes of the test itself, added to the build list beside the examples at each Start.
  std::vector<std::pair<std::string, Vexo::SceneManager::Builder>> m_ExtraScenes;
  float m_Dt = 0.05f;
  Android::ScopedTerminator m_Terminator;
};

// A controller script: one KELVRAONE controller in the right hand with these events.
inline std::string ControllerScript(const std::string& events) {
  return R"({"controller": {"count": 1, "type": "KELVRAONE", "handedness": "RIGHT", "script": [)" + events + "]}}";
}

// A click of a touchpad area: finger down at `at`, pressed shortly after, released, lifted.
inline std::string TouchClick(double at, double y) {
  auto t = [](double s) { return std::to_string(s); };
  return R"({"at_s": )" + t(at) + R"(, "touch": [0, )" + t(y) + R"(]}, {"at_s": )" + t(at + 0.01) +
         R"(, "buttons": ["TRIGGER"]}, {"at_s": )" + t(at + 0.05) + R"(, "buttons": []}, {"at_s": )" + t(at + 0.07) +
         R"(, "touch": null})";
}
inline std::string HomeClick(double at) { return TouchClick(at, -0.8); }
inline std::string AppClick(double at) { return TouchClick(at, 0.7); }

}  // namespace Examples::testing_support
