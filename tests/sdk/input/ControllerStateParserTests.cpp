// The two state parsers and the parser registry.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "input/ControllerState.h"
#include "input/ControllerStateParseUtility.h"
#include "input/KelvraOneControllerStateParser.h"
#include "input/LMPhoneControllerStateParser.h"
#include "input/SystemInputState.h"
#include "input/VirtualDisplayMode.h"

namespace LMKernal {
namespace {

using B = ControllerButton;
// The empty button mask, written in a table row where no bit is expected.
constexpr B None = static_cast<B>(0);
// Turns a mask into a plain int, so that a failed comparison prints a number and masks can be
// joined with | as ordinary ints.
int Bits(B b) { return static_cast<int>(b); }

// One update of a parser: what the native side reported, what the record must hold afterwards.
struct KelvraFrame {
  // A touch of exactly (0, 0) stands for no finger on the pad.
  Vexo::Vector2 touch;
  B raw;  // raw button word (the touchpad click is TRIGGER)
  B state, down, up;
};

// One parser and one record live through the whole sequence, because down and up come from
// comparing a frame with the one before it. The rows of a table therefore depend on their order,
// while a new call starts again with nothing pressed.
void RunKelvraFrames(const char* name, const std::vector<KelvraFrame>& frames) {
  SCOPED_TRACE(name);
  KelvraOneControllerStateParser parser;
  ControllerState s;
  for (size_t i = 0; i < frames.size(); ++i) {
    SCOPED_TRACE(testing::Message() << "frame " << i);
    const KelvraFrame& f = frames[i];
    // The inputs are written again for each frame because the parser puts its results into the
    // same fields. Without this, the logical button of one frame would be read as the raw word of
    // the next.
    s.touchPos = f.touch;
    s.buttonsState = f.raw;
    s.buttonsDown = f.raw;  // raw edges are overwritten, whatever they were
    s.buttonsUp = f.raw;
    parser.ParserControllerState(s);
    // EXPECT lets the later frames run after a mismatch, and the two traces name the sequence and
    // the frame that failed.
    EXPECT_EQ(Bits(s.buttonsState), Bits(f.state));
    EXPECT_EQ(Bits(s.buttonsDown), Bits(f.down));
    EXPECT_EQ(Bits(s.buttonsUp), Bits(f.up));
  }
}

// The area under the finger when the raw click begins picks the logical button, and that choice
// holds until the raw click ends.
TEST(InputKelvraOneParser, TouchpadAreasPickTheLogicalButton) {
  // The raw click is absent, rises, stays and falls, so TRIGGER gives a down in the second frame,
  // no edge in the third and an up in the fourth.
  RunKelvraFrames("centre click is TRIGGER", {
                                                 {{0.1f, 0.0f}, None, None, None, None},
                                                 {{0.1f, 0.0f}, B::TRIGGER, B::TRIGGER, B::TRIGGER, None},
                                                 {{0.1f, 0.0f}, B::TRIGGER, B::TRIGGER, None, None},
                                                 {{0.1f, 0.0f}, None, None, None, B::TRIGGER},
                                             });
  // The click begins at y = 0.7 and picks APP. Sliding to y = -0.8, where a new click would give
  // HOME, or to (0, 0), which counts as no touch, changes nothing. The release also names APP
  // although the finger is then in the lower area.
  RunKelvraFrames("upper area is APP, held while sliding down", {
                                                                    {{0, 0.7f}, B::TRIGGER, B::APP, B::APP, None},
                                                                    {{0, -0.8f}, B::TRIGGER, B::APP, None, None},
                                                                    {{0, 0.0f}, B::TRIGGER, B::APP, None, None},
                                                                    {{0, -0.8f}, None, None, None, B::APP},
                                                                });
  RunKelvraFrames("lower area is HOME", {
                                            {{0.3f, -0.8f}, B::TRIGGER, B::HOME, B::HOME, None},
                                            {{0.3f, -0.8f}, None, None, None, B::HOME},
                                        });
  // A click that begins at (0, 0) has no area to pick from, so it stays without a button for as
  // long as it is held, even after the finger reaches y = 0.7. The raw click has to fall and rise
  // again before APP is given.
  RunKelvraFrames("click off the pad gives nothing",
                  {
                      {{0, 0}, B::TRIGGER, None, None, None},
                      {{0, 0.7f}, B::TRIGGER, None, None, None},  // no new rising edge
                      {{0, 0.7f}, None, None, None, None},
                      {{0, 0.7f}, B::TRIGGER, B::APP, B::APP, None},
                  });
  // Of the raw word, the TRIGGER bit alone counts here. In the second frame the raw HOME bit is
  // ignored and the centre position gives TRIGGER; in the third the TRIGGER bit is gone, so an up
  // is reported although other bits are still set.
  RunKelvraFrames("GRIP and other raw bits are dropped",
                  {
                      {{0.1f, 0.1f}, B::GRIP, None, None, None},
                      {{0.1f, 0.1f}, B::GRIP | B::TRIGGER | B::HOME, B::TRIGGER, B::TRIGGER, None},
                      {{0.1f, 0.1f}, B::GRIP | B::TOUCHPAD_BUTTON, None, None, B::TRIGGER},
                  });
}

// Checks the borders between the areas by single points, with no button involved: the area is
// worked out from the position even when nothing is clicked.
TEST(InputKelvraOneParser, AreaThresholds) {
  using A = KelvraOneControllerStateParser::TouchAreaEnum;
  struct Case {
    float x, y;
    A area;
  };
  // Height alone separates the three areas: y = 0.50 is still the centre and 0.51 is up, y = -0.57
  // is still the centre and -0.58 is down, while x = 0.9 or -0.9 stays in the centre. Near the
  // origin, 1e-7 still counts as no touch and 2e-6 already counts as a touch.
  const std::vector<Case> cases = {
      {0.0f, -0.57f, A::Center}, {0.0f, -0.58f, A::Down},  {0.0f, 0.51f, A::Up},
      {0.0f, 0.50f, A::Center},  {0.9f, 0.0f, A::Center},  {-0.9f, 0.0f, A::Center},
      {0.0f, 0.0f, A::None},     {1e-7f, -1e-7f, A::None}, {2e-6f, 0.0f, A::Center},
  };
  for (const Case& c : cases) {
    // A new parser and record for each point, so no area is carried over from the point before.
    KelvraOneControllerStateParser parser;
    ControllerState s;
    s.touchPos = {c.x, c.y};
    parser.ParserControllerState(s);
    EXPECT_EQ(parser.CurrentTouchArea(), c.area) << c.x << ", " << c.y;
    EXPECT_EQ(s.isTouching, c.area != A::None);
    // The position passes through while touching and is zero otherwise.
    EXPECT_EQ(s.touchPos.x, c.area == A::None ? 0.0f : c.x);
    EXPECT_EQ(s.touchPos.y, c.area == A::None ? 0.0f : c.y);
  }
}

// The phone parser has two inputs: the raw touch in the record, and the buttons and position in
// the process-wide SystemInputState. The fixture sets that shared state and the display mode to a
// known start, and its helpers feed one input each.
class InputPhoneParser : public testing::Test {
 protected:
  void SetUp() override {
    SystemInputState::Shared().Clear();
    VirtualDisplayModeState::Set(VirtualDisplayMode::VexoNative);
  }
  // Runs the same reset again, so a test that changes the display mode or leaves screen buttons
  // set does not affect the tests after it.
  void TearDown() override { SetUp(); }

