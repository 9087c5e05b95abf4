// Multicast events: order, duplicates, removal of the last match, snapshots, concurrent add/remove.
#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "base/Event.h"

using namespace LMKernal;

namespace {

// F and G are plain functions and cannot capture anything, so they reach the running test's vector
// through this pointer. It is set only between SetUp and TearDown; calling them outside that span
// would dereference null.
std::vector<std::string>* g_Calls = nullptr;
void F(int v) { g_Calls->push_back("F" + std::to_string(v)); }
void G(int v) { g_Calls->push_back("G" + std::to_string(v)); }

// One method is const and one is not, so both kinds of member pointer go through Delegate. The
// extra "c" tells them apart: for name "a" and value 1 they record "a1" and "ac1".
struct Listener {
  std::string name;
  std::vector<std::string>* calls;
  void On(int v) { calls->push_back(name + std::to_string(v)); }
  void Seen(int v) const { calls->push_back(name + "c" + std::to_string(v)); }
};

class SdkEvent : public ::testing::Test {
 protected:
  void SetUp() override { g_Calls = &calls; }
  void TearDown() override { g_Calls = nullptr; }
  std::vector<std::string> calls;
};

TEST_F(SdkEvent, RunsInOrderKeepsDuplicatesAndRemovesTheLastMatch) {
  Event<int> e;
  e += F;
  e += G;
  e += F;
  e.Invoke(1);
  EXPECT_EQ(calls, (std::vector<std::string>{"F1", "G1", "F1"}));

  calls.clear();
  e += G;
  EXPECT_TRUE(e.Remove(F));  // the F after G goes, the first F stays
  e.Invoke(2);
  EXPECT_EQ(calls, (std::vector<std::string>{"F2", "G2", "G2"}));

  e -= G;
  // Each removal takes one entry only: F G G becomes F G, then F, then empty.
  e -= G;
  e -= F;
  EXPECT_TRUE(e.Empty());
  EXPECT_FALSE(e.Remove(F));
  e.Invoke(3);  // no subscribers: nothing happens
  // The three entries are those left from Invoke(2).
  EXPECT_EQ(calls.size(), 3u);
}

TEST_F(SdkEvent, MemberDelegatesMatchByObjectAndMethod) {
  Listener a{"a", &calls}, b{"b", &calls};
  Event<int> e;
  e += Delegate<int>(&a, &Listener::On);
  e += Delegate<int>(&b, &Listener::On);
  e += Delegate<int>(&a, &Listener::Seen);
  e -= Delegate<int>(&a, &Listener::On);  // a fresh delegate for the same pair matches
  e.Invoke(1);
  EXPECT_EQ(calls, (std::vector<std::string>{"b1", "ac1"}));
}

TEST_F(SdkEvent, LambdaDelegatesMatchOnlyTheirOwnCopies) {
  Event<int> e;
  int hits = 0;
  // The two lambdas have the same body, yet a delegate made from a lambda equals only its own
  // copies, so removing needs the original delegate kept at hand.
  Delegate<int> d([&](int) { ++hits; });
  Delegate<int> other([&](int) { ++hits; });
  e += d;
  e += d;
  e += [](int) {};  // captureless lambda: its own identity, not a function pointer match
  EXPECT_FALSE(e.Remove(other));
  EXPECT_FALSE(e.Remove(Delegate<int>([](int) {})));
  EXPECT_TRUE(e.Remove(d));
  e.Invoke(0);
  EXPECT_EQ(hits, 1);
  // The list held d, d and the captureless lambda; one d was removed, which leaves two entries and
  // a single hit.
  EXPECT_EQ(e.Count(), 2u);
  e += Delegate<int>();  // empty: ignored
  e += nullptr;
  EXPECT_EQ(e.Count(), 2u);
}

TEST_F(SdkEvent, ChangesDuringInvokeApplyFromTheNextInvoke) {
  Event<> e;
  std::vector<int> order;
  Delegate<> second([&] { order.push_back(2); });
  Delegate<> first([&] {
    order.push_back(1);
    // Invoke walks a snapshot, so the removed delegate still runs in this pass and the added one
    // has to wait.
    e -= second;
    e += Delegate<>([&] { order.push_back(3); });
  });
  e += first;
  e += second;
  e.Invoke();
  EXPECT_EQ(order, (std::vector<int>{1, 2}));
  order.clear();
  // Without this, the next pass would run first again and record a 1 before the 3.
  e -= first;
  e.Invoke();
  EXPECT_EQ(order, (std::vector<int>{3}));
}

TEST_F(SdkEvent, AThrowingSubscriberStopsTheInvocationAndReachesTheCaller) {
  Event<int> e;
  e += F;
  e += [](int) { throw std::runtime_error("bad subscriber"); };
  e += G;
  EXPECT_THROW(e.Invoke(4), std::runtime_error);
  // F ran before the throw, and G, subscribed after it, is not reached.
  EXPECT_EQ(calls, (std::vector<std::string>{"F4"}));
}

TEST_F(SdkEvent, ConcurrentAddAndRemoveLoseNothing) {
  Event<int> e;
  constexpr int kThreads = 6, kPerThread = 100;
  std::atomic<int> sum{0};
  std::vector<std::thread> threads;
  std::atomic<bool> stopInvoking{false};
  std::thread invoker([&] {
    while (!stopInvoking.load()) e.Invoke(0);  // snapshots while the list changes
  });
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      // The delegates are kept because only a copy of the same delegate can remove a lambda.
      std::vector<Delegate<int>> mine;
      for (int i = 0; i < kPerThread; ++i) {
        mine.emplace_back([&sum](int v) { sum += v; });
        e += mine.back();
      }
      // Keep every second one; remove the rest.
      for (int i = 0; i < kPerThread; i += 2) EXPECT_TRUE(e.Remove(mine[i])) << t << ":" << i;
    });
  }
  for (auto& t : threads) t.join();
  // Set after the workers are joined, so invoking overlaps all their changes. The invoker passes 0
  // and so leaves the sum untouched.
  stopInvoking = true;
  invoker.join();
  // 6 threads add 100 each and remove 50 each, which leaves 300.
  EXPECT_EQ(e.Count(), size_t(kThreads * kPerThread / 2));
  sum = 0;
  e.Invoke(1);
  EXPECT_EQ(sum.load(), kThreads * kPerThread / 2);
}

}  // namespace
