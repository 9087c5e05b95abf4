// UI hot paths: moving a pointer's enter target through a deep hierarchy (must not allocate) and
// testing a screen point against every rectangle of a full canvas.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include "vexo/GameObject.h"
#include "vexo/graphics/Camera.h"
#include "vexo/graphics/RenderTexture.h"
#include "vexo/ui/BaseInputModule.h"
#include "vexo/ui/Canvas.h"
#include "AllocationCounter.h"
#include "vexo/ui/EventInterfaces.h"
#include "vexo/ui/Image.h"
#include "vexo/ui/PointerEventData.h"
#include "vexo/ui/RectTransform.h"
#include "vexo/ui/RectTransformUtility.h"

namespace {

using namespace Vexo;

class HoverCounter : public Behaviour, public IPointerEnterHandler, public IPointerExitHandler {
 public:
  void OnPointerEnter(PointerEventData&) override { ++enters; }
  void OnPointerExit(PointerEventData&) override { ++exits; }
  long enters = 0;
  long exits = 0;
};

GameObject* Chain(Transform* parent, int depth, const char* name) {
  GameObject* last = nullptr;
  for (int i = 0; i < depth; ++i) {
    GameObject* go = GameObject::Create(name);
    go->AddComponent<HoverCounter>();
    go->transform()->SetParent(parent, false);
    parent = go->transform();
    last = go;
  }
  return last;
}

// Two 10-deep branches under one root: every change exits 10 objects and enters 10.
void BM_EnterExitChange10Deep(benchmark::State& state) {
  GameObject* root = GameObject::Create("root");
  root->AddComponent<HoverCounter>();
  GameObject* leafA = Chain(root->transform(), 10, "a");
  GameObject* leafB = Chain(root->transform(), 10, "b");
  PointerEventData data;
  BaseInputModule::HandlePointerExitAndEnter(data, leafA);
  bool toB = true;
  // Warm up both directions so the hovered list has reached its size.
  for (int i = 0; i < 4; ++i) {
    BaseInputModule::HandlePointerExitAndEnter(data, toB ? leafB : leafA);
    toB = !toB;
  }
  const long before = (long)BenchSupport::AllocationCount();
  long changes = 0;
  for (auto _ : state) {
    BaseInputModule::HandlePointerExitAndEnter(data, toB ? leafB : leafA);
    toB = !toB;
    ++changes;
  }
  const long allocations = (long)BenchSupport::AllocationCount() - before;
  state.counters["allocs_per_change"] = changes ? double(allocations) / double(changes) : 0.0;
  state.counters["target_us"] = 2.0;
  Object::DestroyImmediate(root);
}
BENCHMARK(BM_EnterExitChange10Deep)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

// One screen point against every rectangle of a canvas of 200 graphics, as a pointer does each
// frame: the camera's ray is rebuilt per test, as callers pass only the camera.
void BM_PointInRectangle200(benchmark::State& state) {
  auto* target = new RenderTexture(1280, 720, 24);
  GameObject* camObject = GameObject::Create("camera");
  Camera* cam = camObject->AddComponent<Camera>();
  cam->SetTargetTexture(target);
  cam->SetEnabled(false);
  GameObject* canvasObject = GameObject::Create("canvas");
  canvasObject->transform()->SetPosition(Vector3(0, 0, 10));
  canvasObject->transform()->SetRotation(Quaternion::Euler(10, 20, 0));
  canvasObject->AddComponent<Canvas>();
  canvasObject->GetComponent<RectTransform>()->SetSizeDelta(Vector2(20, 10));
  std::vector<const RectTransform*> rects;
  for (int i = 0; i < 200; ++i) {
    GameObject* go = GameObject::Create("cell");
    go->transform()->SetParent(canvasObject->transform(), false);
    auto* rt = go->AddComponent<RectTransform>();
    rt->SetSizeDelta(Vector2(0.9f, 0.9f));
    rt->SetAnchoredPosition(Vector2(float(i % 20) - 10.0f, float(i / 20) - 5.0f));
    go->AddComponent<Image>();
    rects.push_back(rt);
  }
  const Vector2 point(640, 360);
  int hits = 0;
  for (auto _ : state) {
    hits = 0;
    for (const RectTransform* rt : rects) hits += RectTransformUtility::RectangleContainsScreenPoint(rt, point, cam);
    benchmark::DoNotOptimize(hits);
  }
  state.counters["hits"] = hits;
  state.counters["graphics"] = double(rects.size());
  state.counters["target_us"] = 20.0;
  Object::DestroyImmediate(canvasObject);
  Object::DestroyImmediate(camObject);
  Object::DestroyImmediate(target);
}
BENCHMARK(BM_PointInRectangle200)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
