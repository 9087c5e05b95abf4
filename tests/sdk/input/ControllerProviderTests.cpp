// The glasses-controller provider over the simulated glasses, and the desktop emulation provider.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "support/InputWorld.h"
#include "input/ControllerProviderFactory.h"
#include "input/ControllerStateParseUtility.h"
#include "input/EditorControllerProvider.h"
#include "input/LMControllerProvider.h"
#include "input/LMPhoneControllerStateParser.h"
#include "lm_sim.h"
#include "vexo/Debug.h"

namespace LMKernal {
namespace {

using namespace testing_support;
using B = ControllerButton;

// Gives a button set as a number, so a failed comparison prints the combined flags.
int Bits(B b) { return static_cast<int>(b); }

// The touch lies near the pad's centre with the button down from the start, which the parser reads
// as a centre click. Battery and charging differ from their neutral values, so an unfilled record
// would show.
const char* kOneController = R"({
  "controller": {"count": 1, "type": "KELVRAONE", "battery": 70, "charging": true,
                 "pose": {"position": [0.1, 0.2, 0.3]}, "gyro": [1, 2, 3],
                 "script": [{"at_s": 0.0, "touch": [0.1, 0.1], "buttons": ["TRIGGER"]}]}
})";

// Runs the real provider against a simulated world. Its first update only initialises and later
// ones fill `states`, so tests that read controller data tick at least twice.
class InputControllerProvider : public testing::Test {
 protected:
  // Also called repeatedly inside loops. Those loops reset `provider` at the end of each pass, so
  // the old provider is gone before the world is made anew.
  void Start(const std::string& config) {
    FreshWorld(config);
    provider = std::make_unique<LMControllerProvider>(states);
  }
  // One engine frame, then the provider's update of that frame.
  void Tick() {
    // The frame has to advance first, because the provider ignores a second update within the same
    // frame.
    Frame();
    provider->Update();
  }
  void TearDown() override {
    // Null when a test has already reset it. Faults are cleared afterwards because they belong to
    // the simulator, not the provider, and would reach the next test.
    if (provider) provider->OnDestroy();
    LMSimClearFaults();
  }

  // Declared before the provider that works on it, so it's destroyed after it.
  ControllerStates states;
  std::unique_ptr<LMControllerProvider> provider;
};

TEST_F(InputControllerProvider, InitialisesOnFirstUpdateAndFillsTheRecord) {
  Start(kOneController);
  Vexo::LogCapture log;
  Tick();  // initialisation only
  EXPECT_TRUE(provider->Inited());
  EXPECT_TRUE(log.Contains("[Info][LMControllerProvider] Init Succeed"));
  EXPECT_TRUE(log.Contains("[Info][LMInput] version:KelvraOne Controller 1.4.2"));
  // Initialisation leaves the record untouched; only the second tick puts the real type in.
  EXPECT_EQ(states[0].controllerType, ControllerType::CONTROLLER_TYPE_UNKNOWN);

  Tick();
  const ControllerState& s = states[0];
  EXPECT_EQ(provider->ControllerCount(), 1);
  EXPECT_EQ(s.controllerType, ControllerType::CONTROLLER_TYPE_KELVRAONE);
  EXPECT_EQ(s.connectionState, ControllerConnectionState::CONTROLLER_CONNECTION_STATE_CONNECTED);
  EXPECT_EQ(s.batteryLevel, 70);
  EXPECT_TRUE(s.isCharging);
  // Native right-handed values arrive in engine space.
  EXPECT_NEAR(s.position.z, -0.3f, 1e-5f);
  EXPECT_NEAR(s.gyro.z, -3.0f, 1e-5f);
  // The centre click went through the glasses-controller parser.
  EXPECT_EQ(Bits(s.buttonsState), Bits(B::TRIGGER));
  EXPECT_TRUE(s.isTouching);
  EXPECT_EQ(provider->GetVersion(0), "KelvraOne Controller 1.4.2");
}

