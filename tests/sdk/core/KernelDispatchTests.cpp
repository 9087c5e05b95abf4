/*
 * Exercises the SDK's per-frame machinery with an engine that is advanced by hand through
 * Vexo::Player::Step. The fixture resets the engine and initializes the dispatcher on the test's
 * own thread, which thereby acts as the main thread. Work queued from other threads, permission
 * answers and delayed actions then take effect during a later Step, so tests check that nothing
 * has happened before it and what has happened after it. Events, the log level, the time step and
 * the permission policy are static state, which tests have to put back for those that follow.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "android/PermissionManager.h"
#include "base/Delegate.h"
#include "core/LMDebugger.h"
#include "core/LMKernalUpdater.h"
#include "core/MainThreadDispather.h"
#include "core/SingletonBehaviour.h"
#include "vexo/Debug.h"
#include "vexo/GameObject.h"
#include "vexo/Player.h"
#include "vexo/Time.h"

using namespace LMKernal;

namespace {

class ProbeSingleton : public SingletonBehaviour<ProbeSingleton> {
 public:
  bool awoke = false;

 protected:
  void Awake() override {
    // The base Awake does the singleton work: it records the first instance and deals with
    // duplicates. Leaving out this call would disable both.
    SingletonBehaviour<ProbeSingleton>::Awake();
    awoke = true;
  }
};

// A second type whose instances are made while inactive, so no Awake records them.
class SearchedSingleton : public SingletonBehaviour<SearchedSingleton> {
 protected:
  // Skipping the base Awake means that no component gets recorded, so Instance has to search for
  // one.
  void Awake() override {}
};

class SdkCoreKernel : public ::testing::Test {
 protected:
  // The dispatcher lives on a game object, so it is made only after the reset has produced a fresh
  // world.
  void SetUp() override {
    Vexo::Player::Reset();
    m_SavedLevel = LMDebugger::logLevel();
    LMDebugger::SetLogLevel(LogLevel::Info);
    MainThreadDispather::Initialize();
  }
  void TearDown() override {
    Vexo::Player::Reset();
    LMDebugger::SetLogLevel(m_SavedLevel);
  }
  LogLevel m_SavedLevel = LogLevel::Warning;
};

}  // namespace

TEST_F(SdkCoreKernel, UpdaterRaisesThePhasesInOrderEveryFrame) {
  std::vector<std::string> calls;
  Delegate<> pre([&] { calls.push_back("pre"); });
  Delegate<> update([&] { calls.push_back("update"); });
  Delegate<> post([&] { calls.push_back("post"); });
  // Subscribed in reverse order: the phase order does not depend on it.
  LMKernalUpdater::OnPostUpdate.Add(post);
  LMKernalUpdater::OnUpdate.Add(update);
  LMKernalUpdater::OnPreUpdate.Add(pre);
  // The subscriptions above were made before this request and still count, because the events are
  // static and do not belong to the instance.
  LMKernalUpdater* updater = LMKernalUpdater::Instance();
  ASSERT_NE(updater, nullptr);
  EXPECT_EQ(updater->gameObject()->name(), "LMKernalUpdater");
  EXPECT_EQ(LMKernalUpdater::Instance(), updater);
  Vexo::Player::Step();
  Vexo::Player::Step();
  // The events outlive this test while the delegates refer to its local vector, so they must be
  // taken out before it returns.
  LMKernalUpdater::OnPreUpdate.Remove(pre);
  LMKernalUpdater::OnUpdate.Remove(update);
  LMKernalUpdater::OnPostUpdate.Remove(post);
  EXPECT_EQ(calls, (std::vector<std::string>{"pre", "update", "post", "pre", "update", "post"}));

  // Destruction is remembered: Instance keeps returning null instead of making a replacement,
  // until the engine is reset.
  Vexo::Object::DestroyImmediate(updater->gameObject());
  EXPECT_TRUE(LMKernalUpdater::IsDestroyed());
  EXPECT_EQ(LMKernalUpdater::Instance(), nullptr) << "no updater is made again after its destruction";
  Vexo::Player::Reset();
  EXPECT_NE(LMKernalUpdater::Instance(), nullptr) << "a fresh engine world gets its updater";
}

TEST_F(SdkCoreKernel, DispatcherRunsQueuedActionsOnTheMainThreadInOrder) {
  std::vector<int> order;
  std::vector<std::thread::id> threads;
  std::thread producer([&] {
    for (int i = 0; i < 3; ++i)
      MainThreadDispather::QueueOnMainThread([&, i] {
        order.push_back(i);
        threads.push_back(std::this_thread::get_id());
      });
  });
  // Joining before the next action is queued fixes the expected order as 0, 1, 2 and then 3.
  producer.join();
  MainThreadDispather::QueueOnMainThread([&] { order.push_back(3); });
  // Queueing never runs an action on the spot, not even when the main thread does it.
  EXPECT_TRUE(order.empty());
  Vexo::Player::Step();
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3}));
  for (auto id : threads) EXPECT_EQ(id, std::this_thread::get_id());
  EXPECT_TRUE(MainThreadDispather::IsMainThread());
}

TEST_F(SdkCoreKernel, ActionsQueuedDuringADrainWaitForTheNextFrame) {
  std::vector<std::string> ran;
  MainThreadDispather::QueueOnMainThread([&] {
    ran.push_back("first");
    // One from this thread and one from another, both while the drain runs.
    MainThreadDispather::QueueOnMainThread([&] { ran.push_back("nested"); });
    // The join happens inside a running action. If the drain held the queue's lock while running
    // actions, this thread would wait for the lock and the join would never return. The join also
    // fixes "nested" before "other thread".
    std::thread([&] { MainThreadDispather::QueueOnMainThread([&] { ran.push_back("other thread"); }); }).join();
  });
  Vexo::Player::Step();
  EXPECT_EQ(ran, (std::vector<std::string>{"first"}));
  Vexo::Player::Step();
  EXPECT_EQ(ran, (std::vector<std::string>{"first", "nested", "other thread"}));

  // An action that queues itself again runs once a frame instead of holding the frame.
  int runs = 0;
  // A std::function is needed so that the lambda can name itself; it is captured by reference and
  // must outlive its last queued run.
  std::function<void()> again = [&] {
    if (++runs < 1000) MainThreadDispather::QueueOnMainThread(again);
  };
  MainThreadDispather::QueueOnMainThread(again);
  for (int i = 0; i < 3; ++i) Vexo::Player::Step();
  EXPECT_EQ(runs, 3);
  // Drain runs one batch without advancing a frame, so the action that queues itself adds exactly
  // one more run.
  MainThreadDispather::Drain();
  EXPECT_EQ(runs, 4);
  // The next run raises the count to 1001, which fails the test against 1000, so nothing is queued
  // again. Otherwise an action that refers to this test's locals would stay behind.
  runs = 1000;  // the one still queued ends the chain
  MainThreadDispather::Drain();
}

TEST_F(SdkCoreKernel, PermissionAnswersArriveOnTheMainThreadAtTheNextFrame) {
  // The dispatcher made in SetUp routes the phone's answers.
  Android::PermissionManager::SetPolicy(Android::PermissionManager::RECORD_AUDIO, false);
  std::vector<std::pair<std::string, bool>> answers;
  std::thread::id answeredOn;
  // The request comes from a second thread to show that the answer goes to the main thread and not
  // back to the asker.
  std::thread asker([&] {
    Android::PermissionManager::RequestPermission(Android::PermissionManager::RECORD_AUDIO,
                                                  [&](const std::string& p, bool granted) {
                                                    answers.emplace_back(p, granted);
                                                    answeredOn = std::this_thread::get_id();
                                                  });
  });
  asker.join();
  EXPECT_TRUE(answers.empty());  // never inside the request
  Vexo::Player::Step();
  // An assertion rather than an expectation, because the next line indexes the vector.
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0], std::make_pair(std::string(Android::PermissionManager::RECORD_AUDIO), false));
  EXPECT_EQ(answeredOn, std::this_thread::get_id());
  Android::PermissionManager::Reset();
}

TEST_F(SdkCoreKernel, OnlyTheRecordedMainThreadMakesTheDispatcher) {
  MainThreadDispather* current = MainThreadDispather::Current();
  ASSERT_NE(current, nullptr);
  // Calling Initialize from another thread has no effect, whether a dispatcher exists, as here, or
  // not, as below.
  std::thread([] { MainThreadDispather::Initialize(); }).join();
  EXPECT_EQ(MainThreadDispather::Current(), current);
  EXPECT_TRUE(MainThreadDispather::IsMainThread());

  // Even with the dispatcher gone, another thread neither makes one nor takes the main role.
  Vexo::Object::DestroyImmediate(current->gameObject());
  EXPECT_FALSE(MainThreadDispather::IsInitialized());
  std::thread([] { MainThreadDispather::Initialize(); }).join();
  EXPECT_FALSE(MainThreadDispather::IsInitialized());
  // The main role belongs to the recorded thread and not to the dispatcher object, so it survives
  // the object's destruction.
  EXPECT_TRUE(MainThreadDispather::IsMainThread());
  MainThreadDispather::Initialize();
  EXPECT_TRUE(MainThreadDispather::IsInitialized());
  EXPECT_NE(MainThreadDispather::Current(), nullptr);

  // RunAsync runs off the main thread.
  std::atomic<bool> ranOffMain{false};
  // This flag is set last in the action, so once the loop below sees it, ranOffMain already holds
  // its final value.
  std::atomic<bool> ran{false};
  MainThreadDispather::RunAsync([&] {
    ranOffMain = !MainThreadDispather::IsMainThread();
    ran = true;
  });
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);  // a hang only
  while (!ran.load() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_TRUE(ran.load());
  EXPECT_TRUE(ranOffMain.load());
}

TEST_F(SdkCoreKernel, DelayedActionsWaitForEngineTimeAndFailuresDoNotStopTheQueue) {
  Vexo::Time::SetFixedStep(0.1f);
  Vexo::LogCapture log;
  std::vector<std::string> ran;
  MainThreadDispather::QueueOnMainThread([&] { ran.push_back("late"); }, 0.35f);
  MainThreadDispather::QueueOnMainThread([&] { ran.push_back("early"); }, 0.15f);
  // Queued ahead of "now" on purpose: if the exception escaped the drain, "now" would not run in
  // this frame.
  MainThreadDispather::QueueOnMainThread([] { throw std::runtime_error("bad action"); });
  MainThreadDispather::QueueOnMainThread([&] { ran.push_back("now"); });
  Vexo::Player::Step();
  EXPECT_EQ(ran, std::vector<std::string>{"now"});
  EXPECT_TRUE(log.Contains(Vexo::LogType::Error, "[MainThreadDispather] Run action error:bad action"));
  // Counts the Step already made above. The limit of 20 ends the loop if a delayed action never
  // comes due.
  int frames = 1;
  while (ran.size() < 3 && frames < 20) {
    Vexo::Player::Step();
    ++frames;
  }
  EXPECT_EQ(ran, (std::vector<std::string>{"now", "early", "late"}));
  // The small tolerance absorbs the rounding of adding 0.1f repeatedly.
  EXPECT_GE(Vexo::Time::time(), 0.35f - 1e-4f);
  // At 0.1 a frame, a delay of 0.35 needs four steps; the bound leaves two to spare.
  EXPECT_LE(frames, 6);
  Vexo::Time::SetFixedStep(0.0f);
}

TEST_F(SdkCoreKernel, DelayedActionsDueInOneFrameRunByDueTimeThenByQueueOrder) {
  // One step is longer than the longest delay of 0.4, so all four actions come due together and
  // their order has to come from sorting: 0.1, then both at 0.2 as queued, then 0.4.
  Vexo::Time::SetFixedStep(0.5f);
  std::vector<std::string> ran;
  MainThreadDispather::QueueOnMainThread([&] { ran.push_back("late"); }, 0.4f);
  MainThreadDispather::QueueOnMainThread([&] { ran.push_back("early"); }, 0.1f);
  MainThreadDispather::QueueOnMainThread([&] { ran.push_back("tie-first"); }, 0.2f);
  MainThreadDispather::QueueOnMainThread([&] { ran.push_back("tie-second"); }, 0.2f);
  for (int i = 0; i < 3 && ran.size() < 4; ++i) Vexo::Player::Step();
  EXPECT_EQ(ran, (std::vector<std::string>{"early", "tie-first", "tie-second", "late"}));
  Vexo::Time::SetFixedStep(0.0f);
}

TEST_F(SdkCoreKernel, SingletonBehaviourKeepsTheFirstAndDestroysDuplicates) {
  Vexo::LogCapture log;
  Vexo::GameObject* a = Vexo::GameObject::Create("A");
  ProbeSingleton* first = a->AddComponent<ProbeSingleton>();
  EXPECT_EQ(ProbeSingleton::Instance(), first);
  // A Ref is used because the object is destroyed during the next Step; Get then returns null,
  // where a plain pointer would dangle.
  Vexo::Ref<Vexo::GameObject> b = Vexo::GameObject::Create("B");
  ProbeSingleton* second = b->AddComponent<ProbeSingleton>();
  EXPECT_TRUE(second->isDirty);
  // The duplicate has this object to itself, so the whole object is switched off at once and
  // destroyed by the next Step.
  EXPECT_FALSE(b->activeSelf());
  Vexo::Player::Step();
  EXPECT_EQ(b.Get(), nullptr);
  EXPECT_TRUE(
      log.Contains("Trying to instantiate a second instance of singleton class ProbeSingleton. "
                   "Additional Instance was destroyed"));
  EXPECT_EQ(ProbeSingleton::Instance(), first);

  // A duplicate on the instance's own object goes alone; the instance and its object stay.
  Vexo::Ref<ProbeSingleton> sameObject = a->AddComponent<ProbeSingleton>();
  ASSERT_NE(sameObject.Get(), nullptr);
  EXPECT_TRUE(sameObject->isDirty);
  // Only the component is disabled here, since switching off the object would take the valid
  // instance down with it.
  EXPECT_FALSE(sameObject->enabled());
  EXPECT_TRUE(a->activeSelf());
  EXPECT_TRUE(first->enabled());
  Vexo::Player::Step();
  EXPECT_EQ(sameObject.Get(), nullptr);
  EXPECT_EQ(ProbeSingleton::Instance(), first);
  EXPECT_EQ(a->GetComponent<ProbeSingleton>(), first);
  // Destroying the object takes the recorded instance along, and Instance then returns null
  // instead of making a new one.
  Vexo::Object::DestroyImmediate(a);
  EXPECT_FALSE(ProbeSingleton::IsInitialized());
  EXPECT_EQ(ProbeSingleton::Instance(), nullptr);
}

TEST_F(SdkCoreKernel, SingletonSearchTakesExactlyOneAndReportsMore) {
  Vexo::LogCapture log;
  Vexo::GameObject::Create("S1")->AddComponent<SearchedSingleton>();
  Vexo::GameObject::Create("S2")->AddComponent<SearchedSingleton>();
  // With two candidates the search does not pick one; it returns null and logs how many it found.
  EXPECT_EQ(SearchedSingleton::Instance(), nullptr);
  EXPECT_TRUE(log.Contains(Vexo::LogType::Error, "Expected exactly 1 SearchedSingleton but found 2."));
}
