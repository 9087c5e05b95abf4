#include "vexo/graphics/GraphicsDevice.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES3/gl3.h>
#include <fmt/format.h>

#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <exception>
#include <limits>

#include "vexo/Debug.h"
#include "vexo/PlayerLoop.h"

namespace Vexo {
namespace {

std::mutex g_StartMutex;
GraphicsDevice* g_Device = nullptr;  // never freed: other statics may post during exit
std::atomic<bool> g_Running{false};
bool g_StartFailed = false;
bool g_ShutDown = false;
// Set in a child made by fork: the render thread was not copied into it.
std::atomic<bool> g_Forked{false};

// The exiting thread's thread-local objects are destroyed before any atexit handler or static
// destructor runs, whatever their order. The driver registers exit handlers of its own while it
// works (at its first texture conversion, for one), after the device's: stopping the render
// thread here means none of them runs while a command is inside the driver.
struct StopAtMainThreadEnd {
  bool armed = false;
  ~StopAtMainThreadEnd() {
    if (armed) GraphicsDevice::Shutdown();
  }
};
thread_local StopAtMainThreadEnd t_StopAtEnd;

// The main thread is the one that runs exit when main returns.
void ArmOnMainThread() {
  if (pid_t(syscall(SYS_gettid)) == getpid()) t_StopAtEnd.armed = true;
}
// At start-up, for a process whose main thread never calls the engine itself.
const bool g_ArmedAtStart = (ArmOnMainThread(), pthread_atfork(nullptr, nullptr, [] { g_Forked = true; }), true);

const char* GlErrorName(GLenum e) {
  switch (e) {
    case GL_INVALID_ENUM:
      return "GL_INVALID_ENUM";
    case GL_INVALID_VALUE:
      return "GL_INVALID_VALUE";
    case GL_INVALID_OPERATION:
      return "GL_INVALID_OPERATION";
    case GL_OUT_OF_MEMORY:
      return "GL_OUT_OF_MEMORY";
    case GL_INVALID_FRAMEBUFFER_OPERATION:
      return "GL_INVALID_FRAMEBUFFER_OPERATION";
  }
  return "unknown GL error";
}

EGLDisplay OpenDisplay() {
  auto getPlatformDisplay =
      reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
  EGLDisplay display = EGL_NO_DISPLAY;
  if (getPlatformDisplay) display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
  if (display == EGL_NO_DISPLAY) display = eglGetDisplay(EGL_DEFAULT_DISPLAY);
  return display;
}

}  // namespace

GraphicsDevice* GraphicsDevice::Get() {
  if (g_Forked.load(std::memory_order_relaxed)) return nullptr;
  if (g_Running.load(std::memory_order_acquire)) return g_Device;
  std::lock_guard lock(g_StartMutex);
  if (g_Running.load()) return g_Device;
  if (g_StartFailed || g_ShutDown) return nullptr;
  ArmOnMainThread();
  auto* device = new GraphicsDevice();
  if (!device->Start()) {
    delete device;
    g_StartFailed = true;
    return nullptr;
  }
  g_Device = device;
  g_Running.store(true, std::memory_order_release);
  // For an exit from another thread than main, which ends no thread-local object of main's.
  std::atexit([] { GraphicsDevice::Shutdown(); });
  return g_Device;
}

bool GraphicsDevice::IsRunning() {
  return !g_Forked.load(std::memory_order_relaxed) && g_Running.load(std::memory_order_acquire);
}

void GraphicsDevice::Shutdown() {
  if (g_Forked.load(std::memory_order_relaxed)) return;  // the thread to stop is in the parent
  std::lock_guard lock(g_StartMutex);
  g_ShutDown = true;
  if (!g_Running.load()) return;
  g_Device->Stop();
  g_Running.store(false);
  // g_Device stays allocated: late posts from static destructors find it and are dropped.
}

bool GraphicsDevice::Start() {
  std::mutex m;
  std::condition_variable cv;
  int state = 0;  // 0 starting, 1 ok, -1 failed
  m_Thread = std::thread([&, this] {
    EGLDisplay display = OpenDisplay();
    EGLint major = 0, minor = 0;
    EGLContext context = EGL_NO_CONTEXT;
    bool ok = display != EGL_NO_DISPLAY && eglInitialize(display, &major, &minor);
    if (!ok) Debug::LogError(fmt::format("[Graphics] no EGL display (0x{:x})", eglGetError()));
    if (ok && !eglBindAPI(EGL_OPENGL_ES_API)) {
      Debug::LogError("[Graphics] EGL cannot bind OpenGL ES");
      ok = false;
    }
    EGLConfig config = nullptr;
    if (ok) {
      const EGLint attribs[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_ES3_BIT, EGL_SURFACE_TYPE, 0, EGL_NONE};
      EGLint count = 0;
      if (!eglChooseConfig(display, attribs, &config, 1, &count) || count == 0) config = nullptr;
      const EGLint ctxAttribs[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_NONE};
      context = eglCreateContext(display, config, EGL_NO_CONTEXT, ctxAttribs);
      if (context == EGL_NO_CONTEXT) {
        Debug::LogError(fmt::format("[Graphics] cannot create an OpenGL ES 3 context (0x{:x})", eglGetError()));
        ok = false;
      } else if (!eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context)) {
        Debug::LogError(fmt::format("[Graphics] cannot make the context current (0x{:x})", eglGetError()));
        eglDestroyContext(display, context);
        ok = false;
      }
    }
    if (!ok) {
      if (display != EGL_NO_DISPLAY) eglTerminate(display);
      std::lock_guard lock(m);
      state = -1;
      cv.notify_one();
      return;
    }
    m_Display = display;
    m_Context = context;
    m_ThreadId = std::this_thread::get_id();
    Debug::Log(fmt::format("[Graphics] {} on {} (EGL {}.{})", reinterpret_cast<const char*>(glGetString(GL_VERSION)),
                           reinterpret_cast<const char*>(glGetString(GL_RENDERER)), major, minor));
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    m_Accepting.store(true);
    {
      std::lock_guard lock(m);
      state = 1;
      cv.notify_one();
    }
    ThreadMain();
    eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglDestroyContext(display, context);
    // The display stays initialised: terminating it unloads the driver, whose own leftovers then
    // show up as leaks that cannot be told apart from ours, and another context in the process
    // (a native library's) may still use it. The process is ending anyway.
    eglReleaseThread();
  });
  std::unique_lock lock(m);
  cv.wait(lock, [&] { return state != 0; });
  if (state < 0) {
    lock.unlock();
    m_Thread.join();
    return false;
  }
  return true;
}

