#pragma once
// The graphics device: one EGL context (OpenGL ES 3) owned by a render thread, fed by an ordered
// command stream from the main thread. Started lazily on first use, stopped at process exit.
//
// Threads: Post/PostAndWait/EndFrame may be called from any thread, but only the main thread's
// commands are ordered with the frame (other threads' commands interleave at post time).
// Commands run on the render thread with the context current; GL errors raised by a command are
// logged with the command's name.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

namespace Vexo {

// One entry of the command stream: a name (for error reports) and a small callable stored inline,
// so recording commands does not allocate once the stream's buffers have grown to size.
class RenderCommand {
 public:
  static constexpr size_t kInlineSize = 112;

  RenderCommand() = default;
  template <typename F>
  RenderCommand(const char* name, F&& fn) : m_Name(name) {
    using Fn = std::decay_t<F>;
    static_assert(sizeof(Fn) <= kInlineSize, "render command capture too large");
    static_assert(alignof(Fn) <= alignof(std::max_align_t), "render command capture over-aligned");
    new (m_Storage) Fn(std::forward<F>(fn));
    m_Ops = &OpsFor<Fn>::ops;
  }
  RenderCommand(RenderCommand&& other) noexcept { MoveFrom(other); }
  RenderCommand& operator=(RenderCommand&& other) noexcept {
    if (this != &other) {
      Reset();
      MoveFrom(other);
    }
    return *this;
  }
  RenderCommand(const RenderCommand&) = delete;
  RenderCommand& operator=(const RenderCommand&) = delete;
  ~RenderCommand() { Reset(); }

  const char* Name() const { return m_Name; }
  void Run() { m_Ops->invoke(m_Storage); }

 private:
  struct Ops {
    void (*invoke)(void*);
    void (*relocate)(void* dst, void* src);
    void (*destroy)(void*);
  };
  template <typename Fn>
  struct OpsFor {
    static constexpr Ops ops = {[](void* p) { (*static_cast<Fn*>(p))(); },
                                [](void* dst, void* src) {
                                  new (dst) Fn(std::move(*static_cast<Fn*>(src)));
                                  static_cast<Fn*>(src)->~Fn();
                                },
                                [](void* p) { static_cast<Fn*>(p)->~Fn(); }};
  };
  void Reset() {
    if (m_Ops) m_Ops->destroy(m_Storage);
    m_Ops = nullptr;
  }
  void MoveFrom(RenderCommand& other) {
    m_Name = other.m_Name;
    m_Ops = other.m_Ops;
    if (m_Ops) m_Ops->relocate(m_Storage, other.m_Storage);
    other.m_Ops = nullptr;
  }

  const char* m_Name = "";
  const Ops* m_Ops = nullptr;
  alignas(std::max_align_t) unsigned char m_Storage[kInlineSize];
};

class GraphicsDevice {
 public:
  // Starts the device on first call. Returns null when no EGL/GLES 3 context can be made (logged).
  static GraphicsDevice* Get();
  // True once the device has started (does not start it).
  static bool IsRunning();
  // Stops the render thread after the command it is running and releases the context; commands
  // still queued never run (nor are they destroyed), and later posts are dropped. Runs when the
  // main thread ends (exit, or the return from main) before any atexit handler or static
  // destructor, so none of them (the driver's teardown among them) meets a command in the
  // driver; an exit from another thread runs it as an atexit handler. A child made by fork has
  // no device (the render thread stays in the parent).
  static void Shutdown();

  // Returns false (and drops the command) once the device has shut down.
  template <typename F>
  bool Post(const char* name, F&& fn) {
    return PostCommand(RenderCommand(name, std::forward<F>(fn)));
  }
  // Posts and blocks until the command has run on the render thread (everything before it too).
  template <typename F>
  void PostAndWait(const char* name, F&& fn) {
    if (OnRenderThread()) {
      fn();
      CheckErrors(name);
      return;
    }
    Waiter waiter;
    bool posted = Post(name, [this, &waiter, f = std::forward<F>(fn)]() mutable {
      waiter.started.store(true, std::memory_order_release);
      f();
      m_SpinAfterSync = true;
      waiter.Signal();
    });
    if (posted) waiter.Wait(m_Abandoned);
  }
  // Waits until every command posted so far has run.
  void Finish();
  // Marks the end of a main-thread frame; returns once the render thread has finished the frame
  // before it, so the main thread runs at most one frame ahead.
  void EndFrame();
  uint64_t FramesCompleted() const { return m_FramesCompleted.load(std::memory_order_acquire); }

