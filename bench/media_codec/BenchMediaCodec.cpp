// The encoder library against baselines measured in the same run:
//   copy: render-thread cost of copying a 1280x720 texture for the encoder (a read into a pixel
//         buffer, and the mapping of an earlier frame's) vs a bare asynchronous read-back of it on
//         the render thread: read into a pixel buffer, fence, wait, map, copy out (target <= 1.1);
//         a bare synchronous glReadPixels beside it for reference; and the main thread's cost of
//         HWEncoderUpdateSurface (<= 20 us, no heap allocation)
//   realtime: 1280x720 at 30 fps with the microphone, the library's threads on the CPUs the
//         program was started on (taskset): no frame dropped
//   throughput: frames per second the library encodes on those CPUs vs the ffmpeg command line
//         encoding the same frames with the same x264 settings, on the same CPUs (target >= 0.9)
#include <benchmark/benchmark.h>
#include <GLES3/gl3.h>
#include <pthread.h>
#include <sched.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "AllocationCounter.h"
#include "android/AudioRecord.h"
#include "android/PermissionManager.h"
#include "media_codec.h"
#include "vexo/Debug.h"
#include "vexo/GameObject.h"
#include "vexo/Player.h"
#include "vexo/Transform.h"
#include "vexo/graphics/Camera.h"
#include "vexo/graphics/Graphics.h"
#include "vexo/graphics/Material.h"
#include "vexo/graphics/MeshRenderer.h"
#include "vexo/graphics/NativePlugins.h"
#include "vexo/graphics/RenderTexture.h"
#include "vexo/graphics/Shader.h"

using namespace Vexo;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kWidth = 1280, kHeight = 720, kFps = 30;
const char* kX264 = "-preset veryfast -tune zerolatency -x264-params scenecut=0 -g 30 -keyint_min 30 -bf 0";

double Seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }
double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

struct Scene {
  RenderTexture* target = nullptr;
  Camera* camera = nullptr;
  Transform* cube = nullptr;
  int frame = 0;
  uint64_t Texture() const { return uint64_t(reinterpret_cast<uintptr_t>(target->GetNativeTexturePtr())); }
  void Step() {
    float t = float(frame % 90) / 90.0f;
    camera->SetBackgroundColor(Color(0.1f, t, 1.0f - t, 1));
    cube->SetPosition(Vector3(-2.0f + 4.0f * t, std::sin(t * 6.28f), 0));
    cube->SetRotation(Quaternion::Euler(t * 360.0f, t * 180.0f, 0));
    ++frame;
    Player::Step();
  }
};

Scene& TheScene() {
  static Scene s;
  if (s.target) return s;
  NativePlugins::LoadLinked(reinterpret_cast<const void*>(&HWEncoderCreate));
  Android::PermissionManager::RequestPermission(Android::PermissionManager::RECORD_AUDIO, nullptr);
  Android::PermissionManager::Pump();
  Android::AudioRecord::SetMicrophoneSignal(Android::MicrophoneSignal::Tone(1000.0f, 0.2f));
  s.target = new RenderTexture(kWidth, kHeight, 24, RenderTextureFormat::ARGB32);
  s.target->Create();
  GameObject* cam = GameObject::Create("Camera");
  cam->transform()->SetPosition(Vector3(0, 0, -5));
  s.camera = cam->AddComponent<Camera>();
  s.camera->SetTargetTexture(s.target);
  s.camera->SetClearFlags(CameraClearFlags::SolidColor);
  GameObject* cube = GameObject::Create("Cube");
  auto* mat = new Material(Shader::Find(Shader::kUnlitColor));
  mat->SetColor(Color(1, 0.5f, 0.1f, 1));
  cube->AddComponent<MeshRenderer>(PrimitiveType::Cube, mat);
  s.cube = cube->transform();
  return s;
}

std::string Config(const std::string& path, bool mic, int stepTime) {
  nlohmann::ordered_json j;
  j["width"] = kWidth;
  j["height"] = kHeight;
  j["bitRate"] = 10240000;
  j["fps"] = kFps;
  j["codecType"] = 0;
  j["outPutPath"] = path;
  j["useStepTime"] = stepTime;
  j["useAlpha"] = false;
  j["useLinnerTexture"] = false;
  j["addMicphoneAudio"] = mic;
  j["addInternalAudio"] = false;
  j["audioSampleRate"] = 16000;
  j["audioBitRate"] = 128000;
  return j.dump();
}