void GraphicsDevice::Stop() {
  {
    std::lock_guard lock(m_Mutex);
    m_Accepting.store(false);
    m_Quit = true;
    m_Abandoned.store(true, std::memory_order_release);
    m_Cv.notify_one();
  }
  if (m_Thread.joinable()) m_Thread.join();
  // Anyone waiting on a frame must not hang after the render thread is gone.
  m_FramesCompleted.store(~0ull >> 1);
  m_FrameCv.notify_all();
}

bool GraphicsDevice::PostCommand(RenderCommand&& cmd) {
  bool wake;
  {
    std::lock_guard lock(m_Mutex);
    if (!m_Accepting.load(std::memory_order_relaxed)) return false;  // after shutdown: dropped
    m_Pending.push_back(std::move(cmd));
    m_HasWork.store(true, std::memory_order_release);
    wake = m_Sleeping;
  }
  // A spinning render thread sees m_HasWork; only a sleeping one needs the (system) call.
  if (wake) m_Cv.notify_one();
  return true;
}

void GraphicsDevice::WakeForPolling() {
  std::lock_guard lock(m_Mutex);
  m_PollRequested = true;
  m_Cv.notify_one();
}

namespace {
constexpr std::chrono::microseconds kSpinIdle{50};
constexpr std::chrono::microseconds kSpinAfterSync{1000};
}  // namespace

