// The RGB camera's costs, each beside a baseline measured in the same run:
//  - hand-over: the capture thread's copy of one 1280 x 720 RGB_888 image into a pooled record
//    and its queuing, against a cold memcpy of the same bytes (target ratio <= 1.1, and no heap
//    allocation per image once warm);
//  - upload: the main thread's load of one 1280 x 720 frame into the RGB view's texture, up to
//    the render thread's upload, against a bare glTexSubImage2D of the same bytes on the render
//    thread (target ratio <= 1.2);
//  - latency: engine frames from the simulator's callback to the texture shown, in fixed-step
//    time with the camera at 30 and the engine at 60 frames a second, frames paced at 60 Hz of
//    wall time (target: at most one).
#include <GLES3/gl3.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include "AllocationCounter.h"
#include "camera/CameraProxyFactory.h"
#include "camera/EditorCameraDataProvider.h"
#include "camera/LMRGBCamTexture.h"
#include "camera/LMRgbCamera.h"
#include "core/LMDebugger.h"
#include "core/LMKernalUpdater.h"
#include "lm_sim.h"
#include "vexo/Debug.h"
#include "vexo/Player.h"
#include "vexo/Time.h"
#include "vexo/graphics/Graphics.h"
#include "vexo/graphics/GraphicsDevice.h"
#include "SampleStats.h"

using namespace LMKernal;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kW = 1280, kH = 720;
constexpr size_t kBytes = size_t(kW) * kH * 3;

double Seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

using BenchSupport::Median;

std::vector<uint8_t> Image(uint8_t seed) {
  std::vector<uint8_t> image(kBytes);
  for (size_t i = 0; i < image.size(); ++i) image[i] = uint8_t(i * 31 + seed);
  return image;
}

void Quiet() {
  Vexo::Debug::SetStderrEnabled(false);
  LMDebugger::SetLogLevel(LogLevel::Warning);
}

// A playing proxy on the stand-in source: images come only from the benchmark.
std::shared_ptr<LMRgbCamera> PlayingProxy() {
  auto proxy = std::make_shared<LMRgbCamera>(std::make_shared<EditorCameraDataProvider>());
  proxy->Play();
  return proxy;
}

// Capture-thread hand-over against a memcpy into buffers that rotate like the pool's records
// (the queue keeps five, one is out, one is being filled), so both write cold memory.
void BM_CaptureHandOver1280x720Rgb(benchmark::State& state) {
  Quiet();
  auto proxy = PlayingProxy();
  const std::vector<uint8_t> image = Image(1);
  std::vector<std::vector<uint8_t>> targets(NativeCameraProxy::FRAME_QUEUE_LIMIT + 2, std::vector<uint8_t>(kBytes));
  // Warm: the pool's records get their arrays, the queue fills up.
  for (int i = 0; i < 20; ++i)
    proxy->QueueFrame(image.data(), int(kBytes), uint64_t(i), NativeResolution(kW, kH), CameraImageFormat::RGB_888);
  std::vector<double> ours, base;
  ours.reserve(4096);
  base.reserve(4096);
  size_t next = 0;
  const uint64_t allocsBefore = BenchSupport::ThreadAllocationCount();
  uint64_t images = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    proxy->QueueFrame(image.data(), int(kBytes), images, NativeResolution(kW, kH), CameraImageFormat::RGB_888);
    auto t1 = Clock::now();
    std::memcpy(targets[next].data(), image.data(), kBytes);
    benchmark::ClobberMemory();
    auto t2 = Clock::now();
    next = (next + 1) % targets.size();
    ++images;
    ours.push_back(Seconds(t0, t1));
    base.push_back(Seconds(t1, t2));
    state.SetIterationTime(Seconds(t0, t1));
  }
  const uint64_t allocs = BenchSupport::ThreadAllocationCount() - allocsBefore;
  const double o = Median(ours), b = Median(base);
  state.counters["handover_ms"] = o * 1e3;
  state.counters["memcpy_ms"] = b * 1e3;
  state.counters["ratio"] = b > 0 ? o / b : 0;                                        // target <= 1.1
  state.counters["allocs_per_image"] = images ? double(allocs) / double(images) : 0;  // target 0
  proxy->Release();
}
BENCHMARK(BM_CaptureHandOver1280x720Rgb)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(400);

// Exposes the view's upload step to feed it frames directly.
class UploadProbe : public LMRGBCamTexture {
 public:
  using LMRGBCamTexture::OnRawDataUpdate;
};

