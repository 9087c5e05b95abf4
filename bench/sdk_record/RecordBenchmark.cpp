// Capture on a running session of the simulated glasses.
//
// BM_RecordFrameMainThread: the main thread's share of one recorded 1280 x 720 frame in Blend
// (the frame handed to the context, the rig posed at the image's head pose, the capture camera's
// draw list recorded and posted, the blend texture committed to the real encoder library), with
// heap allocations on the main thread counted (and the same with the codec's functions as
// no-ops, to tell the SDK's share from the library's). The render thread and the encoder's own thread
// are drained between frames, untimed. Target: median at most 500 us, no allocation per frame.
// Beside it, the render thread's time per recorded frame (its processor time from the frame's
// first command to its last: the blend, the capture camera's draws and, with the real library,
// the copy for the encoder). The camera has the default lens distortion, so the virtual layer is
// warped through it; BM_RecordFrameMainThreadPinholeLens is the same with a lens without
// distortion (the single pass), the baseline of the warp's cost.
//
// BM_PhotoJpeg / BM_PhotoPng: a 1280 x 720 photo answered by the image encoder from a finished
// read-back (what its per-frame update does), against a bare encode of the same pixels in the same
// run: BM_BareJpeg, libjpeg-turbo at the same quality (target ratio <= 1.3); BM_BarePng, libpng at
// the encoder's settings (zlib level 1, run-length matching, the Up filter) on one thread, where
// the encoder deflates four bands on the process's processors (target: the photo in at most
// 30 ms). BM_BarePngDefault, libpng at its default level and filters, is kept for reference (what
// photos cost before). BM_PhotoRequestMainThread: the main thread's cost of asking for a photo and
// polling a read-back that is not done (it never waits for it).
#include <benchmark/benchmark.h>
#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>
// jpeglib.h needs FILE and size_t first.
#include <jpeglib.h>

#include "AllocationCounter.h"
#include "InstructionCount.h"
#include "core/AsyncTaskExecuter.h"
#include "core/LMDebugger.h"
#include "core/LMKernalUpdater.h"
#include "core/LMProjectConfig.h"
#include "core/LMSessionConfig.h"
#include "lm_sim.h"
#include "record/FrameCaptureContext.h"
#include "record/ImageEncoder.h"
#include "record/LMRecordBehaviour.h"
#include "record/NativeEncoder.h"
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
#include "vexo/graphics/MeshRenderer.h"
#include "vexo/graphics/RenderTexture.h"
#include "vexo/graphics/Texture2D.h"
#include "vexo/Player.h"
#include "vexo/Time.h"
#include "vexo/Transform.h"

using namespace LMKernal;

