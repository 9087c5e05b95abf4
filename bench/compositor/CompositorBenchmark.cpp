// Frame rate of the default run (`./dev run`: the Session scene on the glasses of
// tools/player/configs/session.json, fixed-step time), with the whole process pinned to two cores:
//   DefaultRun              the run as it is: the compositor records every frame and draws its lens
//                           pass only for frames something reads
//   DefaultRunLensEveryFrame baseline, same run: the lens pass drawn for every frame, as before
//   BareEyePasses           baseline: a bare EGL/GLES program on one thread drawing the same two eye
//                           passes (the scene's objects seen by the eye cameras of the run, same
//                           size, shader and depth buffer) and nothing else
//   Ratios                  default / lens-every-frame (target at least 2) and bare / default
//                           (target at most 1.1); beside them the processor time a frame of the
//                           default run against the bare program's (all threads), which a busy
//                           machine disturbs less than the frame rate
#include <GLES3/gl3.h>
#include <benchmark/benchmark.h>
#include <sched.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdlib>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "BareGl.h"
#include "BareScene.h"
#include "core/AsyncTaskExecuter.h"
#include "core/LMDebugger.h"
#include "ExampleScenes.h"
#include "lm_sim.h"
#include "rendering/LMRenderer.h"
#include "session/LMSessionManager.h"
#include "tracking/LMHMDPoseTracker.h"
#include "vexo/Application.h"
#include "vexo/Debug.h"
#include "vexo/GameObject.h"
#include "vexo/graphics/Camera.h"
#include "vexo/graphics/Graphics.h"
#include "vexo/graphics/GraphicsDevice.h"
#include "vexo/graphics/Material.h"
#include "vexo/graphics/MeshRenderer.h"
#include "vexo/graphics/RenderTexture.h"
#include "vexo/graphics/Texture2D.h"
#include "vexo/Player.h"
#include "vexo/PlayerLoop.h"
#include "vexo/SceneManager.h"
#include "vexo/Time.h"

namespace {

// Every thread made from here on (render thread, SDK worker, the rasteriser's) inherits it.
const int kPinnedCores = [] {
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  if (sched_getaffinity(0, sizeof(allowed), &allowed) != 0) return 0;
  cpu_set_t two;
  CPU_ZERO(&two);
  int taken = 0;
  for (int cpu = 0; cpu < CPU_SETSIZE && taken < 2; ++cpu) {
    if (CPU_ISSET(cpu, &allowed)) {
      CPU_SET(cpu, &two);
      ++taken;
    }
  }
  return sched_setaffinity(0, sizeof(two), &two) == 0 ? taken : 0;
}();

constexpr int kFrames = 180;

// One eye pass as the run drew it: the camera's matrices, for the bare program to draw again.
std::vector<BareGl::EyeView> g_Views[2];
double g_Fps[3] = {0, 0, 0};    // default, lens every frame, bare
double g_CpuMs[3] = {0, 0, 0};  // processor time per frame, same order

// Processor time of the whole process (every thread, the rasteriser's included), in seconds: the
// work a frame costs, which a loaded machine stretches less than the wall time.
double ProcessCpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
}

// The default run, started once and kept running across the engine benchmarks.
struct DefaultRun {
  bool ok = false;
  DefaultRun() {
    Examples::RegisterScenes();
    Vexo::Debug::SetStderrEnabled(false);
    Vexo::Application::SetPlatform(Vexo::RuntimePlatform::Android);
    Vexo::Application::SetDebugBuild(false);
    if (LMSimConfigureFromFile(LMSDK_SOURCE_DIR "/tools/player/configs/session.json") != LM_SUCCESS) return;
    LMKernal::LMDebugger::SetLogLevel(LMKernal::LogLevel::Info);
    Vexo::Time::SetFixedStep(1.0f / 60.0f);
    LMSimSetClockMode(LM_SIM_CLOCK_MANUAL);
    Vexo::PlayerLoop::AddSystem(
        Vexo::PlayerLoopPhase::FrameStart, INT_MIN,
        [] {
          const uint64_t now = uint64_t(Vexo::Time::unscaledTimeAsDouble() * 1e9);
          if (now > LMSimGetTimeNanos()) LMSimSetTimeNanos(now);
        },
        "bench.glassesClock");
    Vexo::SceneManager::LoadScene("Session");
    for (int i = 0; i < 600 && !Rendering(); ++i) Vexo::Player::Step();
    for (int i = 0; i < 60; ++i) Vexo::Player::Step();  // past start-up, into the steady state
    ok = Rendering();
  }
  static bool Rendering() {
    auto& m = LMKernal::LMSessionManager::Instance();
    return m.SessionState() == LMKernal::SessionState::Running && m.LMRenderer() != nullptr &&
           m.LMRenderer()->CurrentState() == LMKernal::LMRenderer::RendererState::Running &&
           LMSimGetComposedFrameCount() > 0;
  }
};

