// Engine graphics against a bare EGL/GLES program doing the same work in the same run:
//   frame: ~500 textured triangles with depth test into 1280x720 RGBA8, then async read-back
//   request + poll: main-thread cost of AsyncGPUReadback::Request and one done() poll
//   ReadPixels: synchronous 1280x720 read through Texture2D::ReadPixels vs glReadPixels (target <= 1.1)
//   allocations: heap allocations per steady frame of the render path (main and render thread)
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "AllocationCounter.h"
#include "BareGles.h"
#include "vexo/GameObject.h"
#include "vexo/Player.h"
#include "vexo/Transform.h"
#include "vexo/graphics/AsyncGPUReadback.h"
#include "vexo/graphics/Camera.h"
#include "vexo/graphics/Graphics.h"
#include "vexo/graphics/MeshRenderer.h"
#include "vexo/graphics/RenderTexture.h"
#include "vexo/graphics/Texture2D.h"

using namespace Vexo;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kWidth = 1280, kHeight = 720, kCubes = 42;  // 42 cubes x 12 triangles = 504

struct EngineScene {
  RenderTexture* target = nullptr;
  bool built = false;
};

EngineScene& Scene() {
  static EngineScene scene;
  if (scene.built) return scene;
  scene.built = true;
  scene.target = new RenderTexture(kWidth, kHeight, 24, RenderTextureFormat::ARGB32);
  scene.target->Create();
  GameObject* camObject = GameObject::Create("Camera");
  camObject->transform()->SetPosition(Vector3(0, 0, -12));
  auto* cam = camObject->AddComponent<Camera>();
  cam->SetTargetTexture(scene.target);
  cam->SetClearFlags(CameraClearFlags::SolidColor);
  cam->SetBackgroundColor(Color(0.1f, 0.1f, 0.15f, 1));
  auto* tex = new Texture2D(64, 64, TextureFormat::RGBA32, false);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      bool check = (x / 8 + y / 8) % 2;
      tex->SetPixel(x, y, Color(check ? 1.0f : 0.16f, 0.78f, check ? 0.24f : 1.0f, 1));
    }
  tex->Apply();
  auto* mat = new Material(Shader::Find(Shader::kUnlitTexture));
  mat->SetMainTexture(tex);
  const int side = 7;
  for (int i = 0; i < kCubes; ++i) {
    GameObject* go = GameObject::Create("Cube");
    float x = float(i % side) - side / 2.0f, y = float(i / side) - side / 2.0f;
    go->transform()->SetPosition(Vector3(x * 1.3f, y * 1.3f, 0));
    go->transform()->SetRotation(Quaternion::Euler(0, float(i) * 57.3f, 0));
    go->transform()->SetLocalScale(Vector3(0.8f, 0.8f, 0.8f));
    go->AddComponent<MeshRenderer>(PrimitiveType::Cube, mat);
  }
  for (int i = 0; i < 3; ++i) Player::Step();
  Graphics::WaitForRenderThread();
  return scene;
}

bool BareReady() {
  static bool ok = [] {
    Scene();  // engine first, so its render thread owns the first context
    bool good = BareGles::Init(kWidth, kHeight, kCubes);
    if (!good) std::fprintf(stderr, "bare GLES baseline failed to start\n");
    return good;
  }();
  return ok;
}

double Seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

void WaitDone(const AsyncGPUReadbackRequest& r) {
  while (!r.done()) std::this_thread::yield();
}

// One frame of each per iteration, alternating, so both see the same machine state.
void BM_FrameWithAsyncReadback(benchmark::State& state) {
  EngineScene& scene = Scene();
  if (!BareReady()) {
    state.SkipWithError("no bare GLES context");
    return;
  }
  std::vector<uint8_t> bareOut;
  std::vector<double> engine, bare;
  size_t bytes = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    Player::Step();
    AsyncGPUReadbackRequest r = AsyncGPUReadback::Request(scene.target);
    WaitDone(r);
    bytes += r.GetData().size();
    auto t1 = Clock::now();
    BareGles::DrawFrame(0.0f);
    BareGles::ReadbackAsync(bareOut);
    auto t2 = Clock::now();
    engine.push_back(Seconds(t0, t1));
    bare.push_back(Seconds(t1, t2));
    state.SetIterationTime(Seconds(t0, t1));
  }
  benchmark::DoNotOptimize(bytes);
  double e = Median(engine), b = Median(bare);
  state.counters["engine_fps"] = e > 0 ? 1.0 / e : 0;
  state.counters["bare_fps"] = b > 0 ? 1.0 / b : 0;
  state.counters["engine_ms"] = e * 1e3;
  state.counters["bare_ms"] = b * 1e3;
  state.counters["ratio"] = b > 0 ? e / b : 0;  // target <= 1.2
}
BENCHMARK(BM_FrameWithAsyncReadback)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(600);

