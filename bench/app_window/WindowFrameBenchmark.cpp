// One whole frame of "HelloMR" (main thread, render thread and the compositor's lens pass, the
// render thread drained inside the timed region) with the glasses' display at the desktop
// window's size (640 x 360 per eye, the window being 1280 x 360), the way the player's --window
// composes it. Target: under 16.7 ms, the display's 60 Hz.
//
// Baseline, measured in the same run: the same frame with the full-size display (1920 x 1080 per
// eye), which the window's composition replaces.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "ExampleScenes.h"
#include "core/AsyncTaskExecuter.h"
#include "core/LMDebugger.h"
#include "core/LMKernalUpdater.h"
#include "device/LMDevice.h"
#include "lm_sim.h"
#include "tracking/LMFrame.h"
#include "vexo/Debug.h"
#include "vexo/Player.h"
#include "vexo/SceneManager.h"
#include "vexo/Time.h"
#include "vexo/graphics/GraphicsDevice.h"

namespace {

constexpr double kDt = 1.0 / 60.0;

void Frame() {
  Vexo::Player::Step();
  LMSimAdvanceTimeNanos(uint64_t(kDt * 1e9));
  if (auto* device = Vexo::GraphicsDevice::Get()) device->Finish();
}

// "HelloMR" on a fresh engine and simulator with this display size per eye, past its start-up.
bool StartScene(int width, int height) {
  Vexo::Debug::SetStderrEnabled(false);
  Vexo::Player::Reset();
  LMKernal::LMKernalUpdater::AllowRecreate();
  LMKernal::LMFrame::ResetForTests();
  LMSimReset();
  const std::string config = R"({"device": {"display": {"width": )" + std::to_string(width) + R"(, "height": )" +
                             std::to_string(height) + "}}}";
  if (LMSimConfigure(config.c_str()) != LM_SUCCESS) return false;
  LMSimSetClockMode(LM_SIM_CLOCK_MANUAL);
  Vexo::Time::SetFixedStep(float(kDt));
  LMKernal::LMDebugger::SetLogLevel(LMKernal::LogLevel::Warning);
  Examples::RegisterScenes();
  Vexo::SceneManager::LoadScene("HelloMR");
  for (int i = 0; i < 120; ++i) {
    Frame();
    LMKernal::AsyncTaskExecuter::Instance().WaitUntilIdle();
  }
  return LMSimGetComposedFrameCount() > 60;
}

void StopScene() {
  Vexo::Player::Reset();
  LMKernal::AsyncTaskExecuter::Instance().WaitUntilIdle();
  LMKernal::LMDevice::Instance().Destroy();
}

double Percentile(std::vector<double> v, double q) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, size_t(q * double(v.size() - 1) + 0.5))];
}

void WholeFrame(benchmark::State& state, int width, int height) {
  if (!StartScene(width, height)) {
    state.SkipWithError("the scene did not start");
    StopScene();
    return;
  }
  std::vector<double> samples;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    Frame();
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.SetIterationTime(s);
    samples.push_back(s);
  }
  state.counters["frame_ms_p50"] = Percentile(samples, 0.5) * 1e3;
  state.counters["frame_ms_p99"] = Percentile(samples, 0.99) * 1e3;
  state.counters["target_ms"] = 1000.0 / 60.0;
  StopScene();
}

void BM_FrameAtWindowSize(benchmark::State& state) { WholeFrame(state, 640, 360); }
void BM_FrameAtFullDisplaySize_Baseline(benchmark::State& state) { WholeFrame(state, 1920, 1080); }

}  // namespace

BENCHMARK(BM_FrameAtWindowSize)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(300);
BENCHMARK(BM_FrameAtFullDisplaySize_Baseline)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(300);

BENCHMARK_MAIN();