DefaultRun& Run() {
  static DefaultRun run;
  return run;
}

// The left eye image the run drew last (its camera's current target), RGBA8 bottom-up.
std::vector<uint8_t> LastLeftEyeImage() {
  LMKernal::LMHMDPoseTracker* tracker = LMKernal::LMSessionManager::Instance().LMHMDPoseTracker();
  Vexo::RenderTexture* target = tracker && tracker->leftCamera.Get() ? tracker->leftCamera->targetTexture() : nullptr;
  if (target == nullptr) return {};
  Vexo::RenderTexture::SetActive(target);
  auto* tex = new Vexo::Texture2D(target->width(), target->height(), Vexo::TextureFormat::RGBA32, false);
  tex->ReadPixels(Vexo::Rect(0, 0, float(target->width()), float(target->height())), 0, 0);
  std::vector<uint8_t> image(tex->GetRawTextureData().begin(), tex->GetRawTextureData().end());
  Vexo::Object::DestroyImmediate(tex);
  Vexo::RenderTexture::SetActive(nullptr);
  return image;
}

double RunFrames(benchmark::State& state, bool lensEveryFrame) {
  if (kPinnedCores != 2) {
    state.SkipWithError("could not pin the process to two cores");
    return 0;
  }
  if (!Run().ok) {
    state.SkipWithError("the default run did not come up");
    return 0;
  }
  LMSimSetDisplayDrawEveryFrame(lensEveryFrame ? 1 : 0);
  Vexo::Player::Step();  // the setting takes effect from this frame on
  const uint64_t composedBefore = LMSimGetComposedFrameCount();
  const double cpuBefore = ProcessCpuSeconds();
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    Vexo::Player::Step();
    if (!lensEveryFrame && g_Views[0].size() < size_t(kFrames)) BareGl::RecordEyeViews(g_Views);
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const double cpu = ProcessCpuSeconds() - cpuBefore;
  LMSimSetDisplayDrawEveryFrame(0);
  state.counters["cpu_ms_per_frame"] = cpu * 1e3 / double(state.iterations());
  state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["composed"] = double(LMSimGetComposedFrameCount() - composedBefore);
  state.counters["cores"] = kPinnedCores;
  return double(state.iterations()) / seconds;
}

// The run's left eye image of its last recorded view, for the bare program to match.
std::vector<uint8_t> g_LastLeftEye;

void BM_DefaultRun(benchmark::State& state) {
  g_Fps[0] = RunFrames(state, false);
  g_CpuMs[0] = state.counters["cpu_ms_per_frame"];
  if (g_Views[0].size() == size_t(kFrames)) g_LastLeftEye = LastLeftEyeImage();
}

void BM_DefaultRunLensEveryFrame(benchmark::State& state) {
  g_Fps[1] = RunFrames(state, true);
  g_CpuMs[1] = state.counters["cpu_ms_per_frame"];
}

// --- the bare program ---------------------------------------------------------------------

struct Bare {
  BareGl::Context gl;
  BareGl::LitProgram lit;  // the shader the scene's objects are drawn with
  BareGl::EyeTargets eyes;
  std::vector<BareGl::SceneMesh> meshes;
  std::vector<BareGl::SceneObject> objects;
  float clear[4] = {0, 0, 0, 1};
  float light[3][3] = {};

  bool Init() {
    std::string error;
    if (!gl.Create(error) || !lit.Build()) return false;

    if (!eyes.Create()) return false;
    BareGl::SceneLighting(clear, light);
    // The scene's objects, with the same meshes, transforms and colours.
    BareGl::UploadScene(false, meshes, objects);
    return !objects.empty();
  }

  void DrawFrame(size_t frame) {
    glUseProgram(lit.program);
    glUniform3fv(lit.lightDir, 1, light[0]);
    glUniform3fv(lit.lightColor, 1, light[1]);
    glUniform3fv(lit.ambient, 1, light[2]);
    BareGl::DrawEyePasses(eyes, g_Views, frame, clear, meshes, objects,
                          [this](const BareGl::SceneObject& o, const float* mvp) {
                            glUniformMatrix4fv(lit.mvp, 1, GL_FALSE, mvp);
                            glUniformMatrix4fv(lit.worldToObject, 1, GL_FALSE, o.worldToObject);
                            glUniform4fv(lit.color, 1, o.color);
                          });
  }
};