namespace {

constexpr int W = 1280, H = 720;
constexpr const char* kSimConfig = R"({"device": {"display": {"width": 64, "height": 48}}, "head": {"type": "still"},
                                       "camera": {"width": 1280, "height": 720, "fps": 30)";
constexpr double kDt = 1.0 / 60.0;

void Drain() {
  if (auto* device = Vexo::GraphicsDevice::Get()) device->Finish();
}

struct RunningSession {
  bool ok = false;
  RunningSession() {
    Vexo::Debug::SetStderrEnabled(false);
    LMSimReset();
    LMSimConfigure((std::string(kSimConfig) + "}}").c_str());
    LMSimSetClockMode(LM_SIM_CLOCK_MANUAL);
    Vexo::Time::SetFixedStep(float(kDt));
    LMDebugger::SetLogLevel(LogLevel::Warning);
    BenchSupport::BuildSessionScene(LogLevel::Warning);
    for (const float x : {-0.3f, 0.3f}) {
      Vexo::GameObject* cube = Vexo::MeshRenderer::CreatePrimitive(Vexo::PrimitiveType::Cube, Vexo::Color(1, 0, 0, 1));
      cube->transform()->SetPosition({x, -0.2f, 1.5f});
      cube->transform()->SetLocalScale({0.25f, 0.25f, 0.25f});
    }
    for (int i = 0; i < 600 && !Ready(); ++i) Step();
    ok = Ready();
  }
  static bool Ready() { return BenchSupport::SessionRunning(); }
  static void Step() {
    Vexo::Player::Step();
    LMSimSetTimeNanos(uint64_t(std::llround(Vexo::Time::timeAsDouble() * 1e9)));
    AsyncTaskExecuter::Instance().WaitUntilIdle();
    Drain();
  }
};

RunningSession& Session() {
  static RunningSession* s = new RunningSession();
  return *s;
}

using BenchSupport::Percentile;

// The codec library's functions as no-ops: what the SDK alone costs and allocates per frame.
namespace NullCodec {
int32_t Create(uint64_t* h) { return *h = 1, 0; }
int32_t Config(uint64_t, const char*) { return 0; }
int32_t Projection(uint64_t, void*) { return 0; }
int32_t Handle(uint64_t) { return 0; }
int32_t Surface(uint64_t, uint64_t, uint64_t) { return 0; }
int32_t Audio(uint64_t, const void*, int32_t, int32_t, int32_t, int32_t, int32_t) { return 0; }
int32_t Volume(uint64_t, int32_t, float) { return 0; }
int32_t AudioOnly(uint64_t, NativeEncoder::NativeAudioCallback) { return 0; }
int32_t Clock(uint64_t, int32_t, uint32_t) { return 0; }
constexpr NativeEncoder::Api kApi{&Create,    &Config, &Projection, &Handle, &Surface, &Audio,  &Volume,
                                  &AudioOnly, &Handle, &Handle,     &Handle, &Clock,   nullptr, nullptr};
}  // namespace NullCodec

void RecordFrames(benchmark::State& state, bool realCodec, bool distortingLens = true) {
  RunningSession& s = Session();
  if (!s.ok) {
    state.SkipWithError("the session did not reach running head tracking");
    return;
  }
  // The blender reads the lens when its session starts.
  const std::string lens =
      distortingLens ? "" : R"(, "distortion": {"model": "RADIAL", "params": [0, 0, 0, 0, 0, 0, 0]})";
  LMSimConfigure((std::string(kSimConfig) + lens + "}}").c_str());
  const std::filesystem::path file = std::filesystem::temp_directory_path() / "lmsdk_bench_record.mp4";
  std::error_code gone;
  std::filesystem::remove(file, gone);  // a recording never replaces a file
  NativeEncoder::SetApi(realCodec ? nullptr : &NullCodec::kApi);
  FrameCaptureContext* context = FrameCaptureContextFactory::Create();
  CameraParameters p(CamMode::VideoMode, BlendMode::Blend);
  p.audioState = AudioState::None;
  context->StartCaptureMode(p);
  // The capture camera's initializer runs in the frames before the recording starts.
  for (int i = 0; i < 10; ++i) RunningSession::Step();
  static_cast<LMRecordBehaviour*>(context->GetBehaviour())->SetOutPutPath(file.string());
  if (!context->StartCapture()) {
    state.SkipWithError("the recording did not start");
    context->Release();
    NativeEncoder::SetApi(nullptr);
    return;
  }
  // A camera image: the frame the RGB camera's provider hands on.
  auto* image = new Vexo::Texture2D(W, H, Vexo::TextureFormat::RGB24, false);
  std::vector<uint8_t> pixels(size_t(W) * H * 3);
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = uint8_t(i * 7);
  image->LoadRawTextureData(pixels);
  image->Apply(false);
  UniversalTextureFrame frame;
  frame.textures.push_back(image);
  uint64_t simTime = LMSimGetTimeNanos();
  std::vector<double> samples, render;
  samples.reserve(1 << 16);
  render.reserve(1 << 16);
  Vexo::GraphicsDevice* device = Vexo::GraphicsDevice::Get();
  auto threadCpu = [] {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
  };
  double renderBegin = 0, renderEnd = 0;
  uint64_t allocations = 0, frames = 0, steadyAllocations = 0;
  constexpr uint64_t kWarmUp = 60;  // buffers grow to size in the first frames
  for (auto _ : state) {
    simTime += uint64_t(1e9 / 30);
    LMSimSetTimeNanos(simTime);
    frame.timeStamp = simTime;
    device->Post("bench.renderBegin", [&] { renderBegin = threadCpu(); });
    const uint64_t a0 = BenchSupport::ThreadAllocationCount();
    const auto t0 = std::chrono::steady_clock::now();
    context->UpdateFrame(frame);
    const auto t1 = std::chrono::steady_clock::now();
    allocations += BenchSupport::ThreadAllocationCount() - a0;
    if (frames >= kWarmUp) steadyAllocations += BenchSupport::ThreadAllocationCount() - a0;
    ++frames;
    const double seconds = std::chrono::duration<double>(t1 - t0).count();
    state.SetIterationTime(seconds);
    if (samples.size() < samples.capacity()) samples.push_back(seconds);
    device->Post("bench.renderEnd", [&] { renderEnd = threadCpu(); });
    Drain();  // the render thread draws and copies the frame for the encoder, untimed
    if (render.size() < render.capacity()) render.push_back(renderEnd - renderBegin);
  }
  const int blended = context->GetBlender()->FrameCount();
  context->Release();
  LMSimConfigure((std::string(kSimConfig) + "}}").c_str());
  NativeEncoder::SetApi(nullptr);
  Vexo::Object::DestroyImmediate(image);
  std::error_code ec;
  std::filesystem::remove(file, ec);
  state.counters["main_us_p50"] = Percentile(samples, 0.5) * 1e6;
  state.counters["main_us_p99"] = Percentile(samples, 0.99) * 1e6;
  state.counters["render_us_p50"] = Percentile(render, 0.5) * 1e6;
  state.counters["render_us_p99"] = Percentile(render, 0.99) * 1e6;
  state.counters["target_us"] = 500;
  state.counters["allocs_per_frame"] = frames ? double(allocations) / double(frames) : 0.0;
  state.counters["allocs_steady"] = double(steadyAllocations);  // after the warm-up frames; target 0
  state.counters["blended_per_frame"] = frames ? double(blended) / double(frames) : 0.0;
}
void BM_RecordFrameMainThread(benchmark::State& state) { RecordFrames(state, true); }
void BM_RecordFrameMainThreadNullCodec(benchmark::State& state) { RecordFrames(state, false); }
void BM_RecordFrameMainThreadPinholeLens(benchmark::State& state) { RecordFrames(state, true, false); }
BENCHMARK(BM_RecordFrameMainThread)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(600);
BENCHMARK(BM_RecordFrameMainThreadNullCodec)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(600);
BENCHMARK(BM_RecordFrameMainThreadPinholeLens)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(600);

// The read-back pixels of a 1280 x 720 blend texture: camera-like bars with some noise.
const std::vector<uint8_t>& Rgba() {
  static const std::vector<uint8_t> pixels = [] {
    std::vector<uint8_t> p(size_t(W) * H * 4);
    uint32_t seed = 12345;
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) {
        seed = seed * 1664525u + 1013904223u;
        uint8_t* q = &p[(size_t(y) * W + x) * 4];
        const int bar = x / 160;
        q[0] = uint8_t((bar & 1 ? 220 : 30) + (seed >> 29));
        q[1] = uint8_t((bar & 2 ? 220 : 30) + ((seed >> 26) & 7));
        q[2] = uint8_t((bar & 4 ? 220 : 30) + ((seed >> 23) & 7));
        q[3] = 255;
      }
    return p;
  }();
  return pixels;
}
const std::vector<uint8_t>& Rgb() {
  static const std::vector<uint8_t> pixels = [] {
    std::vector<uint8_t> p(size_t(W) * H * 3);
    const auto& rgba = Rgba();
    for (size_t i = 0; i < size_t(W) * H; ++i)
      p[i * 3] = rgba[i * 4], p[i * 3 + 1] = rgba[i * 4 + 1], p[i * 3 + 2] = rgba[i * 4 + 2];
    return p;
  }();
  return pixels;
}

