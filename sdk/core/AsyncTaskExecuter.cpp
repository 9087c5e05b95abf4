#include "core/AsyncTaskExecuter.h"

#include <pthread.h>

#include <exception>
#include <memory>
#include <string>

#include "core/LMDebugger.h"

namespace LMKernal {

namespace {

std::string DescribeCurrentException() {
  try {
    throw;
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "unknown exception";
  }
}

// Runs an action; reports whether it finished without throwing. Never lets an exception out.
bool RunGuarded(const AsyncTaskExecuter::Action& action, const char* errorPrefix) noexcept {
  try {
    if (action) action();
    return true;
  } catch (...) {
    try {
      LMDebugger::Error(std::string(errorPrefix) + DescribeCurrentException());
    } catch (...) {
      // Logging itself failed; nothing more can be done on this thread.
    }
    return false;
  }
}

struct TimedState {
  std::mutex lock;
  std::condition_variable finished;
  bool done = false;
};

}  // namespace

AsyncTaskExecuter::AsyncTaskExecuter() {
  std::thread worker([this] { WorkerLoop(); });
  m_WorkerId = worker.get_id();
  // The kernel's 15-character limit on thread names cuts the name short.
  pthread_setname_np(worker.native_handle(), "AsyncTaskExecut");
  worker.detach();
}

void AsyncTaskExecuter::WorkerLoop() {
  for (;;) {
    Action task;
    {
      std::unique_lock<std::mutex> lock(m_QueueLock);
      m_QueueChanged.wait(lock, [this] { return !m_TaskQueue.empty(); });
      task = std::move(m_TaskQueue.front());
      m_TaskQueue.pop_front();
      m_Busy = true;
    }
    if (!RunGuarded(task, "[AsyncTaskExecuter] Execute async task error:")) {
      m_Failed.fetch_add(1, std::memory_order_relaxed);
    }
    task = nullptr;  // captured state dies before the worker reports idle
    {
      std::lock_guard<std::mutex> lock(m_QueueLock);
      m_Busy = false;
    }
    m_QueueChanged.notify_all();
  }
}

void AsyncTaskExecuter::RunAction(Action task) {
  {
    std::lock_guard<std::mutex> lock(m_QueueLock);
    m_TaskQueue.push_back(std::move(task));
  }
  m_QueueChanged.notify_all();
}

void AsyncTaskExecuter::RunAction(Action task, Action timeoutOpration, float delay) {
  auto state = std::make_shared<TimedState>();
  std::thread([task = std::move(task), state]() noexcept {
    const bool ok = RunGuarded(task, "[AsyncTaskExecuter] Execute async task error:");
    if (ok) {
      std::lock_guard<std::mutex> lock(state->lock);
      state->done = true;
    }
    state->finished.notify_all();
  }).detach();

  if (delay > 0.0f && timeoutOpration) {
    std::thread([timeoutOpration = std::move(timeoutOpration), state, delay]() noexcept {
      {
        std::unique_lock<std::mutex> lock(state->lock);
        // A delay too long for the clock (or infinite) means no deadline; converting it would
        // overflow and put the deadline in the past, firing the timeout at once.
        constexpr double kLongestWaitSeconds = 1.0e9;
        if (!(delay < kLongestWaitSeconds)) {
          state->finished.wait(lock, [&] { return state->done; });
          return;
        }
        const auto limit = std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::duration<double>(delay));
        if (state->finished.wait_for(lock, limit, [&] { return state->done; })) return;
      }
      try {
        LMDebugger::Info("[AsyncTaskExecuter] Run action timeout...");
      } catch (...) {
      }
      RunGuarded(timeoutOpration, "[AsyncTaskExecuter] Run action timeout exeption:");
    }).detach();
  }
}

bool AsyncTaskExecuter::WaitUntilIdle(std::chrono::milliseconds timeout) {
  std::unique_lock<std::mutex> lock(m_QueueLock);
  return m_QueueChanged.wait_for(lock, timeout, [this] { return m_TaskQueue.empty() && !m_Busy; });
}

}  // namespace LMKernal