void BM_BareEyePasses(benchmark::State& state) {
  if (kPinnedCores != 2 || !Run().ok || g_Views[0].empty() || g_Views[1].empty()) {
    state.SkipWithError("needs the default run's eye views");
    return;
  }
  static Bare bare;
  static const bool ready = bare.Init();
  if (!ready) {
    state.SkipWithError("bare GLES program failed to start");
    return;
  }
  // The baseline must draw what the run drew: its image of the run's last recorded left eye view
  // is compared with the run's own (channels more than 2 apart count as differing).
  const std::vector<uint8_t>& engineImage = g_LastLeftEye;
  bare.gl.MakeCurrent();
  bare.DrawFrame(g_Views[0].size() - 1);
  std::vector<uint8_t> bareImage(size_t(bare.eyes.width) * size_t(bare.eyes.height) * 4);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, bare.eyes.fbo[0]);
  glReadPixels(0, 0, bare.eyes.width, bare.eyes.height, GL_RGBA, GL_UNSIGNED_BYTE, bareImage.data());
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  size_t differing = 0;
  if (engineImage.size() != bareImage.size())
    differing = bareImage.size();
  else
    for (size_t i = 0; i < bareImage.size(); ++i)
      differing += std::abs(int(bareImage[i]) - int(engineImage[i])) > 2 ? 1 : 0;
  state.counters["image_bytes_differing"] = double(differing);
  if (differing * 1000 > bareImage.size()) {
    bare.gl.Release();
    state.SkipWithError("the bare program's image is not the run's");
    return;
  }
  // One frame in flight, as the engine keeps it: frame n waits for frame n-1 to finish.
  GLsync previous = nullptr;
  size_t frame = 0;
  const double cpuBefore = ProcessCpuSeconds();
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    bare.DrawFrame(frame++);
    GLsync fence = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    glFlush();
    if (previous) {
      glClientWaitSync(previous, GL_SYNC_FLUSH_COMMANDS_BIT, UINT64_MAX);
      glDeleteSync(previous);
    }
    previous = fence;
  }
  if (previous) {
    glClientWaitSync(previous, GL_SYNC_FLUSH_COMMANDS_BIT, UINT64_MAX);
    glDeleteSync(previous);
  }
  g_Fps[2] =
      double(state.iterations()) / std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const double cpu = ProcessCpuSeconds() - cpuBefore;
  bare.gl.Release();
  state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["objects"] = double(bare.objects.size());
  state.counters["cpu_ms_per_frame"] = g_CpuMs[2] = cpu * 1e3 / double(state.iterations());
  state.counters["cores"] = kPinnedCores;
}

void BM_Ratios(benchmark::State& state) {
  for (auto _ : state) {
  }
  if (g_Fps[0] <= 0 || g_Fps[1] <= 0 || g_Fps[2] <= 0) {
    state.SkipWithError("a run above did not finish");
    return;
  }
  state.counters["default_fps"] = g_Fps[0];
  state.counters["lens_every_frame_fps"] = g_Fps[1];
  state.counters["bare_fps"] = g_Fps[2];
  // Targets: at least 2, at most 1.1.
  state.counters["default_vs_lens_every_frame"] = g_Fps[0] / g_Fps[1];
  state.counters["bare_vs_default"] = g_Fps[2] / g_Fps[0];
  if (g_CpuMs[2] > 0) state.counters["cpu_default_vs_bare"] = g_CpuMs[0] / g_CpuMs[2];
  std::printf(
      "default run %.1f fps; lens pass every frame %.1f fps (x%.2f, target >= 2); bare eye passes %.1f fps "
      "(x%.2f of the default run, target <= 1.1); processor time a frame %.1f ms against the bare %.1f ms "
      "(x%.2f)\n",
      g_Fps[0], g_Fps[1], g_Fps[0] / g_Fps[1], g_Fps[2], g_Fps[2] / g_Fps[0], g_CpuMs[0], g_CpuMs[2],
      g_CpuMs[2] > 0 ? g_CpuMs[0] / g_CpuMs[2] : 0.0);
}

}  // namespace

BENCHMARK(BM_DefaultRun)->Iterations(kFrames)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DefaultRunLensEveryFrame)->Iterations(kFrames)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareEyePasses)->Iterations(kFrames)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Ratios)->Iterations(1);

BENCHMARK_MAIN();
