// The SDK's main-thread work per frame in a running session on the simulated glasses: the kernel
// loop (frame refresh from the present-time head pose, lost-tracking watch, head pose update of
// the camera rig), the eye texture rotation and the frame submission to the render thread. The
// engine's own rendering is not part of it: the render thread is drained between frames, outside
// the timed region. Heap allocations on the main thread are counted by a replaced operator new.
//
// Baseline, measured in the same run: the glasses library calls that one frame makes, alone
// (present time, pose acquire/read/release, frame handle), so the SDK's own share shows.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "AllocationCounter.h"
#include "InstructionCount.h"
#include "core/AsyncTaskExecuter.h"
#include "core/LMDebugger.h"
#include "core/LMKernalUpdater.h"
#include "core/LMProjectConfig.h"
#include "core/LMSessionConfig.h"
#include "core/NativeInterface.h"
#include "lm_sim.h"
#include "rendering/LMRenderer.h"
#include "rendering/LMVirtualDisplayer.h"
#include "SampleStats.h"
#include "session/LMSessionBehaviour.h"
#include "session/LMSessionManager.h"
#include "SessionScene.h"
#include "tracking/LMFrame.h"
#include "tracking/LMHMDPoseTracker.h"
#include "vexo/Debug.h"
#include "vexo/GameObject.h"
#include "vexo/graphics/GraphicsDevice.h"
#include "vexo/Player.h"
#include "vexo/Time.h"

using namespace LMKernal;

namespace {

constexpr double kDt = 1.0 / 60.0;

// A session scene like the player's, brought up to running head tracking once per process.
struct RunningSession {
  LMHMDPoseTracker* tracker = nullptr;
  LMRenderer* renderer = nullptr;
  bool ok = false;

  RunningSession() {
    Vexo::Debug::SetStderrEnabled(false);
    LMSimReset();
    LMSimConfigure(R"({"device": {"display": {"width": 64, "height": 48}},
                       "head": {"type": "orbit", "radius": 0.5, "height": 1.6, "period_s": 4}})");
    LMSimSetClockMode(LM_SIM_CLOCK_MANUAL);
    Vexo::Time::SetFixedStep(static_cast<float>(kDt));
    LMDebugger::SetLogLevel(LogLevel::Info);

    tracker = BenchSupport::BuildSessionScene(LogLevel::Info);

    for (int i = 0; i < 600 && !Ready(); ++i) {
      Vexo::Player::Step();
      Advance();
      AsyncTaskExecuter::Instance().WaitUntilIdle();
      if (auto* device = Vexo::GraphicsDevice::Get()) device->Finish();
    }
    ok = Ready();
    // Let the start-up settle into steady state before anything is measured.
    for (int i = 0; ok && i < 30; ++i) {
      Vexo::Player::Step();
      Advance();
    }
    Drain();
  }

  bool Ready() {
    renderer = LMSessionManager::Instance().LMRenderer();
    return BenchSupport::SessionRunning();
  }

  static void Advance() { LMSimSetTimeNanos(static_cast<uint64_t>(std::llround(Vexo::Time::timeAsDouble() * 1e9))); }
  static void Drain() {
    if (auto* device = Vexo::GraphicsDevice::Get()) device->Finish();
  }

  // The SDK's main-thread share of one frame, in frame order.
  void Frame() {
    LMKernalUpdater::OnPreUpdate.Invoke();
    LMKernalUpdater::OnUpdate.Invoke();
    LMKernalUpdater::OnPostUpdate.Invoke();
    renderer->Update();
    renderer->SubmitFrame();
  }
};

RunningSession& Session() {
  static RunningSession* session = new RunningSession();
  return *session;
}

using BenchSupport::Percentile;

