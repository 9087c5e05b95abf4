// Time from CreateSession (the session component's creation) to the state Running, with the
// graphics device already started, on the simulated glasses. Each iteration builds a fresh
// scene; the figure is the median over the iterations, against the 100 ms target.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <memory>
#include <vector>

#include "InstructionCount.h"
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

using namespace LMKernal;

namespace {

std::shared_ptr<LMSessionConfig> Config() {
  auto config = std::make_shared<LMSessionConfig>();
  config->ProjectConfig = std::make_shared<LMProjectConfig>();
  config->ProjectConfig->targetDeviceTypes = {LMKernal::LMDeviceType::KelvraOne, LMKernal::LMDeviceType::KelvraTwo};
  return config;
}

void BuildScene() {
  Vexo::GameObject::Create("LMVirtualDisplayer")->AddComponent<LMVirtualDisplayer>();
  Vexo::GameObject* go = Vexo::GameObject::Create("LMSession");
  go->AddComponent<LMHMDPoseTracker>(LMHMDPoseTracker::BuildCameraRig(go->transform()));
  go->AddComponent<LMSessionBehaviour>(LogLevel::Warning, Config());
}

bool IsRunning() { return LMSessionManager::Instance().SessionState() == SessionState::Running; }

void FreshWorld() {
  Vexo::Player::Reset();
  AsyncTaskExecuter::Instance().WaitUntilIdle();
  LMDevice::Instance().Destroy();
  LMKernalUpdater::AllowRecreate();
  LMSimReset();
}

// Runs one session up to the running renderer, so the graphics device and the compositor's GL
// objects exist before anything is timed.
void WarmUp() {
  FreshWorld();
  BuildScene();
  for (int i = 0; i < 600; ++i) {
    LMRenderer* r = LMSessionManager::Instance().LMRenderer();
    if (IsRunning() && r && r->CurrentState() == LMRenderer::RendererState::Running) break;
    Vexo::Player::Step();
  }
}

void BM_CreateSessionToRunning(benchmark::State& state) {
  Vexo::Debug::SetStderrEnabled(false);
  Android::ScopedTerminator terminator;  // a stray kill must not end the benchmark
  WarmUp();
  std::vector<double> ms;
  for (auto _ : state) {
    state.PauseTiming();
    FreshWorld();
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    // Instructions are counted for the main thread's part of the start, CreateSession (the
    // frames after it wait for other threads, as many as their timing makes them).
    BenchSupport::CountBegin();
    BuildScene();  // CreateSession runs here
    BenchSupport::CountEnd();
    BenchSupport::CountReport("session_start", false);  // each run on its own: the median is taken
    int frames = 0;
    while (!IsRunning() && frames < 1000) {
      Vexo::Player::Step();
      ++frames;
      // The switch to Running happens on the SDK worker: give it the CPU between frames as the
      // real frame pacing would.
      if (!IsRunning()) std::this_thread::yield();
    }
    const auto end = std::chrono::steady_clock::now();
    if (!IsRunning()) {
      state.SkipWithError("the session never reached Running");
      break;
    }
    ms.push_back(std::chrono::duration<double, std::milli>(end - start).count());
  }
  BenchSupport::CountReport("session_start");
  FreshWorld();
  Vexo::Debug::SetStderrEnabled(true);
  if (ms.empty()) return;
  std::sort(ms.begin(), ms.end());
  state.counters["median_ms"] = ms[ms.size() / 2];
  state.counters["max_ms"] = ms.back();
  state.counters["target_ms"] = 100.0;
}
BENCHMARK(BM_CreateSessionToRunning)->Unit(benchmark::kMillisecond)->Iterations(30);

}  // namespace

BENCHMARK_MAIN();
