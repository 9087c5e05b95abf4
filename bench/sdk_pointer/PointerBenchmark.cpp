// One frame of the pointer: LMInputModule::RaycastAll with two laser pointers over a scene of 100
// box colliders and two world canvases of 100 graphics each (one pointer on a canvas button, one
// on a collider), events included. Beside it, in the same run and over the same scene, the
// engine's own queries for the same two rays: Physics::RaycastNonAlloc and each canvas's
// GraphicRaycaster seen from a camera on the ray. Figures: medians in microseconds, the SDK's
// ratio to the engine's, and heap allocations per frame once steady.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <vector>

#include "AllocationCounter.h"
#include "InstructionCount.h"
#include "core/LMDebugger.h"
#include "pointer/CanvasRaycastTarget.h"
#include "pointer/LMInputModule.h"
#include "pointer/LMPointerRaycaster.h"
#include "vexo/BoxCollider.h"
#include "vexo/GameObject.h"
#include "vexo/Physics.h"
#include "vexo/Player.h"
#include "vexo/Time.h"
#include "vexo/graphics/Camera.h"
#include "vexo/ui/Canvas.h"
#include "vexo/ui/EventSystem.h"
#include "vexo/ui/GraphicRaycaster.h"
#include "vexo/ui/Image.h"
#include "vexo/ui/PointerEventData.h"
#include "vexo/ui/RectTransform.h"
#include "SampleStats.h"