// The records hold two controllers, so a larger native count is cut down. Two live state handles
// show that none was made for the third.
TEST_F(InputControllerProvider, NativeCountOfThreeIsUsedAsTwo) {
  Start(R"({"controller": {"count": 3}})");
  Tick();
  Tick();
  EXPECT_EQ(provider->ControllerCount(), 2);
  EXPECT_EQ(states[1].controllerType, ControllerType::CONTROLLER_TYPE_KELVRAONE);
  EXPECT_EQ(LMSimGetLiveHandleCount(LM_SIM_HANDLE_CONTROLLER_STATE), 2);
}

// Each case fails a different creation step. In the second one the controller itself is created
// without a fault, so the handle counts at the end prove that it's released again when the state
// can't be made.
TEST_F(InputControllerProvider, FailedCreationLeavesNoControllersForGood) {
  struct Case {
    const char* function;
    std::vector<std::string> errors;
  };
  const std::vector<Case> cases = {
      {"LMControllerCreate",
       {"[Error][NativeController] Create Failed!", "[Error][LMControllerProvider] Init Failed !!"}},
      {"LMControllerStateCreate",
       {"[Error][NativeController] Create Failed!Failure", "[Error][LMControllerProvider] Init Failed !!"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.function);
    Start(kOneController);
    // The count of 1 makes the fault fire once. Any retry in the later ticks would succeed and
    // show up as a controller.
    ASSERT_EQ(LMSimInjectFault(c.function, LM_FAILURE, 1, 0), LM_SUCCESS);
    Vexo::LogCapture log;
    Tick();
    for (const std::string& e : c.errors) EXPECT_TRUE(log.Contains(e)) << e;
    EXPECT_TRUE(log.Contains("[Info][LMInput] version:"));
    EXPECT_FALSE(provider->Inited());
    // Never retried, although the library would now succeed.
    for (int i = 0; i < 3; ++i) Tick();
    EXPECT_EQ(provider->ControllerCount(), 0);
    EXPECT_EQ(states[0].controllerType, ControllerType::CONTROLLER_TYPE_UNKNOWN);
    // Nothing the failed start created is left behind.
    EXPECT_EQ(LMSimGetLiveHandleCount(LM_SIM_HANDLE_CONTROLLER), 0);
    EXPECT_EQ(LMSimGetLiveHandleCount(LM_SIM_HANDLE_CONTROLLER_STATE), 0);
    // Dropped here so that the next pass's fresh world doesn't meet the old provider.
    provider.reset();
  }
}

// One failing getter must not throw or leave a stale value behind. Each case names a native getter
// and a test for its neutral value, which isn't always zero: the battery reads -1 and the
// connection NOT_INITIALIZED.
TEST_F(InputControllerProvider, FailedGettersGiveNeutralValues) {
  struct Case {
    const char* function;
    std::function<bool(const ControllerState&)> neutral;
  };
  const std::vector<Case> cases = {
      {"LMControllerGetType", [](auto& s) { return s.controllerType == ControllerType::CONTROLLER_TYPE_UNKNOWN; }},
      {"LMControllerGetAvailableFeatures", [](auto& s) { return static_cast<int>(s.availableFeature) == 0; }},
      {"LMControllerStateGetConnectionState",
       [](auto& s) {
         return s.connectionState == ControllerConnectionState::CONTROLLER_CONNECTION_STATE_NOT_INITIALIZED;
       }},
      {"LMControllerStateGetBatteryLevel", [](auto& s) { return s.batteryLevel == -1; }},
      {"LMControllerStateGetCharging", [](auto& s) { return !s.isCharging; }},
      {"LMControllerStateGetPose",
       [](auto& s) { return s.position == Vexo::Vector3::zero() && s.rotation == Vexo::Quaternion::identity(); }},
      {"LMControllerStateGetGyro", [](auto& s) { return s.gyro == Vexo::Vector3::zero(); }},
      {"LMControllerStateGetAccel", [](auto& s) { return s.accel == Vexo::Vector3::zero(); }},
      {"LMControllerStateGetTouchPose", [](auto& s) { return s.touchPos.x == 0.0f && s.touchPos.y == 0.0f; }},
      {"LMControllerStateGetButtonState", [](auto& s) { return static_cast<int>(s.buttonsState) == 0; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.function);
    // Sets values that differ from neutral for the getters under test. Acceleration isn't
    // configured, so there the check after the two ticks is what proves that the simulator reports
    // something other than zero.
    Start(R"({"controller": {"count": 1, "battery": 70, "charging": true,
              "features": ["ROTATION", "POSITION"],
              "pose": {"position": [0.1, 0.2, 0.3], "euler_deg": [0, 30, 0]}, "gyro": [1, 2, 3],
              "script": [{"at_s": 0.0, "touch": [0.1, 0.1], "buttons": ["TRIGGER"]}]}})");
    Tick();
    Tick();
    // Without this check, a getter that was neutral from the start would pass the test without any
    // fault.
    ASSERT_FALSE(c.neutral(states[0])) << "the healthy value must differ from the neutral one";
    ASSERT_EQ(LMSimInjectFault(c.function, LM_FAILURE, -1, 0), LM_SUCCESS);
    EXPECT_NO_THROW(Tick());
    // The record held a good value one tick ago, so neutral here means that it was overwritten,
    // not merely left unset.
    EXPECT_TRUE(c.neutral(states[0]));
    // Proves that the provider really called this getter, and that the neutral value comes from
    // the fault.
    EXPECT_GT(LMSimGetFaultHitCount(c.function), 0);
    provider->OnDestroy();
    provider.reset();
  }
}

