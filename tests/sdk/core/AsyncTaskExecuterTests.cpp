/*
 * Puts the shared background worker through its promises: queued tasks run one at a time, in order
 * and on one thread, a failing task does not stop it, and a timeout action runs only when its task
 * overruns. The fixture hands each test the same process-wide worker, so totals such as the
 * failure count carry over from test to test. Tests of the plain queue add tasks and then call
 * WaitUntilIdle before reading results; tests with timeouts poll flags through WaitFor instead.
 * Tasks that refer to a test's locals must have finished before the test returns.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <future>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include "core/AsyncTaskExecuter.h"
#include "core/LMDebugger.h"
#include "vexo/Debug.h"

using namespace LMKernal;
using namespace std::chrono_literals;

namespace {

// Waits (bounded) until a predicate holds; the worker and pool threads finish on their own time.
template <typename Pred>
bool WaitFor(Pred pred, std::chrono::milliseconds limit = 3000ms) {
  // The predicate is tried before the clock, so a condition that already holds succeeds whatever
  // the limit is.
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!pred()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(1ms);
  }
  return true;
}

class SdkCoreAsyncTaskExecuter : public ::testing::Test {
 protected:
  // The log level is a process-wide setting, so it is saved here and put back in TearDown for the
  // tests that follow.
  void SetUp() override {
    m_SavedLevel = LMDebugger::logLevel();
    LMDebugger::SetLogLevel(LogLevel::Info);
  }
  void TearDown() override { LMDebugger::SetLogLevel(m_SavedLevel); }
  LogLevel m_SavedLevel = LogLevel::Warning;
  AsyncTaskExecuter& worker = AsyncTaskExecuter::Instance();
};

}  // namespace

TEST_F(SdkCoreAsyncTaskExecuter, KeepsServingAfterAFailingTaskAndLogsIt) {
  Vexo::LogCapture log;
  std::vector<int> order;
  std::mutex lock;
  // The worker outlives each test, so its failure total may not start at zero and only the
  // difference is checked.
  const uint64_t failedBefore = worker.FailedTaskCount();
  worker.RunAction([] { throw std::runtime_error("boom"); });
  // This second task is the real probe: it can run only if the worker survived the exception
  // before it.
  worker.RunAction([&] {
    std::lock_guard<std::mutex> g(lock);
    order.push_back(2);
  });
  ASSERT_TRUE(worker.WaitUntilIdle());
  EXPECT_EQ(order, std::vector<int>{2});
  EXPECT_EQ(worker.FailedTaskCount(), failedBefore + 1);
  EXPECT_TRUE(log.Contains(Vexo::LogType::Error, "[Error][AsyncTaskExecuter] Execute async task error:boom"));
}

TEST_F(SdkCoreAsyncTaskExecuter, TaskQueueingTaskRunsItAfterwardsInOrder) {
  std::vector<int> order;
  std::mutex lock;
  auto record = [&](int v) {
    std::lock_guard<std::mutex> g(lock);
    order.push_back(v);
  };
  // Task 1 queues its nested task only once task 4 is queued, whenever the worker gets to it.
  std::promise<void> fourQueued;
  // The shared future is copied into the task, which then keeps its own hold on the state it waits
  // for.
  std::shared_future<void> queued = fourQueued.get_future().share();
  worker.RunAction([&, queued] {
    record(1);
    queued.wait();
    // Must not deadlock: the queue is free while a task runs.
    worker.RunAction([&] { record(3); });
    record(2);
  });
  worker.RunAction([&] { record(4); });
  fourQueued.set_value();
  // Idle has to include the task queued from within a task; otherwise the 3 could still be missing
  // when the order is read.
  ASSERT_TRUE(worker.WaitUntilIdle());
  // The nested task was queued after task 4, so it runs after it.
  EXPECT_EQ(order, (std::vector<int>{1, 2, 4, 3}));
}

TEST_F(SdkCoreAsyncTaskExecuter, TasksRunOneAtATimeOnOneThread) {
  std::atomic<int> inside{0};
  std::atomic<int> maxInside{0};
  std::atomic<int> done{0};
  std::thread::id first;
  std::atomic<bool> sameThread{true};
  std::mutex idLock;
  for (int i = 0; i < 20; ++i) {
    worker.RunAction([&] {
      {
        std::lock_guard<std::mutex> g(idLock);
        // A default-constructed id stands for no thread, so the first task to get here sets the id
        // that the others are compared with.
        if (first == std::thread::id()) first = std::this_thread::get_id();
        if (first != std::this_thread::get_id()) sameThread = false;
      }
      // The increment counts this task too: 1 when it is alone, 2 if another one is inside at the
      // same moment.
      int now = ++inside;
      int prev = maxInside.load();
      // Raises the maximum without a lock. A failed exchange reloads `prev`, so the loop ends once
      // the value is stored or another thread has stored one at least as large.
      while (now > prev && !maxInside.compare_exchange_weak(prev, now)) {
      }
      // Staying inside for a while gives a second thread, if there were one, time to overlap.
      std::this_thread::sleep_for(200us);
      --inside;
      ++done;
    });
  }
  ASSERT_TRUE(worker.WaitUntilIdle());
  EXPECT_EQ(done.load(), 20);
  EXPECT_EQ(maxInside.load(), 1);
  EXPECT_TRUE(sameThread.load());
}

TEST_F(SdkCoreAsyncTaskExecuter, TimeoutActionRunsOnlyWhenTheTaskOverruns) {
  Vexo::LogCapture log;
  std::atomic<bool> release{false};
  std::atomic<int> timeouts{0};
  std::atomic<bool> slowDone{false};
  worker.RunAction(
      [&] {
        // The task blocks until released, well past its 50 ms timeout. The 5 s bound lets it end
        // even if the test stops early.
        WaitFor([&] { return release.load(); }, 5000ms);
        slowDone = true;
      },
      [&] { ++timeouts; }, 0.05f);
  ASSERT_TRUE(WaitFor([&] { return timeouts.load() == 1; }));
  EXPECT_TRUE(log.Contains("[AsyncTaskExecuter] Run action timeout..."));
  release = true;
  // The slow task writes to this frame's locals, so the test waits for its last write before going
  // on.
  ASSERT_TRUE(WaitFor([&] { return slowDone.load(); }));

  std::atomic<bool> fastDone{false};
  worker.RunAction([&] { fastDone = true; }, [&] { ++timeouts; }, 0.05f);
  ASSERT_TRUE(WaitFor([&] { return fastDone.load(); }));
  // Three times the 50 ms timeout, long enough for one that was not cancelled to show itself.
  std::this_thread::sleep_for(150ms);
  EXPECT_EQ(timeouts.load(), 1) << "a task that finished in time must cancel its timeout";
}

TEST_F(SdkCoreAsyncTaskExecuter, FailingTimeoutActionIsLogged) {
  Vexo::LogCapture log;
  // The pool threads may outlive this test's frame: they share the flags by ownership.
  auto release = std::make_shared<std::atomic<bool>>(false);
  auto done = std::make_shared<std::atomic<bool>>(false);
  worker.RunAction(
      [release, done] {
        WaitFor([&] { return release->load(); }, 5000ms);
        *done = true;
      },
      [] { throw std::runtime_error("kill failed"); }, 0.02f);
  // The timeout action runs on another thread, so its log line is polled for while the task is
  // still held back.
  EXPECT_TRUE(WaitFor([&] { return log.Contains("[AsyncTaskExecuter] Run action timeout exeption:kill failed"); }));
  *release = true;
  EXPECT_TRUE(WaitFor([&] { return done->load(); }));
}

TEST_F(SdkCoreAsyncTaskExecuter, TimeoutBeyondTheClockRangeNeverFires) {
  // Such delays once overflowed into a deadline in the past and fired the timeout at once.
  auto release = std::make_shared<std::atomic<bool>>(false);
  auto timeouts = std::make_shared<std::atomic<int>>(0);
  auto finished = std::make_shared<std::atomic<int>>(0);
  // In nanoseconds, 1e12 seconds is 1e21, far beyond the 9.2e18 that a signed 64-bit count can
  // hold; infinity has no count at all.
  for (float delay : {INFINITY, 1.0e12f, 3.0e38f}) {
    worker.RunAction(
        [release, finished] {
          WaitFor([&] { return release->load(); }, 5000ms);
          ++*finished;
        },
        [timeouts] { ++*timeouts; }, delay);
  }
  std::this_thread::sleep_for(100ms);
  EXPECT_EQ(timeouts->load(), 0);
  *release = true;
  ASSERT_TRUE(WaitFor([&] { return finished->load() == 3; }));
  // A short extra wait after the tasks have ended, to catch a timeout set off by their finishing.
  std::this_thread::sleep_for(20ms);
  EXPECT_EQ(timeouts->load(), 0);
}