std::string TempPath(const char* name) {
  return (std::filesystem::temp_directory_path() / (std::string("bench_media_codec_") + name)).string();
}

// The CPUs the program was started on (taskset, cgroup), read once before anything narrows them.
const cpu_set_t& StartCpus() {
  static const cpu_set_t set = [] {
    cpu_set_t s;
    CPU_ZERO(&s);
    if (sched_getaffinity(0, sizeof(s), &s) != 0) {
      for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) CPU_SET(cpu, &s);
    }
    return s;
  }();
  return set;
}
[[maybe_unused]] const cpu_set_t& g_StartCpus = StartCpus();

// "0,1,4" for taskset, so the command line runs on the same CPUs as the library.
std::string CpuList(const cpu_set_t& set) {
  std::string list;
  for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
    if (!CPU_ISSET(cpu, &set)) continue;
    if (!list.empty()) list += ',';
    list += std::to_string(cpu);
  }
  return list;
}

// Starts the handle from a thread bound to the CPUs the program was started on, so every thread
// the library makes (encoder, x264 workers, capture) runs there whatever the calling thread is on.
int32_t StartPinned(uint64_t handle) {
  int32_t result = -1;
  std::thread t([&] {
    pthread_setaffinity_np(pthread_self(), sizeof(cpu_set_t), &StartCpus());
    result = HWEncoderStart(handle);
  });
  t.join();
  return result;
}

// "N frames, M dropped" of the library's stop line.
std::pair<long, long> FramesAndDropped(const LogCapture& log) {
  std::regex re(R"((\d+) frames, (\d+) dropped)");
  for (auto& l : log.Lines()) {
    std::smatch m;
    if (std::regex_search(l.text, m, re)) return {std::stol(m[1]), std::stol(m[2])};
  }
  return {-1, -1};
}

// Render-thread stamps around a command, in stream order.
struct Stamps {
  std::atomic<int64_t> begin{0}, end{0};
};
int64_t NowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
}
void StampBegin(int, void* d) { static_cast<Stamps*>(d)->begin = NowNs(); }
void StampEnd(int, void* d) { static_cast<Stamps*>(d)->end = NowNs(); }

struct BareRead {
  GLuint fbo = 0;
  GLuint texture = 0;
  GLuint pbo = 0;
  std::vector<uint8_t> pixels = std::vector<uint8_t>(size_t(kWidth) * kHeight * 4);
};
void BareSetup(int, void* d) {
  auto* b = static_cast<BareRead*>(d);
  glGenFramebuffers(1, &b->fbo);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, b->fbo);
  glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, b->texture, 0);
}
void BareReadPixels(int, void* d) {
  auto* b = static_cast<BareRead*>(d);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, b->fbo);
  glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, b->pixels.data());
}
void BareTeardown(int, void* d) {
  auto* b = static_cast<BareRead*>(d);
  glDeleteFramebuffers(1, &b->fbo);
  if (b->pbo) glDeleteBuffers(1, &b->pbo);
}
// The bare asynchronous read-back, whole: into a pixel buffer, fence, poll, map, copy out.
void BareReadAsync(int, void* d) {
  auto* b = static_cast<BareRead*>(d);
  const GLsizeiptr size = GLsizeiptr(b->pixels.size());
  glBindFramebuffer(GL_READ_FRAMEBUFFER, b->fbo);
  if (!b->pbo) {
    glGenBuffers(1, &b->pbo);
    glBindBuffer(GL_PIXEL_PACK_BUFFER, b->pbo);
    glBufferData(GL_PIXEL_PACK_BUFFER, size, nullptr, GL_STREAM_READ);
  }
  glBindBuffer(GL_PIXEL_PACK_BUFFER, b->pbo);
  glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  GLsync fence = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
  glFlush();
  while (glClientWaitSync(fence, 0, 0) == GL_TIMEOUT_EXPIRED) {
  }
  glDeleteSync(fence);
  if (const void* mapped = glMapBufferRange(GL_PIXEL_PACK_BUFFER, 0, size, GL_MAP_READ_BIT)) {
    std::memcpy(b->pixels.data(), mapped, size_t(size));
    glUnmapBuffer(GL_PIXEL_PACK_BUFFER);
  }
  glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
}