// The count is asked of the library on each call: it drops to 0 under the fault and returns to 1
// once that's cleared, with no tick between.
TEST_F(InputControllerProvider, FailedCountIsLoggedAndReadsAsNoControllers) {
  Start(kOneController);
  Tick();
  Tick();
  ASSERT_EQ(provider->ControllerCount(), 1);
  ASSERT_EQ(LMSimInjectFault("LMControllerGetCount", LM_FAILURE, -1, 0), LM_SUCCESS);
  Vexo::LogCapture log;
  EXPECT_EQ(provider->ControllerCount(), 0);
  EXPECT_TRUE(log.Contains(Vexo::LogType::Error, "[Error]Get Controller Count Failed!"));
  LMSimClearFaults();
  EXPECT_EQ(provider->ControllerCount(), 1);
}

// Three frames with two updates each make six calls, but only three reach the native snapshot. The
// first tick is spent on initialisation before the fault is set, so it isn't counted.
TEST_F(InputControllerProvider, SecondUpdateInOneFrameDoesNothing) {
  Start(kOneController);
  Tick();
  // A failing snapshot is not looked at, so the fault only counts the calls.
  ASSERT_EQ(LMSimInjectFault("LMControllerStateUpdate", LM_FAILURE, -1, 0), LM_SUCCESS);
  for (int i = 0; i < 3; ++i) {
    Frame();
    provider->Update();
    provider->Update();
  }
  EXPECT_EQ(LMSimGetFaultHitCount("LMControllerStateUpdate"), 3);
}

// The script holds HOME from 0.5 to 3.0 s and again from 3.5 to 4.7 s. The first hold lasts more
// than twice as long as the second, yet each recentres once: a hold fires a single time and only a
// release arms it again.
TEST_F(InputControllerProvider, HomeHeldLongRecentresOnceAndAgainAfterRelease) {
  // The lower touchpad area with the click held is HOME.
  Start(R"({"controller": {"count": 1, "script": [
      {"at_s": 0.0, "touch": [0.0, -0.8]},
      {"at_s": 0.5, "buttons": ["TRIGGER"]},
      {"at_s": 3.0, "buttons": []},
      {"at_s": 3.5, "buttons": ["TRIGGER"]},
      {"at_s": 4.7, "buttons": []}]}})");
  // Counts frames, not events, so a flag that stayed set for a second frame would raise it above
  // the native recentre count.
  int recenteredFrames = 0;
  auto runUntil = [&](float seconds) {
    // Time is a sum of float frame steps and may end just short of the target. The small slack
    // prevents an extra frame in that case.
    while (Vexo::Time::unscaledTime() < seconds - 1e-4f) {
      Tick();
      if (states[0].recentered) ++recenteredFrames;
    }
  };
  // 3.2 s lies between the release at 3.0 s and the next press at 3.5 s, so just the first hold is
  // counted.
  runUntil(3.2f);  // HOME held 2.5 s
  EXPECT_EQ(LMSimGetControllerRecenterCount(0), 1);
  EXPECT_EQ(recenteredFrames, 1);
  runUntil(5.0f);  // released, then held 1.2 s
  EXPECT_EQ(LMSimGetControllerRecenterCount(0), 2);
  EXPECT_EQ(recenteredFrames, 2);
}

