#pragma once
// Runs actions on the engine's main thread: at once (next drain) or after a delay of engine
// time. Any thread may queue; the queues are class-wide, so queueing never touches scene
// objects and works before the component exists. The component (hidden, kept across scene
// loads) drains them each frame: the actions queued before the drain began, in queue order
// (later ones wait for the next frame), then due delayed items.
#include <atomic>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "vexo/Behaviour.h"
#include "vexo/Ref.h"

namespace LMKernal {

class MainThreadDispather : public Vexo::Behaviour {
 public:
  // An action to run on the main thread.
  using Action = std::function<void()>;
  // Before the kernel updater, so actions queued for this frame run before its phases.
  static constexpr int kExecutionOrder = -1100;

  // An action waiting for its time.
  struct DelayedQueueItem {
    float time = 0.0f;   // engine time at which to run
    float delay = 0.0f;  // used to fill `time` when the item was queued off the main thread
    // Whether `time` is set (only the main thread reads the engine clock).
    bool timeKnown = false;
    // The action.
    Action action;
  };

  // Creates the dispatcher object on the calling thread, which becomes the main thread.
  // Does nothing when already initialised, or when another thread was recorded before.
  static void Initialize();
  // The dispatcher component, made when there is none.
  static MainThreadDispather* Current();
  // Whether Initialize ran.
  static bool IsInitialized() { return m_Initialized.load(); }

  // Queues `action` for the next drain.
  static void QueueOnMainThread(Action action) { QueueOnMainThread(std::move(action), 0.0f); }
  // Queues `action` to run once `delay` seconds of engine time have passed.
  static void QueueOnMainThread(Action action, float delay);
  // Runs the action on a new thread; its exceptions are logged there.
  static void RunAsync(Action action);

  // Whether a main thread has been recorded.
  static bool HasMainThread();
  // Whether the caller runs on the recorded main thread.
  static bool IsMainThread();

  // Runs what is due now; the component calls it every frame.
  static void Drain();

 protected:
  void Update() override;
  void OnDestroy() override;

 private:
  static std::atomic<bool> m_Initialized;
  static std::atomic<std::thread::id> m_ThreadId;  // default id: none recorded
  static Vexo::Ref<MainThreadDispather> m_Current;
};

}  // namespace LMKernal
