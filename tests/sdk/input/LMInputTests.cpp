// The input facade in a scene over the simulated glasses: slot mapping, button events end to end,
// recentre and connection events, haptics and a failing provider (the hands as a source are in
// tests/sdk/hands).
#include <gtest/gtest.h>

#include <cmath>

#include <string>
#include <vector>

#include "support/InputFacadeTest.h"
#include "core/LMDebugger.h"
#include "android/Vibrator.h"
#include "device/LMDevice.h"
#include "device/LMDeviceSubsystem.h"
#include "input/ControllerAnchorsHelper.h"
#include "input/ControllerButtonEventLogger.h"
#include "input/ControllerVisualManager.h"
#include "input/ControllerProviderFactory.h"
#include "input/LMControllerProvider.h"
#include "input/LMInput.h"
#include "lm_sim.h"
#include "vexo/Debug.h"
#include "vexo/GameObject.h"
#include "vexo/Object.h"

namespace LMKernal {
namespace {

using namespace testing_support;
using B = ControllerButton;
using H = ControllerHandEnum;

// Subscribes to the facade's class-wide events for one test and records them by name.
struct FacadeEvents {
  std::vector<std::string> seen;
  // The delegate is kept beside its event because removal needs the same delegate that was added.
  std::vector<std::pair<Event<>*, Delegate<>>> subscriptions;
  // The recorder has to be created before the frames whose events a test wants to see; earlier
  // ones are lost.
  FacadeEvents() {
    Watch(LMInput::OnControllerConnected, "Connected");
    Watch(LMInput::OnControllerDisconnected, "Disconnected");
    Watch(LMInput::OnBeforeControllerRecenter, "BeforeRecenter");
    Watch(LMInput::OnControllerRecentering, "Recentering");
    Watch(LMInput::OnControllerRecentered, "Recentered");
  }
  // The events belong to the class and outlive the test, while the delegates point at this object.
  // Left in place, the next raise would call into a destroyed recorder.
  ~FacadeEvents() {
    for (auto& [event, d] : subscriptions) event->Remove(d);
  }
  void Watch(Event<>& event, std::string name) {
    // The name is copied into the delegate, since the parameter is gone when the event fires.
    Delegate<> d = [this, name] { seen.push_back(name); };
    event.Add(d);
    subscriptions.emplace_back(&event, d);
  }
};

// A centre click on controller `index` from 1.0 s to 1.1 s.
std::string ClickScript(int count, const char* handedness, int index) {
  const std::string i = std::to_string(index);
  // The touch begins at 0.5 s, well before the press, so the finger already rests in the centre
  // area when the button goes down. A press of 0.1 s is short enough to be a Click.
  return R"({"controller": {"count": )" + std::to_string(count) + R"(, "handedness": ")" + handedness +
         R"(", "script": [{"at_s": 0.5, "index": )" + i + R"(, "touch": [0.1, 0.1]},
                          {"at_s": 1.0, "index": )" +
         i + R"(, "buttons": ["TRIGGER"]},
                          {"at_s": 1.1, "index": )" +
         i + R"(, "buttons": []}]}})";
}

TEST_F(InputFacade, SlotMappingFollowsCountAndDomainHand) {
  struct Case {
    int count;
    const char* handedness;
    int clickedIndex;
    int rightSlot, leftSlot;
    H clickedHand;
  };
  // A single controller sits in slot 0 and belongs to the user's hand, so for a left-handed user
  // Left is slot 0 and Right is slot 1. With two controllers Right is slot 0 and Left is slot 1
  // whatever the handedness, so in the last case index 0 is the right hand.
  const std::vector<Case> cases = {
      {1, "RIGHT", 0, 0, 1, H::Right}, {1, "LEFT", 0, 1, 0, H::Left},  {2, "RIGHT", 1, 0, 1, H::Left},
      {2, "LEFT", 1, 0, 1, H::Left},   {2, "LEFT", 0, 0, 1, H::Right},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.count << " controllers, " << c.handedness);
    Start(ClickScript(c.count, c.handedness, c.clickedIndex));
    // The facade needs its first frames to bring the controller up before slots and counts can be
    // asked.
    Frames(2);
    EXPECT_EQ(LMInput::DomainHand(), std::string(c.handedness) == "LEFT" ? H::Left : H::Right);
    EXPECT_EQ(LMInput::GetAvailableControllersCount(), c.count);
    EXPECT_EQ(LMInput::ConvertHandToIndex(H::Right), c.rightSlot);
    EXPECT_EQ(LMInput::ConvertHandToIndex(H::Left), c.leftSlot);
    const H other = c.clickedHand == H::Right ? H::Left : H::Right;
    bool clickedSeen = false, otherSeen = false;
    // The press lasts from 1.0 to 1.1 s and this loop ends inside it, so the flags gather what was
    // seen in any frame on the way.
    while (Vexo::Time::unscaledTime() < 1.05f) {
      Frame();
      clickedSeen |= LMInput::GetButton(c.clickedHand, B::TRIGGER);
      otherSeen |= LMInput::GetButton(other, B::TRIGGER);
    }
    EXPECT_TRUE(clickedSeen);
    EXPECT_FALSE(otherSeen);
    // With one controller the hand that does not hold it has none; with two, both hands are
    // available.
    EXPECT_EQ(LMInput::CheckControllerAvailable(other), c.count == 2);
    EXPECT_TRUE(LMInput::CheckControllerAvailable(LMInput::DomainHand()));
    // Ends this case's scene, so that the next Start begins with a new one.
    Vexo::Player::Reset();
  }
}

TEST_F(InputFacade, ScriptedClickGivesDownUpClickInOrderInTheLog) {
  Start(ClickScript(1, "RIGHT", 0));
  input->gameObject()->AddComponent<ControllerButtonEventLogger>();
  std::vector<std::string> events;
  Frames(2);
  // Listening begins after the start-up frames but well before the press at 1.0 s.
  Listen(H::Right, events);
  Vexo::LogCapture log;
  // Together with the two frames before, this is 17 frames of 0.1 s, which passes the release at
  // 1.1 s.
  Frames(15);
  EXPECT_EQ(events, (std::vector<std::string>{"Down:TRIGGER", "Up:TRIGGER", "Click:TRIGGER"}));
  std::vector<std::string> lines;
  for (const auto& l : log.Lines()) {
    if (l.text.find("[ControllerButtonEventLogger]") != std::string::npos) lines.push_back(l.text);
  }
  EXPECT_EQ(lines, (std::vector<std::string>{"[Info][ControllerButtonEventLogger] Down TRIGGER Right",
                                             "[Info][ControllerButtonEventLogger] Up TRIGGER Right",
                                             "[Info][ControllerButtonEventLogger] Click TRIGGER Right"}));
}

TEST_F(InputFacade, SecondFacadeInTheSceneIsDroppedAndEventsStaySingle) {
  Start(ClickScript(1, "RIGHT", 0));
  // Adding a second facade still returns a component, but that one is marked dirty and the first
  // stays the instance. If both drove the records, each event would appear twice in the list
  // below.
  LMInput* second = Vexo::GameObject::Create("Input2")->AddComponent<LMInput>();
  ASSERT_NE(second, nullptr);
  EXPECT_TRUE(second->isDirty);
  std::vector<std::string> events;
  Frames(2);
  Listen(H::Right, events);
  Frames(15);
  EXPECT_EQ(LMInput::Instance(), input);
  EXPECT_EQ(events, (std::vector<std::string>{"Down:TRIGGER", "Up:TRIGGER", "Click:TRIGGER"}));
}

TEST_F(InputFacade, RecenterEventsAfterRecenterAndAfterResume) {
  // With two controllers a left-handed user's domain hand reads slot 1, which is updated after the
  // recentre of slot 0 has been done: its flag must survive its own update.
  const std::vector<std::pair<int, const char*>> cases = {{1, "RIGHT"}, {2, "RIGHT"}, {2, "LEFT"}};
  for (const auto& [count, handedness] : cases) {
    SCOPED_TRACE(testing::Message() << count << " controllers, " << handedness);
    Start(R"({"controller": {"count": )" + std::to_string(count) + R"(, "handedness": ")" + handedness + R"("}})");
    // The controllers connect during these frames, before the events are watched, so no connection
    // event mixes into the lists below.
    Frames(3);
    {
      FacadeEvents events;
      // The flags are summed over three frames. For two controllers the sum is 2 only if each slot
      // is flagged in one frame; a flag that lasted a second frame would push it higher.
      int flaggedSlots = 0;
      Delegate<> countFlags = [&] {
        for (const ControllerState& s : LMInput::States()) flaggedSlots += s.recentered ? 1 : 0;
      };
      LMInput::OnControllerStatesUpdated.Add(countFlags);
      LMInput::RecenterController();
      Frames(3);
      // The delegate refers to locals of this block, so it must be removed before the block ends.
      LMInput::OnControllerStatesUpdated.Remove(countFlags);
      EXPECT_EQ(events.seen, (std::vector<std::string>{"BeforeRecenter", "Recentering", "Recentered"}));
      EXPECT_EQ(flaggedSlots, count);  // every recentred slot is flagged, in one frame
      // One request reaches each native controller once, whichever slot the user's hand reads.
      for (int i = 0; i < count; ++i) EXPECT_EQ(LMSimGetControllerRecenterCount(i), 1);
    }
    {
      FacadeEvents events;
      // Pausing and resuming makes the facade recentre by itself, with no call from the test.
      Vexo::Player::SetPaused(true);
      Frame();
      Vexo::Player::SetPaused(false);
      Frames(3);
      // Resuming raises Recentering alone, without the events before and after it, although the
      // native count still goes from 1 to 2.
      EXPECT_EQ(events.seen, (std::vector<std::string>{"Recentering"}));
      for (int i = 0; i < count; ++i) EXPECT_EQ(LMSimGetControllerRecenterCount(i), 2);
    }
    Vexo::Player::Reset();
  }
}

TEST_F(InputFacade, ConnectionChangesRaiseConnectedAndDisconnected) {
  // Created before the start, because the first connection happens in the start-up frames.
  FacadeEvents events;
  Start(R"({"controller": {"count": 1}})");
  Frames(3);
  // The new configuration names the manual clock again, so that glasses time stays tied to the
  // frames.
  ASSERT_EQ(LMSimConfigure(R"({"clock": "manual", "controller": {"count": 2}})"), LM_SUCCESS);
  Frames(2);
  ASSERT_EQ(LMSimConfigure(R"({"clock": "manual", "controller": {"count": 0}})"), LM_SUCCESS);
  Frames(2);
  // Going from one controller to two raises Connected again, while losing both at once raises a
  // single Disconnected.
  EXPECT_EQ(events.seen, (std::vector<std::string>{"Connected", "Connected", "Disconnected"}));
}

TEST_F(InputFacade, HapticVibrationGoesToThePhoneOrTheController) {
  struct Case {
    const char* name;
    const char* controller;
    bool hapticsEnabled;
    int phoneVibrations;
    int nativeHaptics;
  };
  // A phone vibrates through the phone's own vibrator even when its feature list lacks haptics. A
  // glasses controller needs the haptic feature, and without it nothing vibrates anywhere. The
  // enabled setting comes before both.
  const std::vector<Case> cases = {
      {"phone without haptic feature", R"({"count": 1, "type": "PHONE", "features": ["ROTATION"]})", true, 1, 0},
      {"glasses controller with haptics", R"({"count": 1, "features": ["ROTATION", "HAPTIC_VIBRATE"]})", true, 0, 1},
      {"glasses controller without haptics", R"({"count": 1, "features": ["ROTATION"]})", true, 0, 0},
      {"haptics disabled", R"({"count": 1, "type": "PHONE"})", false, 0, 0},
      {"no controller", R"({"count": 0})", true, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Start(std::string(R"({"controller": )") + c.controller + "}");
    Frames(2);
    // Set in every case, so that the false of one case cannot carry into the next.
    LMInput::SetHapticVibrationEnabled(c.hapticsEnabled);
    // The duration is given in seconds: 0.25 becomes 250 ms for the phone and 250000000 ns for the
    // controller.
    LMInput::TriggerHapticVibration(0.25f);
    const auto phone = Android::Vibrator::Default().Vibrations();
    ASSERT_EQ(static_cast<int>(phone.size()), c.phoneVibrations);
    if (!phone.empty()) {
      EXPECT_EQ(phone[0].durationMs, 250);
    }
    // A wrong count ends the test here, before a record that may not exist is read.
    ASSERT_EQ(LMSimGetHapticCount(), c.nativeHaptics);
    if (c.nativeHaptics > 0) {
      LMSimHapticRecord r{};
      ASSERT_EQ(LMSimGetHapticRecord(0, &r), LM_SUCCESS);
      EXPECT_EQ(r.duration_nanos, 250000000);
      // The call passes a duration and nothing else, so this frequency and the amplitude below are
      // the defaults of the facade.
      EXPECT_FLOAT_EQ(r.frequency, 200.0f);
      EXPECT_FLOAT_EQ(r.amplitude, 0.8f);
    }
    Vexo::Player::Reset();
  }
}

TEST_F(InputFacade, HeadPoseReachesTheControllerOnlyWhenItTracksPosition) {
  for (bool positional : {false, true}) {
    SCOPED_TRACE(positional);
    Start(positional ? R"({"controller": {"count": 1, "features": ["ROTATION", "POSITION"]}})"
                     : R"({"controller": {"count": 1, "features": ["ROTATION"]}})");
    head->SetPosition({0.0f, 1.5f, 2.0f});
    Frames(3);
    LMApiMat4f pose{};
    // The simulator's answer serves as the test itself: reading the pose succeeds only if the
    // facade has sent one.
    const bool sent = LMSimGetControllerHeadPose(&pose) == LM_SUCCESS;
    EXPECT_EQ(sent, positional);
    // Native space is right-handed: the engine's +z comes out as -z.
    if (sent) {
      EXPECT_NEAR(pose.column3.Z, -2.0f, 1e-5f);
    }
    Vexo::Player::Reset();
  }
}

TEST_F(InputFacade, FailingProviderKeepsReadingResetRecordsAndLogsTheDomainHandEachFrame) {
  Start(R"({"controller": {"count": 1, "handedness": "LEFT",
            "script": [{"at_s": 0.0, "touch": [0.1, 0.1], "buttons": ["TRIGGER"]}]}})");
  // The fault is set after the scene is built but before its first frame, so it meets the facade's
  // first attempt to create the controller.
  ASSERT_EQ(LMSimInjectFault("LMControllerCreate", LM_FAILURE, 1, 0), LM_SUCCESS);
  FacadeEvents events;
  // Stays false if the facade does not announce new states while the provider has failed.
  bool statesUpdated = false;
  Delegate<> onUpdated = [&] { statesUpdated = true; };
  LMInput::OnControllerStatesUpdated.Add(onUpdated);
  Vexo::LogCapture log;
  // Four frames must give four log lines, as the domain hand is set again in each of them.
  Frames(4);
  LMInput::OnControllerStatesUpdated.Remove(onUpdated);
  // Without a native controller the handedness is not asked: the domain hand is Right.
  EXPECT_EQ(log.Count("[Info][LMInput] Set default domain hand:Right"), 4u);
  EXPECT_EQ(LMInput::GetAvailableControllersCount(), 0);
  EXPECT_EQ(LMInput::GetControllerType(), ControllerType::CONTROLLER_TYPE_UNKNOWN);
  // The script holds TRIGGER from 0.0 s on, so false shows that the query reads a reset record and
  // not the simulator.
  EXPECT_FALSE(LMInput::GetButton(B::TRIGGER));
  EXPECT_FALSE(
      LMInput::GetControllerAvailableFeature(ControllerAvailableFeature::CONTROLLER_AVAILABLE_FEATURE_ROTATION));
  EXPECT_FALSE(statesUpdated);
  EXPECT_TRUE(events.seen.empty());
  LMInput::RecenterController();  // no controller: nothing to do
  Frames(2);
  EXPECT_EQ(LMSimGetControllerRecenterCount(0), 0);
}