// Two holds of 1.0 s each, where the test above recentres on 1.2 s. If the time carried over a
// release, the second hold would bring it to 2.0 s and trigger a recentre.
TEST_F(InputControllerProvider, HomeHeldShorterThanTheLongPressDoesNotRecentre) {
  Start(R"({"controller": {"count": 1, "script": [
      {"at_s": 0.0, "touch": [0.0, -0.8]},
      {"at_s": 0.5, "buttons": ["TRIGGER"]},
      {"at_s": 1.5, "buttons": []},
      {"at_s": 1.8, "buttons": ["TRIGGER"]},
      {"at_s": 2.8, "buttons": []}]}})");
  while (Vexo::Time::unscaledTime() < 3.5f) Tick();
  EXPECT_EQ(LMSimGetControllerRecenterCount(0), 0);
}

TEST_F(InputControllerProvider, TypeWithoutParserKeepsTheRawValues) {
  // The parser table is static and shared by all tests, so the phone entry is saved here and put
  // back at the end.
  const ControllerStateParserType phone =
      ControllerStateParseUtility::GetDefaultControllerStateParserType(ControllerType::CONTROLLER_TYPE_PHONE);
  // An empty type means no parser. It's set before the provider exists, so no update can run with
  // the old entry.
  ControllerStateParseUtility::SetDefaultControllerStateParserType(ControllerType::CONTROLLER_TYPE_PHONE, {});
  Start(R"({"controller": {"count": 1, "type": "PHONE",
            "script": [{"at_s": 0.0, "touch": [0.3, -0.4]}, {"at_s": 0.5, "buttons": ["APP", "GRIP"]}]}})");
  Tick();
  while (static_cast<int>(states[0].buttonsState) == 0 && Vexo::Time::unscaledTime() < 1.0f) Tick();
  EXPECT_EQ(Bits(states[0].buttonsState), Bits(B::APP | B::GRIP));
  // The loop stops on the first frame that shows a button, so the press edge is still present; one
  // more tick would clear it.
  EXPECT_EQ(Bits(states[0].buttonsDown), Bits(B::APP | B::GRIP));
  // Exact equality holds because nothing remaps the touch position without a parser.
  EXPECT_EQ(states[0].touchPos, Vexo::Vector2(0.3f, -0.4f));
  ControllerStateParseUtility::SetDefaultControllerStateParserType(ControllerType::CONTROLLER_TYPE_PHONE, phone);
}

// One controller object serves both controllers, while each has a state of its own, hence 1 and 2
// live handles. TearDown() calls OnDestroy() again, so it must bear a second call.
TEST_F(InputControllerProvider, DestroyReleasesEveryNativeHandle) {
  Start(R"({"controller": {"count": 2}})");
  Tick();
  Tick();
  EXPECT_EQ(LMSimGetLiveHandleCount(LM_SIM_HANDLE_CONTROLLER), 1);
  EXPECT_EQ(LMSimGetLiveHandleCount(LM_SIM_HANDLE_CONTROLLER_STATE), 2);
  provider->OnDestroy();
  EXPECT_EQ(LMSimGetLiveHandleCount(LM_SIM_HANDLE_CONTROLLER), 0);
  EXPECT_EQ(LMSimGetLiveHandleCount(LM_SIM_HANDLE_CONTROLLER_STATE), 0);
  EXPECT_EQ(provider->ControllerCount(), 0);
}