void BM_CopyForEncoder1280x720(benchmark::State& state) {
  Scene& scene = TheScene();
  const VexoPluginInterface* vexo = NativePlugins::Interface();
  const std::string path = TempPath("copy.mp4");
  uint64_t handle = 0;
  HWEncoderCreate(&handle);
  HWEncoderSetConfigration(handle, Config(path, false, 1).c_str());
  if (StartPinned(handle) != 0) {
    state.SkipWithError("start failed");
    return;
  }
  BareRead bare;
  bare.texture = GLuint(scene.Texture());
  vexo->RunOnRenderThreadWithData(BareSetup, 0, &bare);
  std::vector<double> copy, baseline, sync, update;
  uint64_t allocations = 0;
  Stamps a, b, c;
  LogCapture log;
  for (auto _ : state) {
    scene.Step();
    vexo->RunOnRenderThreadWithData(StampBegin, 0, &a);
    const uint64_t a0 = BenchSupport::ThreadAllocationCount();
    auto t0 = Clock::now();
    HWEncoderUpdateSurface(handle, scene.Texture(), uint64_t(scene.frame) * 33333333ull);
    auto t1 = Clock::now();
    if (!update.empty()) allocations += BenchSupport::ThreadAllocationCount() - a0;  // after the first call
    vexo->RunOnRenderThreadWithData(StampEnd, 0, &a);
    vexo->RunOnRenderThreadWithData(StampBegin, 0, &b);
    vexo->RunOnRenderThreadWithData(BareReadAsync, 0, &bare);
    vexo->RunOnRenderThreadWithData(StampEnd, 0, &b);
    vexo->RunOnRenderThreadWithData(StampBegin, 0, &c);
    vexo->RunOnRenderThreadWithData(BareReadPixels, 0, &bare);
    vexo->RunOnRenderThreadWithData(StampEnd, 0, &c);
    Graphics::WaitForRenderThread();
    copy.push_back(double(a.end - a.begin) * 1e-9);
    baseline.push_back(double(b.end - b.begin) * 1e-9);
    sync.push_back(double(c.end - c.begin) * 1e-9);
    update.push_back(Seconds(t0, t1));
    state.SetIterationTime(double(a.end - a.begin) * 1e-9);
    // Paced at the frame rate, so the encoder keeps up and every copy is a real one.
    std::this_thread::sleep_for(std::chrono::milliseconds(1000 / kFps));
  }
  vexo->RunOnRenderThreadWithData(BareTeardown, 0, &bare);
  HWEncoderStop(handle);
  HWEncoderDestroy(handle);
  std::filesystem::remove(path);
  double ours = Median(copy), base = Median(baseline);
  state.counters["copy_ms"] = ours * 1e3;
  state.counters["async_readback_ms"] = base * 1e3;
  state.counters["ratio"] = base > 0 ? ours / base : 0;  // target <= 1.1
  state.counters["glReadPixels_ms"] = Median(sync) * 1e3;
  state.counters["UpdateSurface_us"] = Median(update) * 1e6;  // target <= 20
  state.counters["UpdateSurface_max_us"] = *std::max_element(update.begin(), update.end()) * 1e6;
  state.counters["UpdateSurface_allocs"] = double(allocations);  // in all calls after the first; target 0
  state.counters["dropped"] = double(FramesAndDropped(log).second);
}
BENCHMARK(BM_CopyForEncoder1280x720)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(150);

void BM_RealTime720p30WithMicrophone(benchmark::State& state) {
  Scene& scene = TheScene();
  const std::string path = TempPath("realtime.mp4");
  for (auto _ : state) {
    uint64_t handle = 0;
    HWEncoderCreate(&handle);
    HWEncoderSetConfigration(handle, Config(path, true, 0).c_str());
    LogCapture log;
    if (StartPinned(handle) != 0) {
      state.SkipWithError("start failed");
      return;
    }
    const int frames = 10 * kFps;
    auto start = Clock::now();
    for (int k = 0; k < frames; ++k) {
      std::this_thread::sleep_until(start + std::chrono::nanoseconds(int64_t(k) * 1000000000 / kFps));
      scene.Step();
      HWEncoderUpdateSurface(handle, scene.Texture(), 1000000000ull + uint64_t(k) * 1000000000ull / kFps);
    }
    auto t0 = Clock::now();
    HWEncoderStop(handle);
    state.SetIterationTime(Seconds(start, Clock::now()));
    HWEncoderDestroy(handle);
    auto [written, dropped] = FramesAndDropped(log);
    state.counters["frames"] = double(written);
    state.counters["dropped"] = double(dropped);  // target 0
    state.counters["stop_ms"] = Seconds(t0, Clock::now()) * 1e3;
  }
  std::filesystem::remove(path);
}
BENCHMARK(BM_RealTime720p30WithMicrophone)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);

