// Button events, click timing, touch delta and the listener table of a controller record.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "core/LMDebugger.h"
#include "input/ControllerState.h"
#include "vexo/Debug.h"

namespace LMKernal {
namespace {

using B = ControllerButton;
using E = ButtonEventType;

// Records every event of every button of one record as "Down:TRIGGER".
struct EventRecorder {
  // The names stand in the order the listeners ran; tests clear the list to look at one frame
  // alone.
  std::vector<std::string> events;
  // The listeners capture this recorder by address, so it must not be moved and must be alive
  // whenever the record raises events.
  void Attach(ControllerState& state) {
    for (B b : kAllControllerButtons) {
      for (E e : {E::Down, E::Pressing, E::Up, E::Click}) {
        // The event and the button are captured by value because the loop variables change, while
        // the recorder itself is reached through this.
        state.AddButtonListener(e, b, [this, e, b] { events.push_back(std::string(ToString(e)) + ":" + ToString(b)); });
      }
    }
  }
};

// Writes the three masks without making them agree, so a test can build frames such as a button
// that is held and has an up bit at once.
void SetButtons(ControllerState& s, B state, B down, B up) {
  s.buttonsState = state;
  s.buttonsDown = down;
  s.buttonsUp = up;
}

// The empty mask, for a frame without that kind of bit.
constexpr B None = static_cast<B>(0);

struct FrameCase {
  const char* name;
  B state, down, up;
  std::vector<std::string> expected;
};

TEST(InputControllerState, EventsOfOneFrameInOrder) {
  // In the first case the button is not held, so there is no Pressing; the down stores 10.0 s and
  // the up in the same call measures 0 s, which is a Click. A held button raises no Up even if its
  // up bit is set. With two buttons, TRIGGER is finished before TOUCHPAD_BUTTON begins, so events
  // are grouped by button and not by kind.
  const std::vector<FrameCase> cases = {
      {"down and up in one frame", None, B::TRIGGER, B::TRIGGER, {"Down:TRIGGER", "Up:TRIGGER", "Click:TRIGGER"}},
      {"down while held", B::APP, B::APP, None, {"Down:APP", "Pressing:APP"}},
      {"held only", B::HOME, None, None, {"Pressing:HOME"}},
      {"held wins over a stale up bit", B::GRIP, None, B::GRIP, {"Pressing:GRIP"}},
      {"buttons in ascending order",
       B::TOUCHPAD_BUTTON | B::TRIGGER,
       B::TOUCHPAD_BUTTON,
       None,
       {"Pressing:TRIGGER", "Down:TOUCHPAD_BUTTON", "Pressing:TOUCHPAD_BUTTON"}},
      {"nothing", None, None, None, {}},
  };
  for (const FrameCase& c : cases) {
    SCOPED_TRACE(c.name);
    ControllerState s;
    EventRecorder rec;
    rec.Attach(s);
    SetButtons(s, c.state, c.down, c.up);
    s.CheckButtonEvents(10.0f, 0.3f);
    EXPECT_EQ(rec.events, c.expected);
  }
}

struct ClickCase {
  // Times and interval are in seconds.
  float downAt, upAt, interval;
  bool click;
};

TEST(InputControllerState, ClickOnlyForPressesShorterThanTheInterval) {
  // Times are chosen so that the float differences are what they read.
  const std::vector<ClickCase> cases = {
      {0.5f, 0.79f, 0.3f, true},  // 0.29 s
      {0.5f, 0.8f, 0.3f, false},  // exactly the interval
      {0.5f, 0.9f, 0.3f, false},  // longer
      {0.5f, 0.5f, 0.3f, true},   // same frame
      {0.5f, 0.9f, 0.5f, true},   // a longer interval set on the facade
  };
  for (const ClickCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "held " << (c.upAt - c.downAt) << " s, interval " << c.interval);
    ControllerState s;
    EventRecorder rec;
    rec.Attach(s);
    SetButtons(s, B::TRIGGER, B::TRIGGER, None);
    // This call stores the down time that the release below is measured from.
    s.CheckButtonEvents(c.downAt, c.interval);
    // Drops the Down and Pressing of the first frame, leaving the events of the release to be
    // compared.
    rec.events.clear();
    SetButtons(s, None, None, B::TRIGGER);
    s.CheckButtonEvents(c.upAt, c.interval);
    std::vector<std::string> expected = {"Up:TRIGGER"};
    // Click follows Up within the same frame, so an Up listener runs before the click is raised.
    if (c.click) expected.push_back("Click:TRIGGER");
    EXPECT_EQ(rec.events, expected);
  }
}

// A release whose press the record has not seen still raises Up, but there is no start time to
// measure from and so no Click.
TEST(InputControllerState, UpWithoutStoredDownTimeRaisesNoClick) {
  ControllerState s;
  EventRecorder rec;
  rec.Attach(s);
  SetButtons(s, None, None, B::APP);
  s.CheckButtonEvents(1.0f, 0.3f);
  EXPECT_EQ(rec.events, std::vector<std::string>{"Up:APP"});
}

TEST(InputControllerState, LatestDownTimeCountsForTheClick) {
  ControllerState s;
  EventRecorder rec;
  rec.Attach(s);
  SetButtons(s, B::APP, B::APP, None);
  s.CheckButtonEvents(1.0f, 0.3f);
  SetButtons(s, B::APP, B::APP, None);  // a second down replaces the first time
  s.CheckButtonEvents(2.0f, 0.3f);
  rec.events.clear();
  SetButtons(s, None, None, B::APP);
  // Measured from the second down at 2.0 s the press lasts 0.25 s and clicks; from the first at
  // 1.0 s it would be 1.25 s and would not.
  s.CheckButtonEvents(2.25f, 0.3f);
  EXPECT_EQ(rec.events, (std::vector<std::string>{"Up:APP", "Click:APP"}));
}

TEST(InputControllerState, TouchDeltaSuppressedOnFirstTouchAndRelease) {
  struct Step {
    Vexo::Vector2 touch, delta;
  };
  // The delta is the step from the previous position, as 0.5 - 0.2 = 0.3 in the second row. It is
  // forced to zero when either end is no touch: the release would otherwise give (-0.5, -0.4).
  const std::vector<Step> steps = {
      {{0.2f, 0.1f}, {0, 0}},                        // touch starts: no jump
      {{0.5f, 0.1f}, {0.3f, 0}},                     // moves
      {{0.5f, 0.4f}, {0, 0.3f}},  {{0, 0}, {0, 0}},  // release
      {{-0.5f, 0.4f}, {0, 0}},                       // a new touch far away: no jump either
      {{-0.4f, 0.4f}, {0.1f, 0}},
  };
  ControllerState s;
  for (size_t i = 0; i < steps.size(); ++i) {
    SCOPED_TRACE(i);
    s.touchPos = steps[i].touch;
    // The delta is worked out in this call even when no button changes, so it has to run once per
    // frame, after touchPos is set.
    s.CheckButtonEvents(0.0f, 0.3f);
    // A small tolerance, because float differences such as 0.5 - 0.2 are not exact.
    EXPECT_NEAR(s.deltaTouch.x, steps[i].delta.x, 1e-6f);
    EXPECT_NEAR(s.deltaTouch.y, steps[i].delta.y, 1e-6f);
  }
}

TEST(InputControllerState, ResetKeepsListenersAndDownTimes) {
  ControllerState s;
  EventRecorder rec;
  rec.Attach(s);
  // The fields are moved away from their reset values first; otherwise the checks after Reset
  // would pass without it doing anything.
  s.controllerType = ControllerType::CONTROLLER_TYPE_HAND;
  s.connectionState = ControllerConnectionState::CONTROLLER_CONNECTION_STATE_CONNECTED;
  s.position = {1, 2, 3};
  s.rotation = Vexo::Quaternion(0, 0.7071068f, 0, 0.7071068f);
  s.isTouching = s.recentered = s.isCharging = true;
  s.batteryLevel = 80;
  s.availableFeature = ControllerAvailableFeature::CONTROLLER_AVAILABLE_FEATURE_ROTATION;
  SetButtons(s, B::TRIGGER, B::TRIGGER, None);
  // Stores 3.0 s as the down time of TRIGGER, which the last part of the test relies on.
  s.CheckButtonEvents(3.0f, 0.3f);

  s.Reset();
  EXPECT_EQ(s.controllerType, ControllerType::CONTROLLER_TYPE_UNKNOWN);
  EXPECT_EQ(s.connectionState, ControllerConnectionState::CONTROLLER_CONNECTION_STATE_NOT_INITIALIZED);
  EXPECT_EQ(s.position, Vexo::Vector3::zero());
  EXPECT_EQ(s.rotation, Vexo::Quaternion::identity());
  EXPECT_FALSE(s.isTouching || s.recentered || s.isCharging);
  EXPECT_EQ(s.batteryLevel, 0);
  // The joined value is zero only if each of the three masks is zero.
  EXPECT_EQ(static_cast<int>(s.buttonsState) | static_cast<int>(s.buttonsDown) | static_cast<int>(s.buttonsUp), 0);
  EXPECT_EQ(static_cast<int>(s.availableFeature), 0);

  rec.events.clear();
  SetButtons(s, None, None, B::TRIGGER);
  // The listeners are not attached again, and 3.1 - 3.0 = 0.1 s counts as a click. So both the
  // listener table and the stored down time must have survived the reset.
  s.CheckButtonEvents(3.1f, 0.3f);
  EXPECT_EQ(rec.events, (std::vector<std::string>{"Up:TRIGGER", "Click:TRIGGER"}));
}

TEST(InputControllerState, ListenerTableAddsDuplicatesAndRemovesTheLastOccurrence) {
  ControllerState s;
  std::string order;
  // Named actions, because removal finds an entry by the action that was added.
  ButtonAction a = [&] { order += "a"; };
  ButtonAction b = [&] { order += "b"; };
  s.AddButtonListener(E::Down, B::APP, a);
  s.AddButtonListener(E::Down, B::APP, b);
  s.AddButtonListener(E::Down, B::APP, a);
  s.TryInvokeListener(E::Down, B::APP);
  EXPECT_EQ(order, "aba");

  order.clear();
  // Removing the first "a" instead would leave "ba", so the order tells which one went.
  s.RemoveButtonListener(E::Down, B::APP, a);  // the last "a" goes
  s.TryInvokeListener(E::Down, B::APP);
  EXPECT_EQ(order, "ab");

  order.clear();
  // Removing an action that is not in the list, or that sits under another event, changes nothing
  // and raises no error.
  s.RemoveButtonListener(E::Down, B::APP, ButtonAction([] {}));  // never added
  s.RemoveButtonListener(E::Up, B::APP, a);                      // other event
  s.TryInvokeListener(E::Down, B::APP);
  EXPECT_EQ(order, "ab");

  s.RemoveButtonListener(E::Down, B::APP, a);
  s.RemoveButtonListener(E::Down, B::APP, b);
  EXPECT_EQ(s.ListenerCount(E::Down, B::APP), 0u);
  order.clear();
  // Raising an event whose list has become empty is allowed and does nothing.
  s.TryInvokeListener(E::Down, B::APP);
  EXPECT_EQ(order, "");
}

TEST(InputControllerState, ListenerUnderCombinedMaskNeverFires) {
  ControllerState s;
  int fired = 0;
  // The check looks listeners up by one button at a time, so an entry under TRIGGER | APP is not
  // found even when both buttons go down together. A listener for two buttons has to be added once
  // for each.
  s.AddButtonListener(E::Down, B::TRIGGER | B::APP, [&] { ++fired; });
  SetButtons(s, B::TRIGGER | B::APP, B::TRIGGER | B::APP, None);
  s.CheckButtonEvents(0.0f, 0.3f);
  EXPECT_EQ(fired, 0);
  EXPECT_TRUE(s.GetButton(B::APP | B::HOME));  // queries accept masks: any bit
  EXPECT_FALSE(s.GetButtonUp(B::APP | B::HOME));
}

TEST(InputControllerState, ChangesMadeByAListenerApplyFromTheNextLookup) {
  ControllerState s;
  std::vector<std::string> seen;
  ButtonAction click = [&] { seen.push_back("click"); };
  ButtonAction late = [&] { seen.push_back("late"); };
  ButtonAction second = [&] { seen.push_back("second"); };
  // The action has a name so that the Up listener can remove it by the same value.
  s.AddButtonListener(E::Click, B::TRIGGER, click);
  // The Up listener removes the Click listener of the same frame, and adds another Up listener.
  s.AddButtonListener(E::Up, B::TRIGGER, [&] {
    seen.push_back("up");
    s.RemoveButtonListener(E::Click, B::TRIGGER, click);
    s.AddButtonListener(E::Up, B::TRIGGER, late);
  });
  // Added after the listener that changes the table, so it shows that the rest of the running list
  // is still called.
  s.AddButtonListener(E::Up, B::TRIGGER, second);
  // Down and up in one frame give a press of 0 s, so Click would fire here if its listener were
  // still registered.
  SetButtons(s, None, B::TRIGGER, B::TRIGGER);
  s.CheckButtonEvents(0.0f, 0.3f);
  // The running Up list is not changed under it; the Click lookup sees the removal.
  EXPECT_EQ(seen, (std::vector<std::string>{"up", "second"}));
  // The three are the changing listener, "second" and the newly added "late", which is stored but
  // has not run.
  EXPECT_EQ(s.ListenerCount(E::Up, B::TRIGGER), 3u);
}

TEST(InputControllerState, ThrowingListenerIsLoggedAndTheOthersStillRun) {
  LMDebugger::SetLogLevel(LogLevel::Info);
  // The capture has to exist before the events are raised, since the error is logged during that
  // call.
  Vexo::LogCapture log;
  ControllerState s;
  std::vector<int> ran;
  s.AddButtonListener(E::Down, B::HOME, [&] { ran.push_back(1); });
  s.AddButtonListener(E::Down, B::HOME, [] { throw std::runtime_error("listener broke"); });
  s.AddButtonListener(E::Down, B::HOME, [&] { ran.push_back(3); });
  s.AddButtonListener(E::Pressing, B::HOME, [&] { ran.push_back(4); });
  SetButtons(s, B::HOME, B::HOME, None);
  EXPECT_NO_THROW(s.CheckButtonEvents(0.0f, 0.3f));
  // The second listener throws, yet the third still runs and so does the Pressing listener that
  // follows. The exception is therefore caught around each listener and not around the whole
  // check.
  EXPECT_EQ(ran, (std::vector<int>{1, 3, 4}));
  EXPECT_TRUE(log.Contains(Vexo::LogType::Error, "listener broke"));
}

TEST(InputControllerState, FeatureQueries) {
  using F = ControllerAvailableFeature;
  struct Case {
    F features;
    bool is6dof, hasHaptic;
  };
  // Six degrees of freedom need position and rotation together; either one alone is not enough.
  // The haptic query looks at its own bit whatever else is set.
  const std::vector<Case> cases = {
      {F::CONTROLLER_AVAILABLE_FEATURE_ROTATION, false, false},
      {F::CONTROLLER_AVAILABLE_FEATURE_POSITION, false, false},
      {F::CONTROLLER_AVAILABLE_FEATURE_POSITION | F::CONTROLLER_AVAILABLE_FEATURE_ROTATION, true, false},
      {F::CONTROLLER_AVAILABLE_FEATURE_ROTATION | F::CONTROLLER_AVAILABLE_FEATURE_HAPTIC_VIBRATE, false, true},
  };
  for (const Case& c : cases) {
    ControllerState s;
    s.availableFeature = c.features;
    EXPECT_EQ(s.Is6dof(), c.is6dof) << static_cast<int>(c.features);
    EXPECT_EQ(s.IsFeatureAvailable(F::CONTROLLER_AVAILABLE_FEATURE_HAPTIC_VIBRATE), c.hasHaptic);
  }
}

}  // namespace
}  // namespace LMKernal