class DoneReadback : public ImageEncoder::PendingReadback {
 public:
  bool done() const override { return finished; }
  bool hasError() const override { return false; }
  std::span<const uint8_t> data() const override { return Rgba(); }
  bool finished = true;
};

std::map<std::string, double>& Means() {
  static std::map<std::string, double> m;
  return m;
}

void Photo(benchmark::State& state, PhotoCaptureFileOutputFormat format, const char* name) {
  Vexo::GraphicsDevice::Get();
  bool pending = false;
  ImageEncoder::SetReadbackSource([&](Vexo::Texture*) {
    auto r = std::make_shared<DoneReadback>();
    r->finished = !pending;
    return r;
  });
  auto* rt = new Vexo::RenderTexture(W, H, 24, Vexo::RenderTextureFormat::ARGB32);
  rt->Create();
  ImageEncoder encoder;
  CameraParameters p(CamMode::PhotoMode, BlendMode::Blend);
  encoder.Config(p);
  encoder.Commit(rt, 1);
  size_t bytes = 0;
  CaptureTask task;
  task.Width = W, task.Height = H, task.CaptureFormat = format;
  task.OnReceive = [&](const CaptureTask&, const std::vector<uint8_t>& data) { bytes = data.size(); };
  double total = 0;
  int64_t n = 0;
  // Under valgrind a run takes seconds: the runs that the count leaves out are made here.
  for (int i = 0; BenchSupport::Counting() && i < 5; ++i) {
    encoder.Commit(task);
    BenchSupport::CountBegin();
    encoder.Update();
    BenchSupport::CountEnd();
  }
  for (auto _ : state) {
    encoder.Commit(task);
    const auto t0 = std::chrono::steady_clock::now();
    BenchSupport::CountBegin();
    encoder.Update();
    BenchSupport::CountEnd();
    total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    ++n;
  }
  Means()[name] = total / double(n);
  BenchSupport::CountReport(name);
  state.counters["encode_ms"] = total / double(n) * 1e3;
  state.counters["bytes"] = double(bytes);
  ImageEncoder::SetReadbackSource(nullptr);
  encoder.Release();
  Vexo::Object::DestroyImmediate(rt);
}

