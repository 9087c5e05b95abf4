#pragma once
// The SDK's one worker thread: runs queued actions strictly one at a time, in submission order.
// Any thread may queue. A task runs without the queue lock held, so a task may queue further
// tasks (they run after it). A failing task is logged and the worker carries on.
// Timed actions (RunAction with a timeout) run on their own pool threads instead.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

#include "base/SingleTon.h"

namespace LMKernal {

class AsyncTaskExecuter : public SingleTon<AsyncTaskExecuter> {
 public:
  // A queued action.
  using Action = std::function<void()>;

  // Queues `task` on the worker; it runs after every task queued before it.
  void RunAction(Action task);
  // Runs `task` on a pool thread; when `delay` > 0 and `timeoutOpration` is given, runs
  // `timeoutOpration` once `delay` seconds have passed without `task` finishing.
  void RunAction(Action task, Action timeoutOpration, float delay);

  // Waits until the worker queue is empty and no worker task runs (tests, shut-down).
  // False when the timeout passed first. Must not be called from the worker itself.
  bool WaitUntilIdle(std::chrono::milliseconds timeout = std::chrono::milliseconds(5000));
  // Number of worker tasks that ended with an exception so far.
  uint64_t FailedTaskCount() const { return m_Failed.load(std::memory_order_relaxed); }
  // Whether the caller runs on the worker thread.
  bool IsWorkerThread() const { return std::this_thread::get_id() == m_WorkerId; }

 private:
  friend class SingleTon<AsyncTaskExecuter>;
  AsyncTaskExecuter();
  ~AsyncTaskExecuter() = default;

  void WorkerLoop();

  std::mutex m_QueueLock;
  std::condition_variable m_QueueChanged;
  std::deque<Action> m_TaskQueue;
  bool m_Busy = false;  // guarded by m_QueueLock
  std::atomic<uint64_t> m_Failed{0};
  std::thread::id m_WorkerId;
};

}  // namespace LMKernal
