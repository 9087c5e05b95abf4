/*
 * Exercises the subsystem that owns the glasses control object, from its answers while stopped to
 * start, pause, resume and stop. The subsystem belongs to the device and is shared by the tests,
 * so the fixture stops it before and after each one. Simulator handle counts show whether native
 * objects are created and freed in step with those calls. The last tests cover failure: an error
 * from the native start, and a subscriber that throws on the library's event thread.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>
#include <thread>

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

// The four tangents all differ in size, so a swapped side or axis would change the projection
// matrix. Left and bottom are negative, measured from the optical axis.
constexpr const char* kKelvraTwo3Dof = R"({"device": {"type": "KelvraTwo", "features": ["TRACKING_3DOF"],
  "display": {"width": 1280, "height": 720, "fov": {"left_tan": -0.5, "right_tan": 0.4, "top_tan": 0.3, "bottom_tan": -0.2}}}})";

class SdkDeviceSubsystem : public ::testing::Test {
 protected:
  void SetUp() override {
    Vexo::Player::Reset();
    LMSimReset();
    m_SavedLevel = LMDebugger::logLevel();
    LMDebugger::SetLogLevel(LogLevel::Info);
    MainThreadDispather::Initialize();
    subsystem = LMDevice::Subsystem();
    // An earlier test may have left the shared subsystem running; stopping it gives each test a
    // start without a control object.
    subsystem->Stop();
  }
  void TearDown() override {
    subsystem->Stop();
    Vexo::Player::Reset();
    LMDebugger::SetLogLevel(m_SavedLevel);
  }
  // Borrowed from LMDevice and never deleted here.
  LMDeviceSubsystem* subsystem = nullptr;
  LogLevel m_SavedLevel = LogLevel::Warning;
};

}  // namespace

TEST_F(SdkDeviceSubsystem, AnswersNothingWithoutTheGlassesControlObject) {
  EXPECT_EQ(subsystem->GlassesControlHandle(), 0u);
  EXPECT_EQ(subsystem->GetDeviceType(), LMKernal::LMDeviceType::Invalid);
  EXPECT_FALSE(subsystem->IsFeatureSupported(LM_FEATURE_TRACKING_6DOF));
  NativeFov4f fov(1, 2, 3, 4);
  EXPECT_FALSE(subsystem->GetEyeFov(NativeEye::LEFT, fov));
  // A failed query must leave the caller's value alone, so the 1 set above is still there.
  EXPECT_EQ(fov.left_tan, 1.0f);
  // Starts as true so that only a write by the call can make it false.
  bool ok = true;
  subsystem->GetEyeProjectMatrix(ok, 0.1f, 100.0f);
  EXPECT_FALSE(ok);
  EXPECT_EQ(subsystem->GetDeviceResolution(NativeDevice::LEFT_DISPLAY).width, 0);
  EXPECT_EQ(subsystem->GetDevicePoseFromHead(NativeDevice::LEFT_DISPLAY), Vexo::Pose::identity());
}

TEST_F(SdkDeviceSubsystem, QueriesReflectTheConnectedGlasses) {
  ASSERT_EQ(LMSimConfigure(kKelvraTwo3Dof), LM_SUCCESS);
  subsystem->Start();
  ASSERT_TRUE(subsystem->running());
  // SetUp() stopped the subsystem, so this one live handle comes from Start().
  EXPECT_EQ(LMSimGetLiveHandleCount(LM_SIM_HANDLE_GLASSES_CONTROL), 1);
  EXPECT_EQ(subsystem->GetDeviceType(), LMKernal::LMDeviceType::KelvraTwo);
  EXPECT_TRUE(subsystem->IsFeatureSupported(LM_FEATURE_TRACKING_3DOF));
  EXPECT_FALSE(subsystem->IsFeatureSupported(LM_FEATURE_TRACKING_6DOF));
  const NativeResolution res = subsystem->GetDeviceResolution(NativeDevice::LEFT_DISPLAY);
  EXPECT_EQ(res.width, 1280);
  EXPECT_EQ(res.height, 720);

  // Projection from the eye's field of view: l=-0.5, r=0.4, t=0.3, b=-0.2, n=0.1, f=100.
  bool ok = false;
  const EyeProjectMatrixData m = subsystem->GetEyeProjectMatrix(ok, 0.1f, 100.0f);
  ASSERT_TRUE(ok);
  // The width is 0.4 + 0.5 = 0.9 and the height 0.3 + 0.2 = 0.5, in tangents at distance 1. The
  // scales are therefore 2 / 0.9 = 2.222 and 2 / 0.5 = 4; the near distance cancels out.
  EXPECT_NEAR(m.LEyeMatrix(0, 0), 2.0f / 0.9f, 1e-5f);
  EXPECT_NEAR(m.LEyeMatrix(1, 1), 2.0f / 0.5f, 1e-5f);
  // The off-centre terms are sum over extent: (0.4 - 0.5) / 0.9 = -0.111 across and (0.3 - 0.2) /
  // 0.5 = 0.2 up. A symmetric view would give 0 for both.
  EXPECT_NEAR(m.LEyeMatrix(0, 2), -0.1f / 0.9f, 1e-5f);
  EXPECT_NEAR(m.LEyeMatrix(1, 2), 0.1f / 0.5f, 1e-5f);
  // Depth terms for a camera that looks down -z: -(f + n) / (f - n) = -1.002 and -2fn / (f - n) =
  // -0.2002. The -1 in the last row puts -z into w for the perspective divide.
  EXPECT_NEAR(m.LEyeMatrix(2, 2), 100.1f / -99.9f, 1e-5f);
  EXPECT_NEAR(m.LEyeMatrix(3, 2), -1.0f, 1e-6f);
  EXPECT_NEAR(m.LEyeMatrix(2, 3), 2.0f * 0.1f * 100.0f / -99.9f, 1e-4f);
  EXPECT_EQ(m.LEyeMatrix(3, 3), 0.0f);
  // The configuration gives one field of view for both eyes, so equal inputs must yield equal
  // matrices.
  EXPECT_EQ(m.REyeMatrix, m.LEyeMatrix);

  // The left display sits left of the head in either space (x is not flipped).
  EXPECT_LT(subsystem->GetDevicePoseFromHead(NativeDevice::LEFT_DISPLAY).position.x, 0.0f);
  EXPECT_GT(subsystem->GetDevicePoseFromHead(NativeDevice::RIGHT_DISPLAY).position.x, 0.0f);

  subsystem->Stop();
  EXPECT_FALSE(subsystem->running());
  EXPECT_EQ(LMSimGetLiveHandleCount(LM_SIM_HANDLE_GLASSES_CONTROL), 0);
}

TEST_F(SdkDeviceSubsystem, ResetOnNextResumeMakesTheGlassesControlAfresh) {
  subsystem->Start();
  const uint64_t first = subsystem->GlassesControlHandle();
  subsystem->Pause();
  subsystem->Resume();
  EXPECT_EQ(subsystem->GlassesControlHandle(), first) << "a plain resume keeps the object";
  // The mark is set while the subsystem still runs and has to survive Pause(), because Resume() is
  // what acts on it.
  subsystem->MarkResetOnNextResume();
  subsystem->Pause();
  subsystem->Resume();
  EXPECT_TRUE(subsystem->running());
  EXPECT_NE(subsystem->GlassesControlHandle(), first);
  // The mark works once: this resume has used it up, and a later one would keep the object.
  EXPECT_FALSE(subsystem->IsResetOnNextResume());
  // One live handle, not two, shows that the old object was destroyed when the new one was made.
  EXPECT_EQ(LMSimGetLiveHandleCount(LM_SIM_HANDLE_GLASSES_CONTROL), 1);
}

TEST_F(SdkDeviceSubsystem, FailingStartIsReportedAndThrownAsTheGlassesError) {
  // The fatal error it reports stays with the session of its process: run it in a child.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The child runs SetUp() again, so `subsystem` is stopped here. A failed start must throw an
  // error of level High and leave the subsystem not running, in a state from which Start() can be
  // called again.
  EXPECT_EXIT(
      {
        LMSimInjectFault("LMGlassesControlStart", LM_GLASSES_DISCONNECT, 1, 0);
        bool thrown = false;
        try {
          subsystem->Start();
        } catch (const LMKernalError& e) {
          thrown = e.level() == Level::High;
        }
        const bool stopped = !subsystem->running();
        subsystem->Start();  // the fault fired once: the next start works
        std::_Exit(thrown && stopped && subsystem->running() ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

// An exception that leaves a thread's entry function ends the process through std::terminate, so
// the subsystem has to catch it in its callback and log it.
TEST_F(SdkDeviceSubsystem, ThrowingSubscriberNeverUnwindsIntoTheLibraryThread) {
  // The same event can make the device start its own disconnect task, whose kill must be recorded
  // rather than end the test run. The terminator therefore has to last until the final pumping
  // loop is over.
  Android::ScopedTerminator terminator;
  Vexo::LogCapture log;
  subsystem->Start();
  Delegate<GlassesDisconnectReason> thrower([](GlassesDisconnectReason) { throw std::runtime_error("subscriber"); });
  subsystem->OnGlassesDisconnect.Add(thrower);
  ASSERT_EQ(LMSimScheduleEvent(LM_SIM_EVENT_NOTIFY_GOTO_SLEEP, 0, 0, 0), LM_SUCCESS);
  const auto end = std::chrono::steady_clock::now() + 2s;
  // Leaves on the log line or after 2 s; the check after the loop tells the two apart.
  while (!log.Contains("[LMDeviceSubsystem] OnDisconnect error:subscriber") && std::chrono::steady_clock::now() < end) {
    Vexo::Player::Step();
    std::this_thread::sleep_for(1ms);
  }
  // Removed before the later events, and before the local delegate goes out of scope.
  subsystem->OnGlassesDisconnect.Remove(thrower);
  EXPECT_TRUE(log.Contains(Vexo::LogType::Error, "[LMDeviceSubsystem] OnDisconnect error:subscriber"));
  // The library's event thread is still alive and delivers the next event.
  const int delivered = LMSimGetDeliveredEventCount();
  // The count was read before this event was scheduled, so even an immediate delivery shows up as
  // an increase.
  ASSERT_EQ(LMSimScheduleEvent(LM_SIM_EVENT_PUT_ON, 0, 0, 0), LM_SUCCESS);
  const auto end2 = std::chrono::steady_clock::now() + 2s;
  while (LMSimGetDeliveredEventCount() == delivered && std::chrono::steady_clock::now() < end2) {
    std::this_thread::sleep_for(1ms);
  }
  EXPECT_GT(LMSimGetDeliveredEventCount(), delivered);
  // Let a disconnect task started by the device, if any, finish before the next test.
  const auto end3 = std::chrono::steady_clock::now() + 300ms;
  // There's no signal for a task that may not exist, so this steps the player for a fixed time.
  while (std::chrono::steady_clock::now() < end3) {
    Vexo::Player::Step();
    std::this_thread::sleep_for(2ms);
  }
}
