// The "RGBCamera" scene on the real clock, with the whole process pinned to two cores, for four
// camera sizes and rates, beside a bare program measured in the same process right after it:
//   Scene        the scene as the player runs it: frames a second, processor time per frame
//                (every thread: engine, render, rasteriser, capture) and the share of the
//                camera's images it never showed
//   Bare         one thread on its own EGL context that takes each image from the same simulated
//                camera through the glasses library's C calls (copying it out, as any client
//                must before giving the image back), uploads the newest into an RGB texture
//                with glTexSubImage2D and draws both eye passes as the scene drew them (the
//                scene's objects with the engine's lit shader, the camera quad with one bilinear
//                sample, same eye size and depth buffer), one frame in flight
//   ratio        the scene's processor time per frame over the bare program's (target at most
//                1.1); fps_ratio the bare program's frame rate over the scene's
// The first configuration has no camera at all: the eye passes alone, the part of the ratio that
// is not the camera's.
// Each configuration runs in a program of its own (this one, run again: a fresh simulator,
// session and GL driver), which prints its figures for this one to read; with CAMSCENE_DEBUG
// set it also shows its log on stderr.
#include <GLES3/gl3.h>
#include <benchmark/benchmark.h>
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>
#include <string>
#include <vector>

#include "BareGl.h"
#include "BareScene.h"
#include "core/LMDebugger.h"
#include "ExampleScenes.h"
#include "lm_api.h"
#include "lm_sim.h"
#include "rendering/LMRenderer.h"
#include "session/LMSessionManager.h"
#include "tracking/LMHMDPoseTracker.h"
#include "vexo/Application.h"
#include "vexo/Debug.h"
#include "vexo/GameObject.h"
#include "vexo/Player.h"
#include "vexo/SceneManager.h"
#include "vexo/Time.h"
#include "vexo/graphics/Camera.h"
#include "vexo/graphics/Graphics.h"
#include "vexo/graphics/Material.h"
#include "vexo/graphics/MeshRenderer.h"
#include "vexo/graphics/RenderTexture.h"

namespace {

constexpr int kFrames = 240;

struct Figures {
  double fps = 0, cpuMs = 0, dropped = 0;  // dropped: share of the camera's images, in percent
};
struct Result {
  int ok = 0;
  char error[120] = {};
  Figures scene, bare;
};

double CpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

double WallSeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

bool PinToTwoCores() {
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  if (sched_getaffinity(0, sizeof(allowed), &allowed) != 0) return false;
  cpu_set_t two;
  CPU_ZERO(&two);
  int taken = 0;
  for (int cpu = 0; cpu < CPU_SETSIZE && taken < 2; ++cpu)
    if (CPU_ISSET(cpu, &allowed)) CPU_SET(cpu, &two), ++taken;
  return taken == 2 && sched_setaffinity(0, sizeof(two), &two) == 0;
}

// --- the scene -----------------------------------------------------------------------------

std::vector<BareGl::EyeView> g_Views[2];

bool Rendering() {
  auto& m = LMKernal::LMSessionManager::Instance();
  return m.SessionState() == LMKernal::SessionState::Running && m.LMRenderer() != nullptr &&
         m.LMRenderer()->CurrentState() == LMKernal::LMRenderer::RendererState::Running &&
         LMSimGetComposedFrameCount() > 0;
}

int64_t ReportInt(const char* key) {
  const auto& v = Examples::SceneReport().values;
  return v.contains(key) && v[key].is_number() ? v[key].get<int64_t>() : -1;
}

// Share of the images from the first shown to the last shown that were never shown.
double SceneDropped() {
  const int64_t first = ReportInt("first_frame_number"), last = ReportInt("last_frame_number");
  const int64_t dropped = ReportInt("dropped");
  return first >= 0 && last > first ? 100.0 * double(dropped) / double(last - first + 1) : 0;
}

bool RunScene(bool withCamera, Figures& out, std::string& error) {
  Examples::RegisterScenes();
  Vexo::SceneManager::LoadScene("RGBCamera");
  // Bounds in wall time only a hang reaches: the session starts on the real clock.
  const double giveUp = WallSeconds() + 60;
  while (!Rendering() && WallSeconds() < giveUp) Vexo::Player::Step();
  if (!Rendering()) return error = "the scene's session did not come up", false;
  // Past start-up: the camera runs and the queue has settled.
  for (int i = 0; i < 60 || (withCamera && ReportInt("frames_shown") < 10); ++i) {
    if (WallSeconds() > giveUp) return error = "the scene showed no camera image", false;
    Vexo::Player::Step();
  }
  const int64_t droppedBefore = ReportInt("dropped"), lastBefore = ReportInt("last_frame_number");
  const double cpu0 = CpuSeconds(), wall0 = WallSeconds();
  for (int f = 0; f < kFrames; ++f) {
    Vexo::Player::Step();
    BareGl::RecordEyeViews(g_Views);
  }
  const double cpu1 = CpuSeconds(), wall1 = WallSeconds();
  out.fps = kFrames / (wall1 - wall0);
  out.cpuMs = (cpu1 - cpu0) / kFrames * 1e3;
  const int64_t span = ReportInt("last_frame_number") - lastBefore;
  out.dropped = span > 0 ? 100.0 * double(ReportInt("dropped") - droppedBefore) / double(span) : SceneDropped();
  if (g_Views[0].empty() || g_Views[1].empty()) return error = "no eye views", false;
  return true;
}

// --- the bare program ----------------------------------------------------------------------

const char* kQuadVs = R"(#version 300 es
layout(location = 0) in vec3 vexo_Vertex;
layout(location = 2) in vec2 vexo_TexCoord;
uniform mat4 mvp;
out vec2 uv;
void main() { uv = vexo_TexCoord; gl_Position = mvp * vec4(vexo_Vertex, 1.0); }
)";
const char* kQuadFs = R"(#version 300 es
precision mediump float;
uniform sampler2D tex;
in vec2 uv;
out vec4 fragColor;
void main() { fragColor = texture(tex, uv); }
)";

