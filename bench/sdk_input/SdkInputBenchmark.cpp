// The input facade's per-frame step with two connected glasses controllers, their parsers and 20
// registered listeners, buttons held steady: time of the step itself (measured around it inside
// the kernel's post-update) and heap allocations per frame (counted by a replaced operator new).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <new>
#include <vector>

#include "AllocationCounter.h"
#include "base/Delegate.h"
#include "core/LMDebugger.h"
#include "core/LMKernalUpdater.h"
#include "input/LMInput.h"
#include "AllocationCounter.h"
#include "InstructionCount.h"
#include "lm_sim.h"
#include "vexo/GameObject.h"
#include "vexo/Player.h"
#include "vexo/Time.h"

namespace {

using namespace LMKernal;
using Clock = std::chrono::steady_clock;

constexpr float kFrame = 1.0f / 60.0f;

// Begin and End are two subscribers of the same OnPostUpdate event, so one pair of readings spans
// whatever was subscribed between them. This holds only while the event calls its subscribers in
// the order they were added.
struct StepProbe {
  Clock::time_point start;
  long long allocationsAtStart = 0;
  double lastSeconds = 0;
  long long lastAllocations = 0;
  bool counted = false;  // instructions counted (the measured frames only)
  // The instruction count opens last here and closes first in End, so the clock and allocation
  // readings stay out of it. The timed interval does include the two counting calls.
  void Begin() {
    allocationsAtStart = (long long)BenchSupport::AllocationCount();
    start = Clock::now();
    if (counted) BenchSupport::CountBegin();
  }
  void End() {
    if (counted) BenchSupport::CountEnd();
    lastSeconds = std::chrono::duration<double>(Clock::now() - start).count();
    lastAllocations = (long long)BenchSupport::AllocationCount() - allocationsAtStart;
  }
};

void BM_LMInputFrameStep(benchmark::State& state) {
  Vexo::Player::Reset();
  LMKernalUpdater::AllowRecreate();
  Vexo::Time::SetFixedStep(kFrame);
  LMDebugger::SetLogLevel(LogLevel::Warning);
  LMSimReset();
  // Both controllers sit with the finger on the touchpad centre and the click held: every frame
  // raises Pressing, no button changes.
  if (LMSimConfigure(R"({"clock": "manual", "controller": {"count": 2, "type": "KELVRAONE",
        "features": ["POSITION", "ROTATION", "GYRO", "ACCEL", "MAG", "BATTERY", "HAPTIC_VIBRATE"],
        "script": [{"at_s": 0.0, "index": 0, "touch": [0.1, 0.1]}, {"at_s": 0.0, "index": 1, "touch": [0.1, 0.1]},
                   {"at_s": 0.05, "index": 0, "buttons": ["TRIGGER"]}, {"at_s": 0.05, "index": 1, "buttons": ["TRIGGER"]}]}})") !=
      LM_SUCCESS) {
    state.SkipWithError("simulator configuration refused");
    return;
  }

  StepProbe probe;
  LMKernalUpdater::Instance();
  Delegate<> begin(&probe, &StepProbe::Begin);
  Delegate<> end(&probe, &StepProbe::End);
  LMKernalUpdater::OnPostUpdate.Add(begin);  // before the facade subscribes
  Vexo::GameObject* go = Vexo::GameObject::Create("Input");
  LMInput* input = go->AddComponent<LMInput>();
  input->m_OverrideCameraCenter = Vexo::GameObject::Create("Head")->transform();
  LMKernalUpdater::OnPostUpdate.Add(end);

  int pressed = 0, edges = 0;
  // Keeps each action so that the same objects can be handed to RemoveButtonListener at the end.
  // Each slot adds 4 Pressing and 3 x 2 edge listeners, so two slots give 20.
  std::vector<ButtonAction> actions;
  for (int slot = 0; slot < 2; ++slot) {
    ControllerState& s = LMInput::States()[static_cast<size_t>(slot)];
    for (int i = 0; i < 4; ++i) {
      actions.emplace_back([&pressed] { ++pressed; });
      s.AddButtonListener(ButtonEventType::Pressing, ControllerButton::TRIGGER, actions.back());
    }
    for (ButtonEventType e : {ButtonEventType::Down, ButtonEventType::Up, ButtonEventType::Click}) {
      for (ControllerButton b : {ControllerButton::TRIGGER, ControllerButton::APP}) {
        actions.emplace_back([&edges] { ++edges; });
        s.AddButtonListener(e, b, actions.back());
      }
    }
  }

  auto frame = [] {
    Vexo::Player::Step();
    // The clock moves after the step, so a step sees the time set by the frame before it. The
    // float 1/60 rounds to 16666668 ns; three advances make 50000004 ns, just past the scripted
    // press at 0.05 s.
    LMSimAdvanceTimeNanos(static_cast<uint64_t>(std::llround(kFrame * 1e9)));
  };
  for (int i = 0; i < 60; ++i) frame();  // initialisation, state handles, parsers, first pushes
  if (LMInput::GetAvailableControllersCount() != 2 ||
      !LMInput::GetButton(ControllerHandEnum::Right, ControllerButton::TRIGGER)) {
    state.SkipWithError("two controllers with the click held were expected");
    return;
  }

  std::vector<double> samples;
  samples.reserve(1 << 20);
  long long allocations = 0, frames = 0;
  // The press during the warm-up raises edge events, so both counts restart here. In the steady
  // state 2 slots x 4 listeners should give 8 Pressing calls per frame and no edge calls.
  pressed = edges = 0;
  probe.counted = true;
  for (auto _ : state) {
    frame();
    // Only the probed interval is reported; the rest of Player::Step and the simulator's advance
    // stay out of the result.
    state.SetIterationTime(probe.lastSeconds);
    // Never grows past the reserved 1048576 entries. Later frames still count towards the
    // allocation average but no longer affect the median.
    if (samples.size() < samples.capacity()) samples.push_back(probe.lastSeconds);
    allocations += probe.lastAllocations;
    ++frames;
  }

  probe.counted = false;
  BenchSupport::CountReport("input_step");
  std::sort(samples.begin(), samples.end());
  // With an even number of samples this takes the upper of the two middle values: index 2 of 4.
  const double median = samples.empty() ? 0.0 : samples[samples.size() / 2];
  state.counters["step_us_median"] = median * 1e6;
  state.counters["target_us"] = 5.0;
  state.counters["allocs_per_frame"] = frames ? double(allocations) / double(frames) : 0.0;
  state.counters["pressing_calls_per_frame"] = frames ? double(pressed) / double(frames) : 0.0;
  state.counters["edge_calls"] = edges;
  state.counters["listeners"] = double(actions.size());

  // The actions capture locals of this function by reference, so they are taken out before it
  // returns. Every action is tried against every event and button, which includes pairs it was
  // never registered for.
  for (int slot = 0; slot < 2; ++slot) {
    ControllerState& s = LMInput::States()[static_cast<size_t>(slot)];
    for (ButtonEventType e :
         {ButtonEventType::Down, ButtonEventType::Pressing, ButtonEventType::Up, ButtonEventType::Click}) {
      for (ControllerButton b : kAllControllerButtons) {
        for (const ButtonAction& a : actions) s.RemoveButtonListener(e, b, a);
      }
    }
  }
  LMKernalUpdater::OnPostUpdate.Remove(begin);
  LMKernalUpdater::OnPostUpdate.Remove(end);
  Vexo::Player::Reset();
}

// With manual time the 1.0 s minimum is a sum of measured steps, not elapsed time: at 5 us a step
// it takes about 200000 frames.
BENCHMARK(BM_LMInputFrameStep)->UseManualTime()->Unit(benchmark::kMicrosecond)->MinTime(1.0);

}  // namespace

BENCHMARK_MAIN();