namespace {

using namespace LMKernal;
using Clock = std::chrono::steady_clock;
using Vexo::GameObject;
using Vexo::Vector2;
using Vexo::Vector3;

constexpr int kColliders = 100;
constexpr int kGraphicsPerCanvas = 100;

struct Scene {
  std::array<LMPointerRaycaster*, 2> pointers{};
  std::array<Vexo::GraphicRaycaster*, 2> graphicRaycasters{};
  Vexo::Camera* rayCamera = nullptr;
};

// A 10 x 10 grid of images on a 1 x 1 m canvas whose face looks along +z.
Vexo::Canvas* MakeCanvas(Vector3 position, int order) {
  GameObject* go = GameObject::Create("Canvas");
  go->transform()->SetPosition(position);
  auto* canvas = go->AddComponent<Vexo::Canvas>();
  canvas->SetSortingOrder(order);
  go->GetComponent<Vexo::RectTransform>()->SetSizeDelta(Vector2(1, 1));
  go->AddComponent<CanvasRaycastTarget>();
  for (int i = 0; i < kGraphicsPerCanvas; ++i) {
    GameObject* g = GameObject::Create("Graphic");
    g->transform()->SetParent(go->transform(), false);
    g->AddComponent<Vexo::RectTransform>()->SetSizeDelta(Vector2(0.09f, 0.09f));
    g->transform()->SetLocalPosition(Vector3(-0.45f + 0.1f * float(i % 10), -0.45f + 0.1f * float(i / 10), 0));
    g->AddComponent<Vexo::Image>();
  }
  return canvas;
}

Scene BuildScene() {
  Scene s;
  GameObject::Create("EventSystem")->AddComponent<Vexo::EventSystem>();
  for (int i = 0; i < kColliders; ++i) {
    GameObject* go = GameObject::Create("Box");
    go->transform()->SetPosition(
        Vector3(-3.0f + 0.6f * float(i % 10), -3.0f + 0.6f * float(i / 10), 4.0f + 0.1f * float(i % 7)));
    go->transform()->SetLocalScale(Vector3(0.3f, 0.3f, 0.3f));
    go->AddComponent<Vexo::BoxCollider>();
  }
  Vexo::Canvas* near = MakeCanvas(Vector3(-0.6f, 0.6f, 2.0f), 0);
  Vexo::Canvas* far = MakeCanvas(Vector3(-0.6f, 0.6f, 2.5f), 1);
  // One pointer on a graphic of both canvases, one past them onto a box.
  const std::array<Vector3, 2> origins = {Vector3(-0.55f, 0.65f, 0.0f), Vector3(0.6f, 0.6f, 0.0f)};
  for (size_t i = 0; i < 2; ++i) {
    GameObject* go = GameObject::Create("Laser");
    go->transform()->SetPosition(origins[i]);
    s.pointers[i] = go->AddComponent<LMPointerRaycaster>();
  }
  // The engine's raycasters see the canvases from a camera placed on each ray in turn.
  GameObject* camGo = GameObject::Create("RayCamera");
  s.rayCamera = camGo->AddComponent<Vexo::Camera>();
  s.rayCamera->SetEnabled(false);
  size_t k = 0;
  for (Vexo::Canvas* c : {near, far}) {
    auto* gr = c->gameObject()->AddComponent<Vexo::GraphicRaycaster>();
    gr->SetEventCamera(s.rayCamera);
    s.graphicRaycasters[k++] = gr;
  }
  return s;
}

using BenchSupport::Median;

void BM_PointerRaycastAll(benchmark::State& state) {
  Vexo::Player::Reset();
  Vexo::Time::SetFixedStep(1.0f / 60.0f);
  LMDebugger::SetLogLevel(LogLevel::Warning);
  Scene s = BuildScene();
  for (int i = 0; i < 3; ++i) Vexo::Player::Step();  // Start: hover records, depths, module
  LMInputModule* module = LMInputModule::Instance();
  if (!module || LMInputModule::Raycasters().size() != 2 || !s.pointers[0]->HoverEventData()) {
    state.SkipWithError("the two pointers did not register with the module");
    return;
  }
  module->RaycastAll();
  if (!s.pointers[0]->FirstRaycastResult().isValid() || !s.pointers[1]->FirstRaycastResult().isValid()) {
    state.SkipWithError("both pointers should hit something");
    return;
  }
  const double hits0 = double(s.pointers[0]->SortedRaycastResults().size());
  const double hits1 = double(s.pointers[1]->SortedRaycastResults().size());

  std::vector<double> sdk, physics, graphic;
  sdk.reserve(1 << 18);
  long long allocations = 0, frames = 0;
  for (auto _ : state) {
    const uint64_t a0 = BenchSupport::ThreadAllocationCount();
    const auto t0 = Clock::now();
    BenchSupport::CountBegin();
    module->RaycastAll();
    BenchSupport::CountEnd();
    const double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
    allocations += (long long)(BenchSupport::ThreadAllocationCount() - a0);
    ++frames;
    state.SetIterationTime(seconds);
    if (sdk.size() < sdk.capacity()) sdk.push_back(seconds);
  }

  BenchSupport::CountReport("pointer_raycast");
  // The engine's queries for the same two rays, as many times.
  std::array<Vexo::RaycastHit, 64> buffer{};
  Vexo::PointerEventData data(Vexo::EventSystem::current());
  std::vector<Vexo::RaycastResult> results;
  results.reserve(256);
  const long long rounds = std::min<long long>(frames, 1 << 18);
  physics.reserve(size_t(rounds));
  graphic.reserve(size_t(rounds));
  int sink = 0;
  for (long long r = 0; r < rounds; ++r) {
    auto t0 = Clock::now();
    for (LMPointerRaycaster* p : s.pointers) {
      sink += Vexo::Physics::RaycastNonAlloc(Vexo::Ray(p->transform()->position(), p->transform()->forward()),
                                             std::span<Vexo::RaycastHit>(buffer), 20.0f);
    }
    physics.push_back(std::chrono::duration<double>(Clock::now() - t0).count());
    t0 = Clock::now();
    for (LMPointerRaycaster* p : s.pointers) {
      s.rayCamera->transform()->SetPositionAndRotation(p->transform()->position(), p->transform()->rotation());
      data.position = Vector2(float(s.rayCamera->pixelWidth()) * 0.5f, float(s.rayCamera->pixelHeight()) * 0.5f);
      results.clear();
      for (Vexo::GraphicRaycaster* gr : s.graphicRaycasters) gr->Raycast(data, results);
      sink += int(results.size());
    }
    graphic.push_back(std::chrono::duration<double>(Clock::now() - t0).count());
  }
  benchmark::DoNotOptimize(sink);

  const double sdkUs = Median(sdk) * 1e6;
  const double physicsUs = Median(physics) * 1e6;
  const double graphicUs = Median(graphic) * 1e6;
  state.counters["raycastall_us_median"] = sdkUs;
  state.counters["target_us"] = 15.0;
  state.counters["engine_physics_us"] = physicsUs;
  state.counters["engine_graphic_us"] = graphicUs;
  state.counters["ratio_to_engine"] = (physicsUs + graphicUs) > 0 ? sdkUs / (physicsUs + graphicUs) : 0.0;
  state.counters["allocs_per_frame"] = frames ? double(allocations) / double(frames) : 0.0;
  state.counters["hits_pointer0"] = hits0;
  state.counters["hits_pointer1"] = hits1;
  Vexo::Player::Reset();
}

BENCHMARK(BM_PointerRaycastAll)->UseManualTime()->Unit(benchmark::kMicrosecond)->MinTime(1.0);

}  // namespace

BENCHMARK_MAIN();