// The newest image the camera gave, copied out on its thread.
struct Latest {
  std::mutex lock;
  std::vector<uint8_t> bytes;
  uint32_t number = 0;
  uint64_t delivered = 0;
  bool fresh = false;
} g_Latest;
uint64_t g_CameraHandle = 0;

void OnImage(uint64_t camera, uint64_t image, uint64_t) {
  const void* data = nullptr;
  uint32_t size = 0;
  if (LMRGBCameraImageGetRawData(camera, image, &data, &size) == LM_SUCCESS && data && size) {
    std::lock_guard lock(g_Latest.lock);
    g_Latest.bytes.resize(size);
    std::memcpy(g_Latest.bytes.data(), data, size);
    ++g_Latest.delivered;
    g_Latest.fresh = true;
  }
  LMRGBCameraImageDestroy(camera, image);
}

struct Bare {
  BareGl::Context gl;
  BareGl::LitProgram lit;  // the shader the scene's objects are drawn with
  BareGl::EyeTargets eyes;
  GLuint quad = 0, tex = 0;
  GLint quadMvp = -1;
  std::vector<BareGl::SceneMesh> meshes;
  std::vector<BareGl::SceneObject> objects;
  int camW = 0, camH = 0;
  float clear[4] = {0, 0, 0, 1}, light[3][3] = {};

  bool Init(int cameraWidth, int cameraHeight, std::string& error) {
    camW = std::max(1, cameraWidth), camH = std::max(1, cameraHeight);
    if (!gl.Create(error)) return false;
    quad = BareGl::Program(kQuadVs, kQuadFs);
    if (!lit.Build() || !quad) return error = "bare shaders did not link", false;
    quadMvp = glGetUniformLocation(quad, "mvp");

    if (!eyes.Create()) return error = "no eye targets", false;
    // The camera texture as an app would make it: RGB8, no mips, bilinear, clamped.
    glGenTextures(1, &tex);
    glBindTexture(GL_TEXTURE_2D, tex);
    glTexStorage2D(GL_TEXTURE_2D, 1, GL_RGB8, camW, camH);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);

