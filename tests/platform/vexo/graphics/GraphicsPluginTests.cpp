// Plug-in events and the native interface: render thread, stream order, errors.
#include <EGL/egl.h>
#include <GLES3/gl3.h>
#include <dlfcn.h>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>
#include <mutex>
#include <thread>

#include "GraphicsTestSupport.h"
#include "vexo/Debug.h"
#include "vexo/graphics/GL.h"
#include "vexo/graphics/GraphicsDevice.h"
#include "vexo/graphics/NativePlugins.h"

namespace Vexo::Testing {
namespace {

struct Seen {
  int eventId;
  bool onRenderThread;
  Color32 centre;
};

std::mutex g_Mutex;
std::vector<Seen> g_Seen;
GLuint g_Texture = 0;
int g_Size = 0;

// Reads the centre pixel of g_Texture with the render thread's context, as a native library would.
void RecordEvent(int eventId) {
  Seen s{eventId, NativePlugins::Interface()->IsRenderThread() != 0, Color32()};
  GLuint fbo = 0;
  glGenFramebuffers(1, &fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, g_Texture, 0);
  uint8_t px[4] = {};
  glReadPixels(g_Size / 2, g_Size / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glDeleteFramebuffers(1, &fbo);
  s.centre = Color32(px[0], px[1], px[2], px[3]);
  std::lock_guard lock(g_Mutex);
  g_Seen.push_back(s);
}

class IssuesEvents : public Behaviour {
 protected:
  void Update() override { GL::IssuePluginEvent(RecordEvent, 10); }
  void OnEndOfFrame() override {
    GL::IssuePluginEvent(RecordEvent, 11);
    GL::IssuePluginEvent(RecordEvent, 12);
  }
};

class VexoGraphicsPlugin : public GraphicsTest {
 protected:
  void SetUp() override {
    GraphicsTest::SetUp();
    std::lock_guard lock(g_Mutex);
    g_Seen.clear();
  }
};

TEST_F(VexoGraphicsPlugin, EventsRunOnTheRenderThreadAfterTheFramesDrawsInIssueOrder) {
  RenderTexture* rt = MakeTarget(16, 16);
  g_Texture = GLuint(reinterpret_cast<uintptr_t>(rt->GetNativeTexturePtr()));
  g_Size = 16;
  ASSERT_NE(g_Texture, 0u);
  Camera* cam = MakeCamera(rt);
  cam->SetBackgroundColor(Color::green());
  Player::Step();
  cam->SetBackgroundColor(Color::red());
  GameObject::Create("Events")->AddComponent<IssuesEvents>();
  Player::Step();
  Graphics::WaitForRenderThread();
  std::lock_guard lock(g_Mutex);
  ASSERT_EQ(g_Seen.size(), 3u);
  EXPECT_EQ(g_Seen[0].eventId, 10);
  EXPECT_EQ(g_Seen[1].eventId, 11);
  EXPECT_EQ(g_Seen[2].eventId, 12);
  for (const Seen& s : g_Seen) EXPECT_TRUE(s.onRenderThread) << s.eventId;
  EXPECT_TRUE(Near(g_Seen[0].centre, kGreen));  // issued in Update: before this frame's draws
  EXPECT_TRUE(Near(g_Seen[1].centre, kRed));    // issued at the end of the frame: after them
  EXPECT_TRUE(Near(g_Seen[2].centre, kRed));
}

// The render thread is held inside frame 1's end-of-frame event: frame 2 may be recorded, but the
// main thread must not finish frame 2 before frame 1 is done on the render thread.
std::atomic<bool> g_Release{false};
std::atomic<bool> g_Released{false};
void BlockRenderThread(int) {
  while (!g_Release.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  g_Released.store(true);
}

TEST_F(VexoGraphicsPlugin, MainThreadRunsAtMostOneFrameAhead) {
  MakeCamera(MakeTarget(8, 8));
  Player::Step();
  g_Release = false;
  g_Released = false;
  GL::IssuePluginEvent(BlockRenderThread, 1);
  Player::Step();  // frame 1: ends behind the blocked event, returns at once
  EXPECT_FALSE(g_Released.load());
  std::thread releaser([] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    g_Release = true;
  });
  Player::Step();  // frame 2: has to wait for frame 1
  EXPECT_TRUE(g_Released.load());
  releaser.join();
}

// Native code may leave any state behind; the engine's next draws must not inherit it.
TEST_F(VexoGraphicsPlugin, StateLeftByAPluginDoesNotLeakIntoLaterDraws) {
  RenderTexture* rt = MakeTarget(16, 16);
  Camera* cam = MakeCamera(rt);
  cam->SetEnabled(false);
  cam->SetClearFlags(CameraClearFlags::Nothing);
  MakeCube(Color::red(), Vector3(0, 0, 0))->transform()->SetLocalScale(Vector3(20, 20, 1));
  Camera* clearer = MakeCamera(rt);
  clearer->SetEnabled(false);
  clearer->SetCullingMask(0);
  clearer->Render();  // black
  GL::IssuePluginEvent(
      [](int) {
        glEnable(GL_SCISSOR_TEST);
        glScissor(0, 0, 1, 1);
        glColorMask(GL_FALSE, GL_TRUE, GL_TRUE, GL_TRUE);
        glEnable(GL_BLEND);
        glBlendFunc(GL_ZERO, GL_ONE);
        glPixelStorei(GL_PACK_ALIGNMENT, 8);
      },
      1);
  cam->Render();
  EXPECT_TRUE(Near(Pixel(rt, 8, 8), kRed));
  EXPECT_TRUE(Near(Pixel(rt, 15, 15), kRed));
}

TEST_F(VexoGraphicsPlugin, NullCallbackIsIgnoredWithAWarning) {
  LogCapture log;
  GL::IssuePluginEvent(nullptr, 5);
  GL::IssuePluginEventAndData(nullptr, 5, nullptr);
  Graphics::WaitForRenderThread();
  EXPECT_EQ(log.Count("null callback ignored"), 2u);
  EXPECT_TRUE(log.Contains(LogType::Warning, "IssuePluginEvent"));
  EXPECT_EQ(NativePlugins::Interface()->RunOnRenderThread(nullptr, 1), -1);
}

TEST_F(VexoGraphicsPlugin, GlErrorsAreLoggedWithTheCommandThatCausedThem) {
  LogCapture log;
  GL::IssuePluginEvent([](int) { glEnable(0x1234); }, 1);
  Graphics::WaitForRenderThread();
  EXPECT_TRUE(log.Contains(LogType::Error, "PluginEvent: GL error 0x0500 (GL_INVALID_ENUM)"));
}

TEST_F(VexoGraphicsPlugin, InterfaceGivesTheRenderThreadsContextAndStreamOrder) {
  const VexoPluginInterface* vexo = NativePlugins::Interface();
  ASSERT_NE(vexo, nullptr);
  EXPECT_EQ(vexo->version, VEXO_PLUGIN_INTERFACE_VERSION);
  EXPECT_NE(vexo->GetEGLDisplay(), nullptr);
  EXPECT_NE(vexo->GetEGLContext(), nullptr);
  EXPECT_EQ(vexo->IsRenderThread(), 0);
  static void* s_Current = nullptr;
  static std::vector<int> s_Order;
  s_Order.clear();
  vexo->RunOnRenderThreadWithData([](int id, void*) { s_Current = eglGetCurrentContext(), s_Order.push_back(id); }, 1,
                                  nullptr);
  GL::IssuePluginEvent([](int id) { s_Order.push_back(id); }, 2);
  vexo->RunOnRenderThread([](int id) { s_Order.push_back(id); }, 3);
  Graphics::WaitForRenderThread();
  EXPECT_EQ(s_Current, vexo->GetEGLContext());
  EXPECT_EQ(s_Order, (std::vector<int>{1, 2, 3}));
}

TEST_F(VexoGraphicsPlugin, NativeLibraryIsHandedTheInterfaceOnce) {
  ASSERT_TRUE(NativePlugins::Load(VEXO_TEST_PLUGIN_PATH));
  ASSERT_TRUE(NativePlugins::Load(VEXO_TEST_PLUGIN_PATH));
  void* lib = dlopen(VEXO_TEST_PLUGIN_PATH, RTLD_NOW | RTLD_NOLOAD);
  ASSERT_NE(lib, nullptr);
  auto count = reinterpret_cast<int (*)()>(dlsym(lib, "TestPluginLoadCount"));
  auto version = reinterpret_cast<unsigned (*)()>(dlsym(lib, "TestPluginVersion"));
  auto queue = reinterpret_cast<int (*)(int)>(dlsym(lib, "TestPluginQueue"));
  auto seen = reinterpret_cast<int (*)()>(dlsym(lib, "TestPluginSeen"));
  ASSERT_TRUE(count && version && queue && seen);
  EXPECT_EQ(count(), 1);
  EXPECT_EQ(version(), VEXO_PLUGIN_INTERFACE_VERSION);
  EXPECT_EQ(queue(7), 0);
  Graphics::WaitForRenderThread();
  EXPECT_EQ(seen(), 7);  // ran, and on the render thread
  dlclose(lib);

  LogCapture log;
  EXPECT_FALSE(NativePlugins::Load("/nonexistent/libnothing.so"));
  EXPECT_TRUE(log.Contains(LogType::Error, "cannot open"));
}

std::string ExitMarker(pid_t testProcess) {
  return (std::filesystem::temp_directory_path() / ("vexo_exit_marker_" + std::to_string(testProcess))).string();
}

// At exit the device stops after the command it is running: what is still queued never runs, as
// exit handlers before the device's (static destructors, the driver's own teardown) may already
// have destroyed what it would use. Here an upload reads bytes an earlier exit handler freed.
TEST(VexoGraphicsExit, CommandsStillQueuedAtExitDoNotRun) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const std::string marker = ExitMarker(getpid());
  std::filesystem::remove(marker);
  EXPECT_EXIT(
      {
        static std::string s_Marker = ExitMarker(getppid());
        GraphicsDevice* device = GraphicsDevice::Get();
        if (!device) std::_Exit(3);
        static std::vector<uint8_t>* s_Bytes = new std::vector<uint8_t>(64 * 64 * 4, 0x80);
        static GLuint s_Tex = 0;
        device->PostAndWait("make", [] {
          glGenTextures(1, &s_Tex);
          glBindTexture(GL_TEXTURE_2D, s_Tex);
          glTexStorage2D(GL_TEXTURE_2D, 1, GL_RGBA8, 64, 64);
          glBindTexture(GL_TEXTURE_2D, 0);
        });
        // Keeps the render thread busy while exit begins.
        device->Post("busy", [] { std::this_thread::sleep_for(std::chrono::milliseconds(300)); });
        device->Post("upload", [] {
          std::FILE* f = std::fopen(s_Marker.c_str(), "w");
          if (f) std::fclose(f);
          glBindTexture(GL_TEXTURE_2D, s_Tex);
          glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 64, 64, GL_RGBA, GL_UNSIGNED_BYTE, s_Bytes->data());
          glBindTexture(GL_TEXTURE_2D, 0);
        });
        // Registered after the device's own handler, so it runs first, like a later static.
        std::atexit([] {
          delete s_Bytes;
          s_Bytes = nullptr;
        });
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "");
  EXPECT_FALSE(std::filesystem::exists(marker)) << "a command queued at exit ran after earlier exit handlers";
  std::filesystem::remove(marker);
}

}  // namespace
}  // namespace Vexo::Testing