TEST_F(InputFacade, QueriesWithoutProviderReadTheResetRecords) {
  Vexo::Player::Reset();
  LMInput::Destroy();
  // The records are static and outlast the scene, so what earlier tests left in them is cleared by
  // hand.
  for (ControllerState& s : LMInput::States()) s.Reset();
  EXPECT_EQ(LMInput::GetAvailableControllersCount(), 0);
  EXPECT_EQ(LMInput::GetControllerConnectionState(),
            ControllerConnectionState::CONTROLLER_CONNECTION_STATE_NOT_INITIALIZED);
  EXPECT_FALSE(LMInput::CheckControllerAvailable(H::Right));
  // The version and the click interval have fixed fallbacks, so these queries can be called before
  // a scene exists.
  EXPECT_EQ(LMInput::GetVersion(0), "0.0.0");
  EXPECT_EQ(LMInput::ClickInterval(), 0.3f);  // no scene instance: the default

  // Without a scene instance no source can be set: the fallback is tried and logged.
  LMDebugger::SetLogLevel(LogLevel::Info);  // no session component has set it in this process
  Vexo::LogCapture log;
  EXPECT_FALSE(LMInput::SetInputSource(InputSourceEnum::Controller));
  // The fallback is Controller as well, so the log names the same source twice.
  LMInput::SetInputSourceSafely(InputSourceEnum::Controller);
  EXPECT_TRUE(log.Contains(
      "[Info][LMInput] Set Input Source To Controller Failed. Now Set Input Source To Fallback: Controller"));
}