    BareGl::SceneLighting(clear, light);
    BareGl::UploadScene(true, meshes, objects);
    for (BareGl::SceneObject& o : objects) o.textured = o.renderer->gameObject()->name() == "CameraScreen";
    bool quadFound = false;
    for (const BareGl::SceneObject& o : objects) quadFound |= o.textured;
    if (!quadFound) return error = "no camera quad in the scene", false;
    return true;
  }

  void Upload() {
    std::lock_guard lock(g_Latest.lock);
    if (!g_Latest.fresh || g_Latest.bytes.size() != size_t(camW) * camH * 3) return;
    g_Latest.fresh = false;
    glBindTexture(GL_TEXTURE_2D, tex);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, camW, camH, GL_RGB, GL_UNSIGNED_BYTE, g_Latest.bytes.data());
  }

  void DrawFrame(size_t frame) {
    BareGl::DrawEyePasses(eyes, g_Views, frame, clear, meshes, objects,
                          [this](const BareGl::SceneObject& o, const float* mvp) {
                            if (o.textured) {
                              glDisable(GL_CULL_FACE);
                              glUseProgram(quad);
                              glUniformMatrix4fv(quadMvp, 1, GL_FALSE, mvp);
                              glBindTexture(GL_TEXTURE_2D, tex);
                              return;
                            }
                            glEnable(GL_CULL_FACE);
                            glUseProgram(lit.program);
                            glUniform3fv(lit.lightDir, 1, light[0]);
                            glUniform3fv(lit.lightColor, 1, light[1]);
                            glUniform3fv(lit.ambient, 1, light[2]);
                            glUniformMatrix4fv(lit.mvp, 1, GL_FALSE, mvp);
                            glUniformMatrix4fv(lit.worldToObject, 1, GL_FALSE, o.worldToObject);
                            glUniform4fv(lit.color, 1, o.color);
                          });
  }
};

bool RunBare(int cameraWidth, int cameraHeight, Figures& out, std::string& error) {
  static Bare bare;
  if (!bare.Init(cameraWidth, cameraHeight, error)) return false;
  // The scene goes (its camera view stops and lets the camera go); the bare program opens it.
  Vexo::SceneManager::LoadScene("Session");
  for (int i = 0; i < 5; ++i) Vexo::Player::Step();
  Vexo::Graphics::WaitForRenderThread();
  bare.gl.MakeCurrent();
  const bool withCamera = cameraWidth > 0;
  if (withCamera && (LMRGBCameraCreate(&g_CameraHandle) != LM_SUCCESS ||
                     LMRGBCameraSetCaptureCallback(g_CameraHandle, OnImage, 0) != LM_SUCCESS ||
                     LMRGBCameraSetImageFormat(g_CameraHandle, LM_IMAGE_FORMAT_RGB_888) != LM_SUCCESS ||
                     LMRGBCameraStartCapture(g_CameraHandle) != LM_SUCCESS))
    return error = "the bare program could not start the camera", false;
  GLsync previous = nullptr;
  auto frameStep = [&](size_t frame) {
    bare.Upload();
    bare.DrawFrame(frame);
    GLsync fence = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    glFlush();
    if (previous) {
      glClientWaitSync(previous, GL_SYNC_FLUSH_COMMANDS_BIT, UINT64_MAX);
      glDeleteSync(previous);
    }
    previous = fence;
  };
  for (size_t f = 0; f < 30; ++f) frameStep(f);
  uint64_t deliveredBefore = 0;
  {
    std::lock_guard lock(g_Latest.lock);
    deliveredBefore = g_Latest.delivered;
  }
  uint64_t uploads = 0;
  const double cpu0 = CpuSeconds(), wall0 = WallSeconds();
  for (size_t f = 0; f < size_t(kFrames); ++f) {
    {
      std::lock_guard lock(g_Latest.lock);
      uploads += g_Latest.fresh ? 1 : 0;
    }
    frameStep(f);
  }
  if (previous) {
    glClientWaitSync(previous, GL_SYNC_FLUSH_COMMANDS_BIT, UINT64_MAX);
    glDeleteSync(previous);
  }
  const double cpu1 = CpuSeconds(), wall1 = WallSeconds();
  uint64_t delivered = 0;
  {
    std::lock_guard lock(g_Latest.lock);
    delivered = g_Latest.delivered - deliveredBefore;
  }
  if (withCamera) {
    LMRGBCameraStopCapture(g_CameraHandle);
    LMRGBCameraDestroy(g_CameraHandle);
  }
  out.fps = kFrames / (wall1 - wall0);
  out.cpuMs = (cpu1 - cpu0) / kFrames * 1e3;
  out.dropped = delivered > uploads ? 100.0 * double(delivered - uploads) / double(delivered) : 0;
  return true;
}

// --- one configuration in a child process -------------------------------------------------------

