// The end of the app as the player learns it from the SDK's events: which thing named the exit,
// whether the app is ending, and whether a disconnect still waits for its decision.
#include <gtest/gtest.h>

#include <functional>
#include <thread>
#include <vector>

#include "AppEnding.h"
#include "device/LMDevice.h"

namespace {

using LMKernal::GlassesDisconnectReason;
using LMKernal::LMDevice;
using Event = std::function<void()>;

constexpr auto kDisconnect = GlassesDisconnectReason::GLASSES_DEVICE_DISCONNECT;
constexpr auto kQuitRequest = GlassesDisconnectReason::NOTIFY_TO_QUIT_APP;
constexpr auto kSleep = GlassesDisconnectReason::NOTIFY_GOTO_SLEEP;

// Builds the event without sending it: the invoke happens when the returned function is called.
// The reason is captured by value, so the event can be kept in a case table or handed to another
// thread.
Event Received(GlassesDisconnectReason r) {
  return [r] { LMDevice::OnGlassesDisconnectReceived.Invoke(r); };
}
Event Decided(GlassesDisconnectReason r, bool kill) {
  return [r, kill] { LMDevice::OnGlassesDisconnectDecided.Invoke(r, kill); };
}
const Event kQuitApp = [] { LMDevice::OnQuitApp.Invoke(); };
// The flag is the only difference between the two kills. The cases expect both to read
// "force_kill" unless something earlier named the exit.
const Event kForceKill = [] { LMDevice::OnForceKill.Invoke(true); };
const Event kTimeoutKill = [] { LMDevice::OnForceKill.Invoke(false); };

}  // namespace

TEST(PlayerAppEnding, TheFirstThingThatEndsTheAppNamesTheExit) {
  struct Case {
    const char* name;
    std::vector<Event> events;
    bool started, undecided;
    const char* reason;
  };
  // "force_kill" is also the reason expected while nothing has ended the app, so Reason() tells
  // something only together with Started(). In "one of two decided" two disconnects arrive and one
  // decision follows: the app is ending and a decision is still owed, so both flags are true.
  const Case cases[] = {
      {"nothing", {}, false, false, "force_kill"},
      {"quit, then its kill", {kQuitApp, kForceKill}, true, false, "quit_app"},
      {"a release timeout's kill", {kTimeoutKill}, true, false, "force_kill"},
      {"a disconnect before its decision", {Received(kDisconnect)}, false, true, "force_kill"},
      {"a disconnect decided for a kill",
       {Received(kDisconnect), Decided(kDisconnect, true), kForceKill},
       true,
       false,
       "glasses_disconnect"},
      {"a quit request kept", {Received(kQuitRequest), Decided(kQuitRequest, false)}, false, false, "force_kill"},
      {"a quit request kept, then a sleep that kills",
       {Received(kQuitRequest), Received(kSleep), Decided(kQuitRequest, false), Decided(kSleep, true)},
       true,
       false,
       "glasses_sleep"},
      // Decided side by side on pool threads: the one that came first names the exit.
      {"two kills decided against their order",
       {Received(kDisconnect), Received(kQuitRequest), Decided(kQuitRequest, true), Decided(kDisconnect, true)},
       true,
       false,
       "glasses_disconnect"},
      {"one of two decided",
       {Received(kSleep), Received(kDisconnect), Decided(kSleep, true)},
       true,
       true,
       "glasses_sleep"},
      {"the app's quit before a disconnect",
       {kQuitApp, Received(kDisconnect), Decided(kDisconnect, true)},
       true,
       false,
       "quit_app"},
      {"a disconnect's kill before the app's quit",
       {Received(kSleep), Decided(kSleep, true), kQuitApp, kForceKill},
       true,
       false,
       "glasses_sleep"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new listener for each case, because the first name and the waiting decisions build up over
    // the events it hears.
    Player::AppEnding ending;
    ending.Attach();
    for (const Event& e : c.events) e();
    EXPECT_EQ(ending.Started(), c.started);
    EXPECT_EQ(ending.Undecided(), c.undecided);
    EXPECT_EQ(ending.Reason(), c.reason);
  }
}

TEST(PlayerAppEnding, HearsNothingOnceDetached) {
  Player::AppEnding ending;
  ending.Attach();
  ending.Detach();
  kQuitApp();
  Received(kDisconnect)();
  EXPECT_FALSE(ending.Started());
  EXPECT_FALSE(ending.Undecided());
}

TEST(PlayerAppEnding, WaitsForADecisionMadeOnAnotherThread) {
  Player::AppEnding ending;
  ending.Attach();
  // With no disconnect received there is nothing to wait for, so even a zero timeout succeeds.
  EXPECT_TRUE(ending.WaitForDecisions(std::chrono::milliseconds(0)));
  Received(kDisconnect)();
  // One disconnect is now undecided, so the wait runs out and reports false.
  EXPECT_FALSE(ending.WaitForDecisions(std::chrono::milliseconds(1)));
  // The decision event is itself the thread's function. The 30 seconds below only bound a hang, as
  // the wait ends with the decision.
  std::thread pool(Decided(kDisconnect, true));
  EXPECT_TRUE(ending.WaitForDecisions(std::chrono::seconds(30)));
  // Named before the count dropped.
  EXPECT_TRUE(ending.Started());
  EXPECT_EQ(ending.Reason(), "glasses_disconnect");
  // A std::thread destroyed while joinable terminates the process, so the checks above are
  // EXPECTs, which let the test go on to this join.
  pool.join();
}