// Main-thread cost of asking for a read-back and polling it once; the wait is outside the timing.
void BM_ReadbackRequestAndPoll(benchmark::State& state) {
  EngineScene& scene = Scene();
  std::vector<double> samples;
  for (auto _ : state) {
    auto t0 = Clock::now();
    AsyncGPUReadbackRequest r = AsyncGPUReadback::Request(scene.target);
    bool done = r.done();
    auto t1 = Clock::now();
    benchmark::DoNotOptimize(done);
    // A main thread polls once a frame and otherwise gets on with its work; sleeping here (not
    // spinning) keeps the scheduler seeing it that way.
    while (!r.done()) std::this_thread::sleep_for(std::chrono::microseconds(500));
    samples.push_back(Seconds(t0, t1));
    state.SetIterationTime(Seconds(t0, t1));
  }
  std::vector<double> sorted = samples;
  std::sort(sorted.begin(), sorted.end());
  state.counters["median_ms"] = Median(samples) * 1e3;  // target <= 0.1
  state.counters["p99_ms"] = sorted.empty() ? 0 : sorted[sorted.size() * 99 / 100] * 1e3;
}
BENCHMARK(BM_ReadbackRequestAndPoll)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(400);

void BM_ReadPixels1280x720(benchmark::State& state) {
  EngineScene& scene = Scene();
  if (!BareReady()) {
    state.SkipWithError("no bare GLES context");
    return;
  }
  auto* tex = new Texture2D(kWidth, kHeight, TextureFormat::RGBA32, false);
  RenderTexture::SetActive(scene.target);
  BareGles::DrawFrame(0.0f);
  std::vector<uint8_t> bareOut;
  BareGles::ReadPixels(bareOut);
  tex->ReadPixels(Rect(0, 0, kWidth, kHeight), 0, 0);
  std::vector<double> engine, bare;
  for (auto _ : state) {
    auto t0 = Clock::now();
    tex->ReadPixels(Rect(0, 0, kWidth, kHeight), 0, 0);
    auto t1 = Clock::now();
    BareGles::ReadPixels(bareOut);
    auto t2 = Clock::now();
    engine.push_back(Seconds(t0, t1));
    bare.push_back(Seconds(t1, t2));
    state.SetIterationTime(Seconds(t0, t1));
  }
  RenderTexture::SetActive(nullptr);
  Object::DestroyImmediate(tex);
  double e = Median(engine), b = Median(bare);
  state.counters["engine_ms"] = e * 1e3;
  state.counters["bare_ms"] = b * 1e3;
  state.counters["ratio"] = b > 0 ? e / b : 0;  // target <= 1.1
}
BENCHMARK(BM_ReadPixels1280x720)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1000);

// Frames of the benchmark scene (42 cubes, one camera) after warm-up; the count covers the main
// thread's recording and the render thread's drawing. Target: 0.
void BM_SteadyFrameAllocations(benchmark::State& state) {
  Scene();
  for (int i = 0; i < 20; ++i) Player::Step();
  Graphics::WaitForRenderThread();
  uint64_t frames = 0;
  uint64_t before = BenchSupport::AllocationCount();
  for (auto _ : state) {
    Player::Step();
    ++frames;
  }
  Graphics::WaitForRenderThread();
  uint64_t after = BenchSupport::AllocationCount();
  state.counters["allocs_per_frame"] = frames ? double(after - before) / double(frames) : 0;
}
BENCHMARK(BM_SteadyFrameAllocations)->Unit(benchmark::kMillisecond)->Iterations(500);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  BareGles::Shutdown();
  Player::Shutdown();
  return 0;
}
