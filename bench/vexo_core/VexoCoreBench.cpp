// Per-frame cost of the engine core: behaviour dispatch and heap allocations in steady state.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "vexo/BoxCollider.h"
#include "vexo/GameObject.h"
#include "vexo/Physics.h"
#include "vexo/Player.h"
#include "AllocationCounter.h"
#include "vexo/PlayerLoop.h"
#include "vexo/Time.h"

namespace {

using namespace Vexo;

constexpr int kBehaviours = 1000;

struct Spinner : Behaviour {
  float angle = 0;
  void Update() override { angle += Time::deltaTime() * 90.0f; }
};

// The floor a frame cannot beat: one virtual call per object over a contiguous array.
struct PlainBase {
  virtual ~PlainBase() = default;
  virtual void Update() = 0;
};
// Same arithmetic as Spinner, so the gap between the two figures comes from what the engine's
// frame does around it.
struct PlainSpinner : PlainBase {
  float angle = 0;
  void Update() override { angle += Time::deltaTime() * 90.0f; }
};

void BM_FrameWith1000Updates(benchmark::State& state) {
  Player::Reset();
  Time::SetFixedStep(1.0f / 60.0f);
  for (int i = 0; i < kBehaviours; ++i) GameObject::Create("Spinner")->AddComponent<Spinner>();
  for (int i = 0; i < 10; ++i) Player::Step();  // Start and list building happen here

  using Clock = std::chrono::steady_clock;
  double frameNs = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    Player::Step();
    // Summed by hand because the per-behaviour counter needs the elapsed time inside this
    // function, which the state does not offer.
    frameNs += std::chrono::duration<double, std::nano>(Clock::now() - t0).count();
  }
  const double frames = double(state.iterations());

  std::vector<std::unique_ptr<PlainBase>> plain;
  for (int i = 0; i < kBehaviours; ++i) plain.push_back(std::make_unique<PlainSpinner>());
  std::vector<PlainBase*> raw;
  for (auto& p : plain) raw.push_back(p.get());
  auto t0 = Clock::now();
  const int plainFrames = 2000;
  for (int f = 0; f < plainFrames; ++f) {
    for (PlainBase* p : raw) p->Update();
    // Makes the compiler assume the angles are read, so the updates of successive frames cannot be
    // merged or dropped.
    benchmark::ClobberMemory();
  }
  double plainNs = std::chrono::duration<double, std::nano>(Clock::now() - t0).count();

  // A frame of 30000 ns over 1000 behaviours gives 30 ns, exactly the target.
  state.counters["ns_per_behaviour"] = frameNs / frames / kBehaviours;
  state.counters["baseline_virtual_call_ns"] = plainNs / plainFrames / kBehaviours;
  state.counters["target_ns"] = 30;
  Player::Reset();
}
BENCHMARK(BM_FrameWith1000Updates)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

struct Busy : Behaviour {
  int n = 0;
  RaycastHit hits[4];
  void Update() override {
    // x stays within 0 to 6. OnEndOfFrame raises n as well, so a frame that starts with n = 7 uses
    // x = 0 and leaves n at 9 or more.
    transform()->SetLocalPosition({float(n++ % 7), 0, 0});
    Physics::RaycastNonAlloc(Ray({0, 0, -5}, {0, 0, 1}), hits, 4);
  }
  void LateUpdate() override { (void)transform()->position(); }
  void OnEndOfFrame() override { ++n; }
  // Never finishes: it cycles through three kinds of suspension, so the resume path of each is
  // exercised again and again. At 60 steps a second, 0.05 s is about three frames.
  Coroutine Loop() {
    for (;;) {
      co_yield nullptr;
      co_await WaitForSeconds{0.05f};
      co_await WaitForEndOfFrame{};
    }
  }
};

// A mixed steady-state scene: updates, late updates, end-of-frame callbacks, coroutines,
// repeating calls, raycasts, transform changes and a player-loop system.
void BM_SteadyStateAllocations(benchmark::State& state) {
  Player::Reset();
  Time::SetFixedStep(1.0f / 60.0f);
  for (int i = 0; i < kBehaviours; ++i) {
    GameObject* go = GameObject::Create("Item");
    go->AddComponent<Spinner>();
    // Every tenth item gets the costly extras, 100 of the 1000.
    if (i % 10 == 0) {
      Busy* b = go->AddComponent<Busy>();
      go->AddComponent<BoxCollider>();
      b->StartCoroutine(b->Loop());
      // The callback holds a bare pointer, so b must live as long as the repetition does.
      b->InvokeRepeating([b] { ++b->n; }, 0.0f, 0.1f);
    }
  }
  int ticks = 0;
  int system = PlayerLoop::AddSystem(
      PlayerLoopPhase::Render, 0, [&ticks] { ++ticks; }, "bench");
  // Half a second of simulated time, enough for the 0.05 s waits and 0.1 s repeats to come round
  // several times before counting starts.
  for (int i = 0; i < 30; ++i) Player::Step();

  // The process-wide count is read, so allocations by other threads during the loop are included.
  long long before = (long long)BenchSupport::AllocationCount();
  for (auto _ : state) Player::Step();
  long long allocations = (long long)BenchSupport::AllocationCount() - before;

  state.counters["allocations_per_frame"] = double(allocations) / double(state.iterations());
  // The total shows what the average hides: one allocation in 1000 frames is 0.001 per frame but 1
  // here.
  state.counters["allocations_total"] = double(allocations);
  state.counters["target_per_frame"] = 0;
  // The system's callback refers to the local ticks, so it has to be gone before this function
  // returns.
  PlayerLoop::RemoveSystem(system);
  Player::Reset();
  benchmark::DoNotOptimize(ticks);
}
BENCHMARK(BM_SteadyStateAllocations)->Iterations(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