void GraphicsDevice::ThreadMain() {
  std::vector<RenderCommand> batch;
  bool wantPoll = false;
  for (;;) {
    if (!wantPoll)
      SpinUntil([this] { return m_HasWork.load(std::memory_order_acquire); },
                m_SpinAfterSync ? kSpinAfterSync : kSpinIdle);
    m_SpinAfterSync = false;
    {
      std::unique_lock lock(m_Mutex);
      auto ready = [&] { return m_Quit || !m_Pending.empty() || m_PollRequested; };
      m_Sleeping = true;
      if (wantPoll)
        m_Cv.wait_for(lock, std::chrono::microseconds(200), ready);
      else
        m_Cv.wait(lock, ready);
      m_Sleeping = false;
      if (m_Quit) {
        // Left as they are in the device, which is never freed: running or destroying them could
        // touch what exit handlers before this one have already destroyed.
        for (auto* queue : {&batch, &m_Pending})
          for (auto& cmd : *queue) m_Unrun.push_back(std::move(cmd));
        m_Pending.clear();
        break;
      }
      m_PollRequested = false;
      batch.swap(m_Pending);  // both vectors keep their capacity
      m_HasWork.store(false, std::memory_order_relaxed);
    }
    PollFn poller = m_Poller.load();
    for (size_t i = 0; i < batch.size(); ++i) {
      RenderCommand& cmd = batch[i];
      if (m_Abandoned.load(std::memory_order_acquire)) {
        // Stopping: what is left of the batch stays unrun (see above).
        for (size_t j = i; j < batch.size(); ++j) m_Unrun.push_back(std::move(batch[j]));
        break;
      }
      try {
        cmd.Run();
      } catch (const std::exception& e) {
        Debug::LogError(fmt::format("[Graphics] {} threw: {}", cmd.Name(), e.what()));
      } catch (...) {
        Debug::LogError(fmt::format("[Graphics] {} threw", cmd.Name()));
      }
      CheckErrors(cmd.Name());
      if (poller) poller();
    }
    batch.clear();
    poller = m_Poller.load();
    wantPoll = poller && poller();
  }
}

int GraphicsDevice::CheckErrors(const char* name) {
  int count = 0;
  for (GLenum e = glGetError(); e != GL_NO_ERROR && count < 16; e = glGetError(), ++count)
    Debug::LogError(fmt::format("[Graphics] {}: GL error 0x{:04x} ({})", name, e, GlErrorName(e)));
  return count;
}

void GraphicsDevice::Finish() {
  PostAndWait("Finish", [] {});
}

void GraphicsDevice::EndFrame() {
  uint64_t frame = ++m_FramesPosted;
  Post("EndFrame", [this, frame] {
    glFlush();
    {
      std::lock_guard lock(m_FrameMutex);
      m_FramesCompleted.store(frame, std::memory_order_release);
    }
    m_FrameCv.notify_all();
  });
  if (frame < 2) return;
  std::unique_lock lock(m_FrameMutex);
  m_FrameCv.wait(lock, [&] { return m_FramesCompleted.load() + 1 >= frame || !m_Accepting.load(); });
}

// An engine reset ends the world that posted the queued commands (plug-in events of its
// renderers, uploads of its textures): they run before the reset returns, against the state they
// were made for, and never against whatever the caller resets next (the glasses, say).
namespace {
const int g_ResetDrain = PlayerLoop::AddSystem(
    PlayerLoopPhase::Reset, std::numeric_limits<int>::max(),
    [] {
      if (GraphicsDevice::IsRunning()) GraphicsDevice::Get()->Finish();
    },
    "Vexo.Graphics.ResetDrain");
}  // namespace

}  // namespace Vexo

#if defined(__SANITIZE_THREAD__)
// The GL driver (Mesa's software rasteriser) is not instrumented: its own worker threads hand
// work over through primitives the race detector cannot see. Only races inside the driver are
// silenced; anything with our code on the stack is still reported.
extern "C" const char* __tsan_default_suppressions() {
  return "race:swrast_dri.so\nrace:libgallium\nrace:libGLESv2.so\nrace:libEGL_mesa.so\n";
}
#endif