void BM_PhotoJpeg(benchmark::State& state) { Photo(state, PhotoCaptureFileOutputFormat::JPG, "photo_jpeg"); }
void BM_PhotoPng(benchmark::State& state) { Photo(state, PhotoCaptureFileOutputFormat::PNG, "photo_png"); }

struct JpegErr {
  jpeg_error_mgr mgr;
  jmp_buf jump;
};

void BM_BareJpeg(benchmark::State& state) {
  const auto& rgb = Rgb();
  unsigned long size = 0;
  double total = 0;
  int64_t n = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    jpeg_compress_struct cinfo;
    jpeg_error_mgr err;
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = W;
    cinfo.image_height = H;
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, ImageEncoder::JPEG_QUALITY, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
      JSAMPROW row = const_cast<JSAMPROW>(rgb.data() + size_t(W) * 3 * (H - 1 - cinfo.next_scanline));
      jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    std::free(buffer);
    total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    ++n;
  }
  Means()["bare_jpeg"] = total / double(n);
  state.counters["encode_ms"] = total / double(n) * 1e3;
  state.counters["bytes"] = double(size);
}

void PngWrite(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}

// libpng on one thread; `fast`: the photo encoder's settings, else libpng's defaults.
void BarePng(benchmark::State& state, bool fast, const char* name) {
  const auto& rgb = Rgb();
  std::vector<uint8_t> out;
  double total = 0;
  int64_t n = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    out.clear();
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(png, &out, PngWrite, nullptr);
    png_set_IHDR(png, info, W, H, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    if (fast) {
      png_set_compression_level(png, 1);
      png_set_compression_strategy(png, Z_RLE);
      png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_UP);
    }
    png_write_info(png, info);
    for (int y = H - 1; y >= 0; --y) png_write_row(png, const_cast<png_bytep>(rgb.data() + size_t(W) * 3 * size_t(y)));
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    ++n;
  }
  Means()[name] = total / double(n);
  state.counters["encode_ms"] = total / double(n) * 1e3;
  state.counters["bytes"] = double(out.size());
}
void BM_BarePng(benchmark::State& state) { BarePng(state, true, "bare_png"); }
void BM_BarePngDefault(benchmark::State& state) { BarePng(state, false, "bare_png_default"); }

// Asking for a photo and polling a read-back still in flight: what the main thread pays.
void BM_PhotoRequestMainThread(benchmark::State& state) {
  Vexo::GraphicsDevice::Get();
  auto* rt = new Vexo::RenderTexture(W, H, 24, Vexo::RenderTextureFormat::ARGB32);
  rt->Create();
  ImageEncoder encoder;
  encoder.Config(CameraParameters(CamMode::PhotoMode, BlendMode::Blend));
  encoder.Commit(rt, 1);
  CaptureTask task;
  task.Width = W, task.Height = H;
  task.OnReceive = [](const CaptureTask&, const std::vector<uint8_t>&) {};
  for (auto _ : state) {
    encoder.Commit(task);  // the engine's asynchronous read-back, just requested
    encoder.Update();      // not done yet: returns at once
    state.PauseTiming();
    encoder.Stop();  // answers the request without bytes
    state.ResumeTiming();
  }
  encoder.Release();
  Drain();
  Vexo::Object::DestroyImmediate(rt);
}

BENCHMARK(BM_PhotoJpeg)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_BareJpeg)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_PhotoPng)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_BarePng)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_BarePngDefault)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_PhotoRequestMainThread)->Unit(benchmark::kMicrosecond)->Iterations(200);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  auto& m = Means();
  auto ratio = [&](const char* a, const char* b, const char* bound) {
    if (!m.count(a) || !m.count(b) || m[b] <= 0) return;
    std::printf("%-12s %8.2f ms  baseline %-16s %8.2f ms  ratio %.2f (%s)\n", a, m[a] * 1e3, b, m[b] * 1e3, m[a] / m[b],
                bound);
  };
  ratio("photo_jpeg", "bare_jpeg", "target <= 1.3");
  ratio("photo_png", "bare_png", "target: photo <= 30 ms");
  ratio("photo_png", "bare_png_default", "for reference");
  return 0;
}