  // The phone screen's receiver writes the screen's buttons and touch; the native side reports a
  // raw touch whenever a finger is on the screen.
  void Screen(std::array<bool, 3> buttons, Vexo::Vector2 touch) {
    SystemInputState& S = SystemInputState::Shared();
    // The mutex is not recursive, so the guard must end with this helper, before other code that
    // may lock the shared state runs.
    std::lock_guard<std::mutex> g(S.lock);
    // The order is TRIGGER, APP, HOME, as the tables below show: {false, true, false} gives APP.
    S.buttons = buttons;
    S.touch = touch;
  }
  // The raw touch is set before each parse because the parser replaces touchPos with the position
  // it reports.
  void Frame(Vexo::Vector2 rawTouch) {
    s.touchPos = rawTouch;
    parser.ParserControllerState(s);
  }

  // Both live as long as one test, so the latch and the edges carry from one Frame to the next and
  // the steps of a test cannot be reordered.
  LMPhoneControllerStateParser parser;
  ControllerState s;
};

TEST_F(InputPhoneParser, ScreenButtonStaysLatchedWhileTheFingerSlides) {
  struct Step {
    std::array<bool, 3> screen;
    Vexo::Vector2 raw;
    B state, down, up;
  };
  // The raw touch, not the screen's button, ends the press: in the fourth step the screen still
  // shows TRIGGER, but the raw touch is (0, 0) and APP is released. The next touch latches
  // whatever the screen shows at that moment, which is TRIGGER.
  const std::vector<Step> steps = {
      {{false, true, false}, {0.3f, 0.3f}, B::APP, B::APP, None},  // press the APP button
      {{true, false, false}, {0.1f, 0.1f}, B::APP, None, None},    // slide onto the trigger area
      {{true, false, false}, {0.1f, 0.2f}, B::APP, None, None},
      {{true, false, false}, {0, 0}, None, None, B::APP},                  // lift
      {{true, false, false}, {0.1f, 0.2f}, B::TRIGGER, B::TRIGGER, None},  // touch again: now the trigger
  };
  for (size_t i = 0; i < steps.size(); ++i) {
    SCOPED_TRACE(i);
    Screen(steps[i].screen, {0.5f, 0.5f});
    Frame(steps[i].raw);
    EXPECT_EQ(Bits(s.buttonsState), Bits(steps[i].state));
    EXPECT_EQ(Bits(s.buttonsDown), Bits(steps[i].down));
    EXPECT_EQ(Bits(s.buttonsUp), Bits(steps[i].up));
    // On the phone, isTouching follows TRIGGER and not the finger, so it is false while APP is
    // held with the finger on the screen.
    EXPECT_EQ(s.isTouching, s.GetButton(B::TRIGGER));
  }
}

// The latched set can lose a button while the finger stays down, but takes no new one until it is
// empty. A lost button must show in the up mask of exactly one frame.
TEST_F(InputPhoneParser, ButtonsPressedTogetherEachReleaseOnTheNextFrame) {
  struct Step {
    std::array<bool, 3> screen;
    Vexo::Vector2 raw;
    // Plain ints here, because the expected values are joined from several buttons.
    int state, down, up;
  };
  const int T = Bits(B::TRIGGER), A = Bits(B::APP), H = Bits(B::HOME);
  // In the third row the screen shows all three buttons, yet HOME does not come back, since APP is
  // still latched. In the seventh row the screen still shows TRIGGER and HOME, but the raw touch
  // of (0, 0) releases both.
  const std::vector<Step> steps = {
      {{false, true, true}, {0.3f, 0.3f}, A | H, A | H, 0},  // APP and HOME at once
      {{false, true, false}, {0.3f, 0.3f}, A, 0, H},         // HOME let go on the screen
      {{true, true, true}, {0.3f, 0.3f}, A, 0, 0},           // nothing new while APP is held
      {{false, false, false}, {0, 0}, 0, 0, A},              // lift
      {{false, false, false}, {0, 0}, 0, 0, 0},
      {{true, false, true}, {0.2f, 0.1f}, T | H, T | H, 0},  // TRIGGER and HOME at once
      {{true, false, true}, {0, 0}, 0, 0, T | H},            // lift: both go in the same frame
      {{false, false, false}, {0, 0}, 0, 0, 0},
  };
  for (size_t i = 0; i < steps.size(); ++i) {
    SCOPED_TRACE(i);
    Screen(steps[i].screen, {0.5f, 0.5f});
    Frame(steps[i].raw);
    EXPECT_EQ(Bits(s.buttonsState), steps[i].state);
    EXPECT_EQ(Bits(s.buttonsDown), steps[i].down);
    EXPECT_EQ(Bits(s.buttonsUp), steps[i].up);
  }
}

TEST_F(InputPhoneParser, TouchPositionSurvivesTheTriggerReleaseFrameOnly) {
  Screen({true, false, false}, {0.25f, -0.5f});
  Frame({0.2f, 0.2f});
  EXPECT_TRUE(s.GetButtonDown(B::TRIGGER));
  // The record reports the screen's own position (0.25, -0.5), not the raw touch (0.2, 0.2) that
  // was handed in.
  EXPECT_EQ(s.touchPos, Vexo::Vector2(0.25f, -0.5f));
  Screen({false, false, false}, {0.25f, -0.5f});  // lifted: the screen clears its buttons, keeps the position
  Frame({0, 0});
  EXPECT_TRUE(s.GetButtonUp(B::TRIGGER));
  EXPECT_FALSE(s.isTouching);
  // The position is kept for this one frame, so code that reacts to the release can still read
  // where the finger was.
  EXPECT_EQ(s.touchPos, Vexo::Vector2(0.25f, -0.5f));
  // The screen's state still holds (0.25, -0.5), so the zero checked next is the parser's doing
  // and not a cleared input.
  Frame({0, 0});
  EXPECT_EQ(s.touchPos.x, 0.0f);
  EXPECT_EQ(s.touchPos.y, 0.0f);
}

// Checks the opposite direction: the parser writes the raw touch and its edges into the shared
// state. No screen button is set, so publishing does not depend on one.
TEST_F(InputPhoneParser, PublishesTheRawTouchToTheScreen) {
  struct Step {
    Vexo::Vector2 raw;
    bool pressing, pressDown, pressUp;
  };
  const std::vector<Step> steps = {
      {{0.4f, 0.1f}, true, true, false},
      {{0.4f, 0.2f}, true, false, false},
      {{0, 0}, false, false, true},
      {{0, 0}, false, false, false},
  };
  for (size_t i = 0; i < steps.size(); ++i) {
    SCOPED_TRACE(i);
    // The parser runs before the lock below is taken, and that lock ends with the iteration, so it
    // is not held during the next parse.
    Frame(steps[i].raw);
    SystemInputState& S = SystemInputState::Shared();
    std::lock_guard<std::mutex> g(S.lock);
    EXPECT_EQ(S.originTouch, steps[i].raw);
    EXPECT_EQ(S.pressing, steps[i].pressing);
    EXPECT_EQ(S.pressDown, steps[i].pressDown);
    EXPECT_EQ(S.pressUp, steps[i].pressUp);
  }
}

TEST_F(InputPhoneParser, PlatformDrawnScreenMirrorsItsButtons) {
  VirtualDisplayModeState::Set(VirtualDisplayMode::AndroidNative);
  Screen({false, false, true}, {0.1f, 0.1f});
  Frame({0, 0});  // the platform side owns the buttons: no latch, no raw touch needed
  EXPECT_EQ(Bits(s.buttonsState), Bits(B::HOME));
  EXPECT_EQ(Bits(s.buttonsDown), Bits(B::HOME));
  // The screen changes from HOME to TRIGGER with no empty frame between, so a single frame must
  // carry both the up of HOME and the down of TRIGGER.
  Screen({true, false, false}, {0.1f, 0.1f});
  Frame({0, 0});
  EXPECT_EQ(Bits(s.buttonsState), Bits(B::TRIGGER));
  EXPECT_EQ(Bits(s.buttonsDown), Bits(B::TRIGGER));
  EXPECT_EQ(Bits(s.buttonsUp), Bits(B::HOME));
  // The position comes from the screen too, although the raw touch is (0, 0).
  EXPECT_EQ(s.touchPos, Vexo::Vector2(0.1f, 0.1f));
}

TEST(InputParseUtility, RegistryAndPerSlotCache) {
  using U = ControllerStateParseUtility;
  using T = ControllerStateParserType;
  // The phone and the editor share one parser class, while hands and unknown controllers have no
  // entry and give an empty type, which tests as false.
  EXPECT_EQ(U::GetDefaultControllerStateParserType(ControllerType::CONTROLLER_TYPE_KELVRAONE),
            T::Of<KelvraOneControllerStateParser>());
  EXPECT_EQ(U::GetDefaultControllerStateParserType(ControllerType::CONTROLLER_TYPE_PHONE),
            T::Of<LMPhoneControllerStateParser>());
  EXPECT_EQ(U::GetDefaultControllerStateParserType(ControllerType::CONTROLLER_TYPE_EDITOR),
            T::Of<LMPhoneControllerStateParser>());
  EXPECT_FALSE(U::GetDefaultControllerStateParserType(ControllerType::CONTROLLER_TYPE_HAND));
  EXPECT_FALSE(U::GetDefaultControllerStateParserType(ControllerType::CONTROLLER_TYPE_UNKNOWN));

  IControllerStateParser* slot0 = U::GetControllerStateParser(ControllerType::CONTROLLER_TYPE_KELVRAONE, 0);
  IControllerStateParser* slot1 = U::GetControllerStateParser(ControllerType::CONTROLLER_TYPE_KELVRAONE, 1);
  ASSERT_NE(slot0, nullptr);
  EXPECT_NE(slot0, slot1);                                                                      // one parser per slot
  EXPECT_EQ(U::GetControllerStateParser(ControllerType::CONTROLLER_TYPE_KELVRAONE, 0), slot0);  // kept
  // A dynamic_cast of null is null, so this one check covers both a missing parser and one of the
  // wrong class.
  EXPECT_NE(dynamic_cast<LMPhoneControllerStateParser*>(
                U::GetControllerStateParser(ControllerType::CONTROLLER_TYPE_PHONE, 0)),
            nullptr);  // another type: a fresh parser of that type
  // Null is the answer for a type without an entry and for a slot outside 0 and 1, so callers have
  // to check the result.
  EXPECT_EQ(U::GetControllerStateParser(ControllerType::CONTROLLER_TYPE_HAND, 0), nullptr);
  EXPECT_EQ(U::GetControllerStateParser(ControllerType::CONTROLLER_TYPE_KELVRAONE, 2), nullptr);
  EXPECT_EQ(U::GetControllerStateParser(ControllerType::CONTROLLER_TYPE_KELVRAONE, -1), nullptr);

  // A class that is not a parser creates nothing; no type creates nothing.
  EXPECT_EQ(U::CreateControllerStateParser(T::Of<ControllerState>()), nullptr);
  EXPECT_EQ(U::CreateControllerStateParser(T{}), nullptr);
  // The counterpart of the two null results above: a real parser class does give an object.
  EXPECT_NE(U::CreateControllerStateParser(T::Of<KelvraOneControllerStateParser>()), nullptr);
}

TEST(InputParseUtility, SettingNoTypeRemovesTheEntry) {
  using U = ControllerStateParseUtility;
  using T = ControllerStateParserType;
  // The registry is shared by the whole process, so the phone's entry is saved here and put back
  // at the end.
  const T phone = U::GetDefaultControllerStateParserType(ControllerType::CONTROLLER_TYPE_PHONE);
  U::SetDefaultControllerStateParserType(ControllerType::CONTROLLER_TYPE_PHONE, T{});
  EXPECT_FALSE(U::GetDefaultControllerStateParserType(ControllerType::CONTROLLER_TYPE_PHONE));
  EXPECT_EQ(U::GetControllerStateParser(ControllerType::CONTROLLER_TYPE_PHONE, 0), nullptr);
  // Hands have no parser by default; registering one is enough for a slot request to succeed.
  U::SetDefaultControllerStateParserType(ControllerType::CONTROLLER_TYPE_HAND, T::Of<KelvraOneControllerStateParser>());
  EXPECT_NE(U::GetControllerStateParser(ControllerType::CONTROLLER_TYPE_HAND, 1), nullptr);
  // The checks above are EXPECTs, which do not end the test, so this restoring runs even after a
  // failure. An ASSERT before it could leave the registry changed for later tests.
  U::SetDefaultControllerStateParserType(ControllerType::CONTROLLER_TYPE_HAND, T{});
  U::SetDefaultControllerStateParserType(ControllerType::CONTROLLER_TYPE_PHONE, phone);
  EXPECT_EQ(U::GetDefaultControllerStateParserType(ControllerType::CONTROLLER_TYPE_PHONE), phone);
  EXPECT_FALSE(U::GetDefaultControllerStateParserType(ControllerType::CONTROLLER_TYPE_HAND));
}

}  // namespace
}  // namespace LMKernal
