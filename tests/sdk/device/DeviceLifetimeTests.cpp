/*
 * Drives the device singleton through quitting, glasses disconnects and its first initialisation,
 * and checks how the process ends in each case. A terminator object records the kills, so the test
 * lives on to count them, while a log capture shows the order and the branch taken. Disconnect
 * work finishes away from the calling code, so those tests step the player until a kill arrives.
 * Scenarios that leave lasting state in the process run inside a death-test child and report
 * through its exit code.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "android/Activity.h"
#include "android/Process.h"
#include "android/ScopedTerminator.h"
#include "core/LMDebugger.h"
#include "core/LMKernalError.h"
#include "core/MainThreadDispather.h"
#include "device/LMDevice.h"
#include "device/LMDeviceSubsystem.h"
#include "lm_sim.h"
#include "vexo/Debug.h"
#include "vexo/Player.h"

using namespace LMKernal;
using namespace std::chrono_literals;

namespace {

// Tests `pred` before the deadline, so a condition that already holds returns true without a
// single step, and one that turns true during the last sleep still counts. The limit is soft: a
// slow `Step()` can overrun it.
template <typename Pred>
bool PumpUntil(Pred pred, std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!pred()) {
    if (std::chrono::steady_clock::now() > end) return false;
    Vexo::Player::Step();  // the release runs its teardown on the main thread
    std::this_thread::sleep_for(1ms);
  }
  return true;
}

// Position of the first line containing `text`, or -1.
int LineOf(const Vexo::LogCapture& log, const std::string& text) {
  // `auto` takes a copy, so the indexes stay valid even if another thread logs during the search.
  const auto lines = log.Lines();
  for (size_t i = 0; i < lines.size(); ++i)
    if (lines[i].text.find(text) != std::string::npos) return static_cast<int>(i);
  return -1;
}

class SdkDeviceLifetime : public ::testing::Test {
 protected:
  void SetUp() override {
    LMSimReset();
    // Saved before the level is changed; otherwise TearDown() would hand Info on to later tests.
    // The tests look for informational lines, so the level must let them through.
    m_SavedLevel = LMDebugger::logLevel();
    LMDebugger::SetLogLevel(LogLevel::Info);
    MainThreadDispather::Initialize();
  }
  void TearDown() override {
    Vexo::Player::Reset();
    LMDevice::Instance().Destroy();
    // Restored last, so that resetting the player and destroying the device still run at the Info
    // level.
    LMDebugger::SetLogLevel(m_SavedLevel);
  }
  LogLevel m_SavedLevel = LogLevel::Warning;
};

}  // namespace

// QuitApp() does its work before it returns: the kill, the finished activity and the log lines are
// checked at once, with no player step in between.
TEST_F(SdkDeviceLifetime, QuitAppReleasesFinishesTheActivityAndKillsThroughTheTerminator) {
  Android::ScopedTerminator terminator;
  Vexo::LogCapture log;
  auto activity = Android::Activity::Current();
  // The current activity may carry finishes from earlier tests, so the check below is relative to
  // this count.
  const int finishesBefore = activity->FinishCount();
  LMDevice::Instance().Init();
  ASSERT_TRUE(LMSimWasActivitySet());
  EXPECT_EQ(LMSimGetActivity(), activity->JavaObject().GetRawObject());
  EXPECT_TRUE(LMDevice::Subsystem()->running());

  LMDevice::QuitApp();

  // Comparing the whole list proves both that there was exactly one kill and that it named this
  // process.
  ASSERT_EQ(terminator.Kills(), std::vector<int>{Android::Process::MyPid()});
  EXPECT_EQ(activity->FinishCount(), finishesBefore + 1);
  const int quit = LineOf(log, "[LMDevice] Start To Quit Application.");
  const int kill = LineOf(log, "[LMDevice] ForceKill: release=True");
  const int release = LineOf(log, "[LMDevice] Start to release sdk");
  const int end = LineOf(log, "[LMDevice] Release sdk end, cost:");
  // A missing line gives -1, and since `quit` must be at least 0, the rising chain also proves
  // that the other three lines exist.
  EXPECT_TRUE(quit >= 0 && quit < kill && kill < release && release < end) << quit << kill << release << end;
}

// The handler holds on for up to 4 s, longer than the 3.5 s the test waits for the first kill. A
// kill inside that window therefore can't come from the handler having returned by itself.
TEST_F(SdkDeviceLifetime, DisconnectWhoseHandlerBlocksPastTheTimeoutIsKilledByTheTimeout) {
  Android::ScopedTerminator terminator;
  Vexo::LogCapture log;
  // Atomic because the handler polls it while the test thread sets it. It's captured by reference,
  // so it must outlive every run of the handler.
  std::atomic<bool> release{false};
  Delegate<GlassesDisconnectReason> blocker([&](GlassesDisconnectReason) {
    const auto end = std::chrono::steady_clock::now() + 4s;
    while (!release.load() && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(5ms);
  });
  // The event is static and outlives the test. The delegate is kept in a variable so that the same
  // one can be removed before its captured locals go away.
  LMDevice::OnGlassesDisconnect.Add(blocker);

  const auto start = std::chrono::steady_clock::now();
  LMDevice::Instance().OnGlassesDisconnectEvent(GlassesDisconnectReason::GLASSES_DEVICE_DISCONNECT);
  ASSERT_TRUE(PumpUntil([&] { return terminator.KillCount() >= 1; }, 3500ms));
  const auto waited = std::chrono::steady_clock::now() - start;
  // With the pump limit above, the kill has to fall between 1.9 s and about 3.5 s after the event.
  // An earlier one would mean that the handler wasn't given its time.
  EXPECT_GE(waited, 1900ms);
  EXPECT_TRUE(log.Contains(Vexo::LogType::Error, "[LMDevice] Release sdk timeout, force kill the process!!!"));
  EXPECT_TRUE(log.Contains("[LMDevice] ForceKill: release=False"));
  EXPECT_TRUE(log.Contains("[LMDevice] OnGlassesDisconnectEvent:GLASSES_DEVICE_DISCONNECT"));

  // Lets the handler leave its loop within one 5 ms sleep. The wait that follows also keeps
  // `terminator` in place for the second, late kill.
  release = true;
  LMDevice::OnGlassesDisconnect.Remove(blocker);
  // The handler finished late: the task goes on to its own kill, and nothing crashes.
  EXPECT_TRUE(PumpUntil([&] { return terminator.KillCount() >= 2; }, 3000ms));
}

// The 1.5 s limit is below the 1.9 s minimum of the timeout test, so this kill must come from the
// normal path after the exception was caught.
TEST_F(SdkDeviceLifetime, DisconnectHandlerErrorIsLoggedAndTheProcessStillEnds) {
  Android::ScopedTerminator terminator;
  Vexo::LogCapture log;
  Delegate<GlassesDisconnectReason> thrower([](GlassesDisconnectReason) { throw std::runtime_error("handler broke"); });
  LMDevice::OnGlassesDisconnect.Add(thrower);
  LMDevice::Instance().OnGlassesDisconnectEvent(GlassesDisconnectReason::NOTIFY_GOTO_SLEEP);
  ASSERT_TRUE(PumpUntil([&] { return terminator.KillCount() >= 1; }, 1500ms));
  LMDevice::OnGlassesDisconnect.Remove(thrower);
  EXPECT_TRUE(log.Contains(Vexo::LogType::Error, "[LMDevice] Operate OnGlassesDisconnect event error:handler broke"));
  EXPECT_TRUE(log.Contains("[LMDevice] OnGlassesDisconnectEvent: forceKill=True, ForceKillWhileGlassSwitchMode=True"));
  EXPECT_FALSE(log.Contains("Release sdk timeout"));
}

TEST_F(SdkDeviceLifetime, DisconnectReportedWhileTheGlassesStartEndsTheProcess) {
  // The device's first initialisation happens once per process, so it runs in a child of its own.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The threadsafe style starts the test again in a new process, SetUp() included. The event is
  // armed before Init() so that it arrives while the glasses start. `_Exit` skips normal cleanup,
  // hence the explicit flush; the printed flags show which condition failed.
  EXPECT_EXIT(
      {
        LMSimReset();
        Android::ScopedTerminator terminator;
        Vexo::LogCapture log;
        const bool armed = LMSimDeliverEventAtStart(LM_SIM_EVENT_GLASSES_DEVICE_DISCONNECT, 0, 0) == LM_SUCCESS;
        LMDevice::Instance().Init();
        const bool delivered = LMSimGetDeliveredEventCount() == 1;
        const bool heard = log.Contains("[LMDevice] OnGlassesDisconnectEvent:GLASSES_DEVICE_DISCONNECT");
        const bool killed = PumpUntil([&] { return terminator.KillCount() >= 1; }, 5000ms);
        std::fprintf(stderr, "armed=%d delivered=%d heard=%d killed=%d\n", armed, delivered, heard, killed);
        std::fflush(stderr);
        std::_Exit(armed && delivered && heard && killed ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST_F(SdkDeviceLifetime, FailedInitThrowsTheSameErrorAgainWithoutTouchingTheGlasses) {
  // The failure stays with the process for good, so it runs in a child process of its own.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The fault keeps firing, so a second real attempt would raise the hit count to 2. A count still
  // at 1 proves that the second Init() threw without calling the library.
  EXPECT_EXIT(
      {
        LMSimReset();
        LMSimInjectFault("LMGlassesControlCreate", LM_GLASSES_DISCONNECT, -1, 0);
        const void* first = nullptr;
        int level = -1;
        try {
          LMDevice::Instance().Init();
        } catch (const LMKernalError& e) {
          // Only the address is kept, to compare with the second error. The level is copied here,
          // so the object isn't read after its handler ends.
          first = &e;
          level = static_cast<int>(e.level());
        }
        const int hits = LMSimGetFaultHitCount("LMGlassesControlCreate");
        const void* second = nullptr;
        try {
          LMDevice::Instance().Init();
        } catch (const LMKernalError& e) {
          second = &e;
        }
        const bool ok = first != nullptr && first == second && level == static_cast<int>(Level::High) && hits == 1 &&
                        LMSimGetFaultHitCount("LMGlassesControlCreate") == 1 && !LMDevice::Instance().IsInitialized();
        std::exit(ok ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}