void BM_SdkMainThreadFrame(benchmark::State& state) {
  RunningSession& s = Session();
  if (!s.ok) {
    state.SkipWithError("the session did not reach running head tracking");
    return;
  }
  uint64_t simTime = LMSimGetTimeNanos();
  const uint64_t dropsBefore = s.renderer->DroppedFrameCount();
  const uint64_t composedBefore = LMSimGetComposedFrameCount();
  std::vector<double> samples;
  samples.reserve(1 << 20);
  uint64_t allocations = 0;
  uint64_t frames = 0;
  for (auto _ : state) {
    simTime += static_cast<uint64_t>(kDt * 1e9);
    LMSimSetTimeNanos(simTime);
    const uint64_t a0 = BenchSupport::ThreadAllocationCount();
    const auto t0 = std::chrono::steady_clock::now();
    BenchSupport::CountBegin();
    s.Frame();
    BenchSupport::CountEnd();
    const auto t1 = std::chrono::steady_clock::now();
    allocations += BenchSupport::ThreadAllocationCount() - a0;
    ++frames;
    const double seconds = std::chrono::duration<double>(t1 - t0).count();
    state.SetIterationTime(seconds);
    if (samples.size() < samples.capacity()) samples.push_back(seconds);
    RunningSession::Drain();  // the engine's render thread composes the frame, untimed
  }
  BenchSupport::CountReport("sdk_frame");
  state.counters["sdk_us_p50"] = Percentile(samples, 0.5) * 1e6;
  state.counters["sdk_us_p99"] = Percentile(samples, 0.99) * 1e6;
  state.counters["target_us"] = 20.0;
  state.counters["allocs_per_frame"] = frames ? double(allocations) / double(frames) : 0.0;
  state.counters["dropped_frames"] = double(s.renderer->DroppedFrameCount() - dropsBefore);
  state.counters["composed_per_frame"] =
      frames ? double(LMSimGetComposedFrameCount() - composedBefore) / double(frames) : 0.0;
}
// A fixed number of frames: the untimed render-thread drain of each frame costs far more wall
// time than the SDK work measured.
BENCHMARK(BM_SdkMainThreadFrame)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(20000);

// The library calls a frame makes, without the SDK around them.
void BM_NativeCallsOfAFrame(benchmark::State& state) {
  RunningSession& s = Session();
  if (!s.ok) {
    state.SkipWithError("the session did not reach running head tracking");
    return;
  }
  NativeInterface* native = LMSessionManager::Instance().NativeAPI().get();
  const uint64_t tracking = native->TrackingHandle();
  LMApiMat4f pose{};
  uint64_t rendering = 0;
  LMRenderingCreate(&rendering);
  LMRenderingStart(rendering);
  uint64_t head = 0;
  LMHeadTrackingCreate(tracking, &head);
  std::vector<double> samples;
  samples.reserve(1 << 20);
  uint64_t allocations = 0;
  uint64_t frames = 0;
  for (auto _ : state) {
    const uint64_t a0 = BenchSupport::ThreadAllocationCount();
    const auto t0 = std::chrono::steady_clock::now();
    uint64_t present = 0;
    LMRenderingGetFramePresentTime(rendering, &present);
    uint64_t poseHandle = 0;
    LMHeadTrackingAcquireTrackingPose(tracking, head, present, &poseHandle);
    LMLostTrackingReason reason = 0;
    LMTrackingPoseGetTrackingReason(tracking, poseHandle, &reason);
    LMTrackingPoseGetPose(tracking, poseHandle, &pose);
    LMTrackingPoseDestroy(tracking, poseHandle);
    uint64_t frame = 0;
    LMFrameCreate(rendering, &frame);
    const auto t1 = std::chrono::steady_clock::now();
    allocations += BenchSupport::ThreadAllocationCount() - a0;
    ++frames;
    LMFrameDestroy(frame);
    const double seconds = std::chrono::duration<double>(t1 - t0).count();
    state.SetIterationTime(seconds);
    if (samples.size() < samples.capacity()) samples.push_back(seconds);
  }
  LMHeadTrackingDestroy(tracking, head);
  LMRenderingDestroy(rendering);
  state.counters["native_us_p50"] = Percentile(samples, 0.5) * 1e6;
  state.counters["allocs_per_frame"] = frames ? double(allocations) / double(frames) : 0.0;
}
BENCHMARK(BM_NativeCallsOfAFrame)->UseManualTime()->Unit(benchmark::kMicrosecond)->MinTime(0.2);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::fflush(stdout);
  // End the session before the process exits, so no SDK, engine or simulator thread is still
  // at work while static objects go away.
  Vexo::Player::Reset();
  AsyncTaskExecuter::Instance().WaitUntilIdle();
  if (auto* device = Vexo::GraphicsDevice::Get()) device->Finish();
  LMSimReset();
  return 0;
}