Result RunConfiguration(int width, int height, int fps) {
  Result r;
  std::string error;
  if (!PinToTwoCores()) {
    std::snprintf(r.error, sizeof(r.error), "could not pin the process to two cores");
    return r;
  }
  Vexo::Debug::SetStderrEnabled(std::getenv("CAMSCENE_DEBUG") != nullptr);
  LMKernal::LMDebugger::SetLogLevel(LMKernal::LogLevel::Info);
  Vexo::Application::SetPlatform(Vexo::RuntimePlatform::Android);
  // Without a camera: the glasses lack one, the scene's quad stays blank and the bare program
  // draws it with a texture of one texel, so the two eye passes alone are compared.
  const std::string config =
      width > 0 ? "{\"camera\": {\"width\": " + std::to_string(width) + ", \"height\": " + std::to_string(height) +
                      ", \"fps\": " + std::to_string(fps) + "}}"
                : R"({"device": {"features": ["TRACKING_6DOF", "TRACKING_3DOF", "CONTROLLER", "HAND_TRACKING"]}})";
  if (LMSimConfigure(config.c_str()) != LM_SUCCESS) {
    std::snprintf(r.error, sizeof(r.error), "the simulator refused %s", config.c_str());
    return r;
  }
  if (!RunScene(width > 0, r.scene, error) || !RunBare(width, height, r.bare, error)) {
    std::snprintf(r.error, sizeof(r.error), "%s", error.c_str());
    return r;
  }
  r.ok = 1;
  return r;
}

std::string g_Self;  // this program, run again for each configuration

void CameraScene(benchmark::State& state, int width, int height, int fps) {
  Result r;
  for (auto _ : state) {
    const std::string cmd =
        g_Self + " --child " + std::to_string(width) + " " + std::to_string(height) + " " + std::to_string(fps);
    std::fflush(nullptr);
    FILE* child = popen(cmd.c_str(), "r");
    if (child == nullptr) {
      state.SkipWithError("could not run the child process");
      return;
    }
    char line[256];
    bool got = false;
    while (std::fgets(line, sizeof(line), child)) {
      if (std::sscanf(line, "figures %d %lf %lf %lf %lf %lf %lf", &r.ok, &r.scene.fps, &r.scene.cpuMs, &r.scene.dropped,
                      &r.bare.fps, &r.bare.cpuMs, &r.bare.dropped) == 7)
        got = true;
      else if (std::strncmp(line, "error ", 6) == 0)
        std::snprintf(r.error, sizeof(r.error), "%.*s", int(std::strcspn(line + 6, "\n")), line + 6);
    }
    pclose(child);
    if (!got && !r.error[0]) std::snprintf(r.error, sizeof(r.error), "the child process gave no figures");
  }
  if (!r.ok) {
    state.SkipWithError(r.error);
    return;
  }
  state.counters["scene_fps"] = r.scene.fps;
  state.counters["scene_cpu_ms"] = r.scene.cpuMs;
  state.counters["scene_dropped_pct"] = r.scene.dropped;
  state.counters["bare_fps"] = r.bare.fps;
  state.counters["bare_cpu_ms"] = r.bare.cpuMs;
  state.counters["bare_dropped_pct"] = r.bare.dropped;
  state.counters["ratio"] = r.bare.cpuMs > 0 ? r.scene.cpuMs / r.bare.cpuMs : 0;  // target <= 1.1
  state.counters["fps_ratio"] = r.scene.fps > 0 ? r.bare.fps / r.scene.fps : 0;
}
}  // namespace

int main(int argc, char** argv) {
  g_Self = argv[0];
  if (argc == 5 && std::strcmp(argv[1], "--child") == 0) {
    const Result r = RunConfiguration(std::atoi(argv[2]), std::atoi(argv[3]), std::atoi(argv[4]));
    if (r.ok)
      std::printf("figures 1 %f %f %f %f %f %f\n", r.scene.fps, r.scene.cpuMs, r.scene.dropped, r.bare.fps,
                  r.bare.cpuMs, r.bare.dropped);
    else
      std::printf("error %s\n", r.error);
    std::fflush(stdout);
    _exit(0);  // no static destructors: the engine's and the driver's threads end with the process
  }
  // One name each (the report keys figures by name, without arguments).
  const struct {
    const char* name;
    int width, height, fps;
  } configurations[] = {{"BM_CameraSceneNoCamera", 0, 0, 0},
                        {"BM_CameraScene720p30", 1280, 720, 30},
                        {"BM_CameraScene720p60", 1280, 720, 60},
                        {"BM_CameraScene1080p60", 1920, 1080, 60},
                        {"BM_CameraScene2160p30", 3840, 2160, 30}};
  for (const auto& c : configurations)
    benchmark::RegisterBenchmark(c.name, CameraScene, c.width, c.height, c.fps)
        ->Iterations(1)
        ->UseRealTime()
        ->Unit(benchmark::kSecond);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