// Rows of the scene's texture, top-down, as a raw video input.
std::vector<std::vector<uint8_t>> CaptureFrames(Scene& scene, int count) {
  std::vector<std::vector<uint8_t>> frames;
  BareRead bare;
  bare.texture = GLuint(scene.Texture());
  const VexoPluginInterface* vexo = NativePlugins::Interface();
  vexo->RunOnRenderThreadWithData(BareSetup, 0, &bare);
  for (int i = 0; i < count; ++i) {
    scene.Step();
    vexo->RunOnRenderThreadWithData(BareReadPixels, 0, &bare);
    Graphics::WaitForRenderThread();
    std::vector<uint8_t> f(bare.pixels.size());
    const size_t row = size_t(kWidth) * 4;
    for (int y = 0; y < kHeight; ++y)
      std::memcpy(f.data() + size_t(y) * row, bare.pixels.data() + size_t(kHeight - 1 - y) * row, row);
    frames.push_back(std::move(f));
  }
  vexo->RunOnRenderThreadWithData(BareTeardown, 0, &bare);
  Graphics::WaitForRenderThread();
  return frames;
}

void BM_Throughput720pVsFfmpeg(benchmark::State& state) {
  Scene& scene = TheScene();
  const std::string ours = TempPath("ours.mp4"), theirs = TempPath("theirs.mp4");
  const int frames = 240;
  std::vector<std::vector<uint8_t>> cache = CaptureFrames(scene, kFps);
  // The command line on the same CPUs, the same frames piped in, a 16 kHz tone for its sound.
  const std::string cmd = "taskset -c " + CpuList(StartCpus()) +
                          " ffmpeg -v error -y -f rawvideo -pix_fmt rgba -s 1280x720 -r 30 -i - "
                          "-f lavfi -i sine=frequency=1000:sample_rate=16000 -map 0:v -map 1:a -shortest "
                          "-c:v libx264 " +
                          std::string(kX264) +
                          " -b:v 10240000 -maxrate 10240000 -bufsize 10240000 "
                          "-c:a aac -ac 1 -b:a 96000 -movflags frag_keyframe+empty_moov+default_base_moof '" +
                          theirs + "'";
  for (auto _ : state) {
    // Rounds of each, alternating, so both see the same machine; the medians are compared.
    std::vector<double> oursFps, ffmpegFps;
    double oursTotal = 0;
    long dropped = 0;
    for (int round = 0; round < 3; ++round) {
      auto c0 = Clock::now();
      FILE* p = popen(cmd.c_str(), "w");
      if (!p) {
        state.SkipWithError("ffmpeg did not start");
        return;
      }
      for (int i = 0; i < frames; ++i) fwrite(cache[size_t(i) % cache.size()].data(), 1, cache[0].size(), p);
      if (pclose(p) == 0) ffmpegFps.push_back(frames / Seconds(c0, Clock::now()));

      // The library on the same CPUs, fed as fast as the engine draws: frames it has no buffer for are
      // dropped, so what it writes per second is its throughput.
      uint64_t handle = 0;
      HWEncoderCreate(&handle);
      std::filesystem::remove(ours);  // a recording never replaces a file
      HWEncoderSetConfigration(handle, Config(ours, true, 1).c_str());
      LogCapture log;
      if (StartPinned(handle) != 0) {
        state.SkipWithError("start failed");
        return;
      }
      auto o0 = Clock::now();
      while (Seconds(o0, Clock::now()) < 4.0) {
        scene.Step();
        HWEncoderUpdateSurface(handle, scene.Texture(), uint64_t(scene.frame) * 33333333ull);
      }
      HWEncoderStop(handle);
      double seconds = Seconds(o0, Clock::now());
      HWEncoderDestroy(handle);
      auto [written, drop] = FramesAndDropped(log);
      oursFps.push_back(double(written) / seconds);
      oursTotal += seconds;
      dropped += drop;
    }
    double o = Median(oursFps), f = Median(ffmpegFps);
    state.SetIterationTime(oursTotal);
    state.counters["fps"] = o;
    state.counters["ffmpeg_fps"] = f;
    state.counters["ratio"] = f > 0 ? o / f : 0;  // target >= 0.9
    state.counters["dropped"] = double(dropped);
    state.counters["cpus"] = double(CPU_COUNT(&StartCpus()));
  }
  std::filesystem::remove(ours);
  std::filesystem::remove(theirs);
}
BENCHMARK(BM_Throughput720pVsFfmpeg)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