  bool OnRenderThread() const { return std::this_thread::get_id() == m_ThreadId; }
  void* Display() const { return m_Display; }
  void* Context() const { return m_Context; }

  // Render thread: logs every pending GL error as "<name>: GL error ..." and returns their count.
  static int CheckErrors(const char* name);

  // Render thread: work that needs polling between commands (fences). Return true while more
  // polling is wanted. Registered once by the subsystem that needs it.
  using PollFn = bool (*)();
  void SetPoller(PollFn fn) { m_Poller.store(fn); }
  // Wakes the render thread so it polls soon (after a fence was inserted).
  void WakeForPolling();

 private:
  // Synchronous commands are short (a read, a query), and being woken costs about as much as a
  // small read itself (tens of microseconds on a virtual machine): the caller spins briefly for
  // the render thread to reach its command and, once it has, for as long as it runs (up to a
  // bound), since the caller has nothing else to do meanwhile.
  static constexpr std::chrono::microseconds kSpinUntilStarted{100};
  static constexpr std::chrono::microseconds kSpinWhileRunning{2000};
  struct Waiter {
    std::mutex m;
    std::condition_variable cv;
    std::atomic<bool> started{false};
    std::atomic<bool> done{false};
    bool sleeping = false;  // guarded by m
    void Signal() {
      std::lock_guard lock(m);
      done.store(true, std::memory_order_release);
      if (sleeping) cv.notify_one();  // no wake-up call when the waiter is still spinning
    }
    bool SpinUntilDone() {
      const auto begin = std::chrono::steady_clock::now();
      for (unsigned i = 1;; ++i) {
        if (done.load(std::memory_order_acquire)) return true;
        const auto waited = std::chrono::steady_clock::now() - begin;
        if (waited >= kSpinWhileRunning) return false;
        if (waited >= kSpinUntilStarted && !started.load(std::memory_order_acquire)) return false;
        Relax(i);
      }
    }
    void Wait(const std::atomic<bool>& abandoned) {
      if (SpinUntilDone()) {
        std::lock_guard lock(m);  // Signal still holds it: the waiter must outlive its unlock
        return;
      }
      std::unique_lock lock(m);
      sleeping = true;
      // A command abandoned by Shutdown never signals: its waiter is let go (the command, which
      // holds this waiter, is never run or destroyed).
      while (!cv.wait_for(lock, std::chrono::milliseconds(50), [this] { return done.load(std::memory_order_acquire); }))
        if (abandoned.load(std::memory_order_acquire)) return;
    }
  };
  // One step of a spin: a pause, and now and then a yield, so a long spin gives the core to a
  // thread that has work (the rasteriser's, on a machine with few cores).
  static void Relax(unsigned step) {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
    if (step % 8 == 0) std::this_thread::yield();
  }
  template <typename Pred>
  static bool SpinUntil(Pred pred, std::chrono::microseconds limit = std::chrono::microseconds(50)) {
    auto until = std::chrono::steady_clock::now() + limit;
    for (unsigned i = 1; !pred(); ++i) {
      if (std::chrono::steady_clock::now() >= until) return false;
      Relax(i);
    }
    return true;
  }

  GraphicsDevice() = default;
  bool Start();
  void Stop();
  void ThreadMain();
  bool PostCommand(RenderCommand&& cmd);

  void* m_Display = nullptr;
  void* m_Context = nullptr;
  std::thread m_Thread;
  std::thread::id m_ThreadId;

  std::mutex m_Mutex;
  std::condition_variable m_Cv;
  std::vector<RenderCommand> m_Pending;  // guarded by m_Mutex
  bool m_Quit = false;                   // guarded by m_Mutex
  bool m_PollRequested = false;          // guarded by m_Mutex
  bool m_Sleeping = false;               // guarded by m_Mutex: the render thread waits on m_Cv
  std::atomic<bool> m_Accepting{false};
  std::atomic<bool> m_HasWork{false};    // mirrors !m_Pending.empty() for the spin before sleeping
  std::atomic<bool> m_Abandoned{false};  // set by Stop: queued commands will not run
  std::vector<RenderCommand> m_Unrun;    // render thread, then kept: what Stop left unrun

  uint64_t m_FramesPosted = 0;  // main thread
  std::atomic<uint64_t> m_FramesCompleted{0};
  std::mutex m_FrameMutex;
  std::condition_variable m_FrameCv;

  std::atomic<PollFn> m_Poller{nullptr};
  // Render thread: a synchronous command ran in the last batch. Such calls come in runs (reads
  // of several textures, a query after a read), so the thread spins longer before sleeping.
  bool m_SpinAfterSync = false;
};

}  // namespace Vexo