TEST_F(InputFacade, AnchorsFollowTheControllerAndModelsShowOnlyAvailableControllers) {
  Start(R"({"controller": {"count": 1, "features": ["ROTATION", "POSITION"],
            "pose": {"position": [0.2, -0.3, -0.4], "euler_deg": [0, 90, 0]}}})");
  // The head sits in a rig that is moved and turned in the scene.
  Vexo::Transform* rig = Vexo::GameObject::Create("Rig")->transform();
  // A rig that is both moved and turned shows a lost transform; at the origin, rig space and world
  // space would look the same.
  rig->SetPositionAndRotation({1.0f, 0.0f, 0.0f}, Vexo::Quaternion::Euler(0, 180, 0));
  head->SetParent(rig, false);
  Frames(3);
  ControllerVisualManager* visuals = input->VisualManager();
  ASSERT_NE(visuals, nullptr);
  ControllerAnchorsHelper* anchors = visuals->AnchorsHelper();
  ASSERT_NE(anchors, nullptr);
  // A pointer comparison: the facade hands out the visual manager's own helper and not a second
  // set.
  EXPECT_EQ(LMInput::AnchorsHelper(), anchors);  // one set of anchors for everyone
  const ControllerState& right = LMInput::GetControllerState(H::Right);
  Vexo::Transform* tracker = anchors->GetControllerAnchor(ControllerAnchorEnum::RightPoseTrackerAnchor);
  ASSERT_NE(tracker, nullptr);
  // The record holds the pose in the rig's space. This rig stands at x = 1 and is turned by 180
  // degrees about y, so a point (x, y, z) comes out at (1 - x, y, -z).
  const Vexo::Vector3 expected = rig->TransformPoint(right.position);
  EXPECT_LT(Vexo::Vector3::Distance(tracker->position(), expected), 1e-4f);
  // The rig's rotation goes on the left because the controller's own rotation is relative to the
  // rig.
  EXPECT_LT(Vexo::Quaternion::Angle(tracker->rotation(), rig->rotation() * right.rotation), 1e-2f);
  // The laser anchor rides on the tracker, a little in front of the model.
  Vexo::Transform* laser = anchors->GetControllerAnchor(ControllerAnchorEnum::RightLaserAnchor);
  ASSERT_NE(laser, nullptr);
  EXPECT_LT(Vexo::Vector3::Distance(laser->position(),
                                    tracker->TransformPoint({0, 0, ControllerAnchorsHelper::kLaserForwardOffset})),
            1e-4f);
  Vexo::Transform* gaze = anchors->GetControllerAnchor(ControllerAnchorEnum::GazePoseTrackerAnchor);
  // The gaze anchor follows the head and not a controller.
  EXPECT_LT(Vexo::Vector3::Distance(gaze->position(), head->position()), 1e-5f);

  // Reads the anchor object's own active flag, which is how a model is shown or hidden.
  auto shown = [&](ControllerAnchorEnum a) { return anchors->GetControllerAnchor(a)->gameObject()->activeSelf(); };
  EXPECT_TRUE(shown(ControllerAnchorEnum::RightModelAnchor));
  EXPECT_FALSE(shown(ControllerAnchorEnum::LeftModelAnchor));  // one controller: the other hand has none
  LMInput::SetControllerVisualActive(false);
  // The setting is applied during an update, so one frame has to run before the anchor is read.
  Frame();
  EXPECT_FALSE(shown(ControllerAnchorEnum::RightModelAnchor));
}

}  // namespace
// Passes the facade's button value straight to the simulator, so the test also checks that both
// sides number these three buttons alike.
TEST_F(InputFacade, TheSimulatorsClickOfAButtonIsThatButtonsDownUpAndClick) {
  for (B button : {B::TRIGGER, B::APP, B::HOME}) {
    SCOPED_TRACE(ToString(button));
    Start(R"({"controller": {"count": 1, "type": "KELVRAONE", "handedness": "RIGHT"}})");
    std::vector<std::string> events;
    Frames(2);
    Listen(H::Right, events);
    // The length of one frame in nanoseconds, rounded in the same way as the glasses clock's step,
    // so the press lasts one frame.
    const auto step = uint64_t(std::llround(kFrameSeconds * 1e9));
    // The press begins at the current glasses time, so the listeners have to be in place before
    // this call.
    ASSERT_EQ(LMSimClickControllerButton(0, static_cast<LMControllerButton>(button), LMSimGetTimeNanos(), step),
              LM_SUCCESS);
    Frames(6);
    const std::string name = ToString(button);
    EXPECT_EQ(events, (std::vector<std::string>{"Down:" + name, "Up:" + name, "Click:" + name}));
    // The listeners write into a vector that ends with this iteration, so they are taken off
    // before it goes.
    Unlisten();
    Vexo::Player::Reset();
  }
}

}  // namespace LMKernal