// What both upload benchmarks stand on: the RGB view fed frames directly (sized by a first one),
// and a bare texture of its format that the baseline uploads the same bytes into.
struct UploadRig {
  // False (the benchmark skipped) without a graphics device.
  bool Start(benchmark::State& state, uint8_t seed) {
    Quiet();
    Vexo::Player::Reset();
    LMKernalUpdater::AllowRecreate();
    device = Vexo::GraphicsDevice::Get();
    if (!device) {
      state.SkipWithError("no graphics device");
      return false;
    }
    CameraProxyFactory::RegistCameraProxy(LMRgbCamera::ID, PlayingProxy());
    probe = std::make_unique<UploadProbe>();
    image = Image(seed);
    FrameRawData::MakeSafe(image.data(), int(kBytes), 1, frame);
    frame.width = kW;
    frame.height = kH;
    probe->OnRawDataUpdate(frame);  // sizes the texture and buffers
    bareTexture = new Vexo::Texture2D(kW, kH, Vexo::TextureFormat::RGB24, false);
    bareTexture->Apply(false);
    bareName = GLuint(reinterpret_cast<uintptr_t>(bareTexture->GetNativeTexturePtr()));
    Vexo::Graphics::WaitForRenderThread();
    return true;
  }
  ~UploadRig() {
    if (!device) return;
    probe.reset();
    Vexo::Object::DestroyImmediate(bareTexture);
    if (auto p = CameraProxyFactory::GetInstance(LMRgbCamera::ID)) p->Release();
    CameraProxyFactory::RegistCameraProxy(LMRgbCamera::ID, nullptr);
    Vexo::Player::Reset();
  }
  // The baseline: the render thread's glTexSubImage2D of the frame's bytes into the bare texture.
  auto BareUpload() const {
    return [name = bareName, bytes = image.data()] {
      glBindTexture(GL_TEXTURE_2D, name);
      glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, kW, kH, GL_RGB, GL_UNSIGNED_BYTE, bytes);
      glBindTexture(GL_TEXTURE_2D, 0);
    };
  }

  Vexo::GraphicsDevice* device = nullptr;
  std::unique_ptr<UploadProbe> probe;
  std::vector<uint8_t> image;
  FrameRawData frame;
  Vexo::Texture2D* bareTexture = nullptr;
  GLuint bareName = 0;
};

// Main thread's load of one frame into the RGB texture and the render thread's upload of it,
// against the render thread's glTexSubImage2D of the same bytes into a texture of the same
// format. Both wait for the render thread at the end, so both include one round trip.
void BM_UploadIntoRgbTexture1280x720(benchmark::State& state) {
  UploadRig rig;
  if (!rig.Start(state, 2)) return;
  Vexo::GraphicsDevice* device = rig.device;
  UploadProbe* probe = rig.probe.get();
  const FrameRawData& frame = rig.frame;
  std::vector<double> ours, base, main;
  for (auto _ : state) {
    auto t0 = Clock::now();
    probe->OnRawDataUpdate(frame);
    auto tm = Clock::now();
    Vexo::Graphics::WaitForRenderThread();
    auto t1 = Clock::now();
    main.push_back(Seconds(t0, tm));
    device->PostAndWait("bench.glTexSubImage2D", rig.BareUpload());
    auto t2 = Clock::now();
    ours.push_back(Seconds(t0, t1));
    base.push_back(Seconds(t1, t2));
    state.SetIterationTime(Seconds(t0, t1));
  }
  const double o = Median(ours), b = Median(base), m = Median(main);
  state.counters["upload_ms"] = o * 1e3;  // main thread's part and the render thread's upload
  state.counters["main_ms"] = m * 1e3;    // the main thread's part alone
  state.counters["bare_ms"] = b * 1e3;
  state.counters["ratio"] = b > 0 ? o / b : 0;  // target <= 1.1
}
BENCHMARK(BM_UploadIntoRgbTexture1280x720)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(200);