// Asks twice for the same type and expects the same object. An empty type and a type that isn't a
// provider both give null rather than an error.
TEST(InputProviderFactory, CachesOneProviderPerTypeAndRefusesOthers) {
  ControllerStates states;
  auto* a = ControllerProviderFactory::GetOrCreateControllerProvider(
      ControllerProviderType::Of<EditorControllerProvider>(), states);
  auto* b = ControllerProviderFactory::GetOrCreateControllerProvider(
      ControllerProviderType::Of<EditorControllerProvider>(), states);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a, b);
  EXPECT_EQ(ControllerProviderFactory::GetOrCreateControllerProvider(ControllerProviderType{}, states), nullptr);
  EXPECT_EQ(
      ControllerProviderFactory::GetOrCreateControllerProvider(ControllerProviderType::Of<ControllerState>(), states),
      nullptr);
  // Asking for the editor provider doesn't change the default type.
  EXPECT_EQ(ControllerProviderFactory::controllerProviderType(), ControllerProviderType::Of<LMControllerProvider>());
}

// The emulated buttons and rotation are static, so they're cleared before and after each test. The
// fixed step makes hold times depend on the number of ticks alone, not on the speed of the
// machine.
class InputEditorProvider : public testing::Test {
 protected:
  void SetUp() override {
    Vexo::Player::Reset();
    Vexo::Time::SetFixedStep(kFrameSeconds);
    EditorControllerProvider::ResetEmulation();
  }
  void TearDown() override { EditorControllerProvider::ResetEmulation(); }
  void Tick() {
    Vexo::Player::Step();
    provider.Update();
  }
  ControllerStates states;
  EditorControllerProvider provider{states};
};

// The rows run in order on one provider, each starting from the state the row before left. Setting
// TRIGGER twice gives a down edge only the first time, and pressing APP then reports TRIGGER as
// released in the same frame.
TEST_F(InputEditorProvider, EmulatedButtonsOneAtATimeWithEdges) {
  struct Step {
    B set;
    int value;
    B state, down, up;
  };
  const std::vector<Step> steps = {
      {B::TRIGGER, 1, B::TRIGGER, B::TRIGGER, {}},
      {B::TRIGGER, 1, B::TRIGGER, {}, {}},
      {B::APP, 1, B::APP, B::APP, B::TRIGGER},  // APP replaces TRIGGER
      {B::GRIP, 1, B::APP, {}, {}},             // ignored
      {B::APP, 0, {}, {}, B::APP},
  };
  // Ready without a tick, unlike the glasses provider, which needs one to initialise.
  EXPECT_TRUE(provider.Inited());
  EXPECT_EQ(provider.ControllerCount(), 1);
  for (size_t i = 0; i < steps.size(); ++i) {
    SCOPED_TRACE(i);
    // Set before the tick, so the edges belong to the frame checked just below.
    EditorControllerProvider::SetControllerButtonState(steps[i].set, steps[i].value);
    Tick();
    EXPECT_EQ(Bits(states[0].buttonsState), Bits(steps[i].state));
    EXPECT_EQ(Bits(states[0].buttonsDown), Bits(steps[i].down));
    EXPECT_EQ(Bits(states[0].buttonsUp), Bits(steps[i].up));
    EXPECT_EQ(states[0].controllerType, ControllerType::CONTROLLER_TYPE_EDITOR);
    EXPECT_EQ(states[0].batteryLevel, 100);
  }
}

// HOME stays down for all 25 ticks, past the long-press time, and must recentre just once.
TEST_F(InputEditorProvider, HomeHeldTwoSecondsRecentresTheEmulatedRotation) {
  const Vexo::Quaternion turned = Vexo::Quaternion::Euler(0, 90, 0);
  EditorControllerProvider::SetControllerRotation(turned);
  EditorControllerProvider::SetControllerButtonState(B::HOME, 1);
  int recentred = 0;
  for (int i = 0; i < 25; ++i) {
    Tick();
    if (states[0].recentered) ++recentred;
  }
  EXPECT_EQ(recentred, 1);
  EditorControllerProvider::SetControllerButtonState(B::HOME, 0);
  // Sets the same 90 degree turn that was active at the recentre. Measured from that pose it
  // becomes 90 - 90 = 0, the identity; without the recentre the angle would still be 90.
  EditorControllerProvider::SetControllerRotation(turned);
  Tick();
  // Rotations are now relative to the pose at the recentre.
  EXPECT_LT(Vexo::Quaternion::Angle(states[0].rotation, Vexo::Quaternion::identity()), 1e-3f);
}

}  // namespace
}  // namespace LMKernal