// The same two uploads as the engine issues them frame after frame: the main thread may run one
// upload ahead of the render thread (it waits for the one before the last), so its copies overlap
// the render thread's upload of the previous frame. Per-upload time over a run of each, back to
// back in the same process.
void BM_UploadIntoRgbTexturePipelined(benchmark::State& state) {
  UploadRig rig;
  if (!rig.Start(state, 3)) return;
  Vexo::GraphicsDevice* device = rig.device;
  UploadProbe* probe = rig.probe.get();
  const FrameRawData& frame = rig.frame;
  static std::atomic<int64_t> done{0};
  auto mark = [device](int64_t n) { device->Post("bench.mark", [n] { done.store(n); }); };
  // Polls gently: a spinning main thread would take processor time from the render thread.
  auto waitFor = [](int64_t n) {
    while (done.load() < n) std::this_thread::sleep_for(std::chrono::microseconds(20));
  };
  constexpr int64_t kRun = 30;
  double ours = 0, base = 0;
  int64_t n = done.load();
  for (auto _ : state) {
    auto t0 = Clock::now();
    for (int64_t i = 0; i < kRun; ++i) {
      probe->OnRawDataUpdate(frame);
      mark(++n);
      waitFor(n - 1);
    }
    waitFor(n);
    auto t1 = Clock::now();
    for (int64_t i = 0; i < kRun; ++i) {
      device->Post("bench.glTexSubImage2D", rig.BareUpload());
      mark(++n);
      waitFor(n - 1);
    }
    waitFor(n);
    auto t2 = Clock::now();
    ours += Seconds(t0, t1);
    base += Seconds(t1, t2);
    state.SetIterationTime(Seconds(t0, t1) / double(kRun));
  }
  const double uploads = double(state.iterations()) * double(kRun);
  state.counters["upload_ms"] = uploads > 0 ? ours / uploads * 1e3 : 0;
  state.counters["bare_ms"] = uploads > 0 ? base / uploads * 1e3 : 0;
  state.counters["ratio"] = base > 0 ? ours / base : 0;  // target <= 1.2
}
BENCHMARK(BM_UploadIntoRgbTexturePipelined)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// The simulated camera at 30 images a second of glasses time, the engine at 60 fixed-step frames
// that the glasses clock follows. Before each engine frame the benchmark notes which images the
// capture thread has handed over so far; an image handed over before frame n (during frame n-1)
// must be on the texture in frame n: "frames_to_texture" is shown frame - (n - 1), at most 1.
uint64_t Delivered() {
  LMSimCameraStats stats{};
  LMSimGetCameraStats(&stats);
  return stats.delivered;
}

void BM_CallbackToTextureFrames(benchmark::State& state) {
  Quiet();
  Vexo::Player::Reset();
  LMKernalUpdater::AllowRecreate();
  LMKernalUpdater::Instance();
  LMSimReset();
  LMSimConfigure(R"({"clock": "manual", "camera": {"width": 1280, "height": 720, "fps": 30}})");
  CameraProxyFactory::RegistCameraProxy(LMRgbCamera::ID, nullptr);
  const double dt = 1.0 / 60.0;
  const uint64_t period = 33333333;
  Vexo::Time::SetFixedStep(float(dt));
  auto view = std::make_unique<LMRGBCamTexture>();
  std::vector<int> handedOverBefore;  // per image: the engine frame before which it was seen
  int frame = 0, maxFrames = 0, shown = 0, late = 0;
  uint64_t firstStamp = 0;
  view->OnUpdate += [&](const CameraTextureFrame& f) {
    if (shown++ == 0) firstStamp = f.timeStamp;
    const size_t k = size_t((f.timeStamp - firstStamp + period / 2) / period);
    // Handed over during this very frame: shown at once.
    const int frames = k < handedOverBefore.size() ? frame - (handedOverBefore[k] - 1) : 0;
    maxFrames = std::max(maxFrames, frames);
    late += frames > 1;
  };
  view->Play();
  for (auto _ : state) {
    const auto start = Clock::now();
    LMSimSetTimeNanos(uint64_t(Vexo::Time::unscaledTimeAsDouble() * 1e9));
    ++frame;
    for (uint64_t d = Delivered(); handedOverBefore.size() < d;) handedOverBefore.push_back(frame);
    Vexo::Player::Step();
    // Frames paced like a display at 60 Hz: an empty scene would otherwise outrun the camera's
    // own thread in wall time, which no real frame does.
    std::this_thread::sleep_until(start + std::chrono::microseconds(16667));
  }
  state.counters["shown"] = shown;
  state.counters["max_frames_to_texture"] = maxFrames;  // target <= 1
  state.counters["late"] = late;                        // target 0
  state.counters["proxy_late"] = double(view->NativeCameraProxy()->LateFrameCount());
  state.counters["proxy_dropped"] = double(view->NativeCameraProxy()->DroppedFrameCount());
  state.counters["delivered"] = double(Delivered());
  state.counters["received"] = double(view->NativeCameraProxy()->ReceivedFrameCount());
  view.reset();
  CameraProxyFactory::RegistCameraProxy(LMRgbCamera::ID, nullptr);
  Vexo::Time::SetFixedStep(0);
  Vexo::Player::Reset();
  LMSimReset();
}
BENCHMARK(BM_CallbackToTextureFrames)->Unit(benchmark::kMillisecond)->Iterations(240);

}  // namespace

BENCHMARK_MAIN();
