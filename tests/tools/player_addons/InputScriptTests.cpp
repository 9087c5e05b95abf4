// Input scripts: what a document may say, and how its events reach the engine frame by frame.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "InputScript.h"
#include "vexo/Input.h"
#include "vexo/Player.h"
#include "vexo/Time.h"

namespace Player {
namespace {

// Each document breaks one rule, and Parse must fail with a message containing the given fragment.
// The cases that are bare arrays still get as far as the checks on single events, so the "events"
// wrapper is optional.
TEST(InputScript, RefusesBadDocumentsNamingTheEvent) {
  // Event numbers count from 0: the document whose second key is misspelt must report event 1.
  struct Case {
    const char* doc;
    const char* error;
  } cases[] = {
      {"not json", "not valid JSON"},
      {R"({"evts": []})", "expected {\"events\": [...]}"},
      {R"({"events": {}})", "\"events\" must be an array"},
      {R"([{"key": "Space"}])", "event 0: needs \"at_s\""},
      {R"([{"at_s": -1, "key": "Space"}])", "event 0: \"at_s\" must be a non-negative number"},
      {R"([{"at_s": 0, "key": "Space"}, {"at_s": 1, "key": "Spacebar"}])", "event 1: unknown key name \"Spacebar\""},
      {R"([{"at_s": 0, "key": "A", "button": "Jump"}])", "event 0: needs exactly one of"},
      {R"([{"at_s": 0}])", "event 0: needs exactly one of"},
      {R"([{"at_s": 0, "mouse_button": 3}])", "event 0: \"mouse_button\" must be 0, 1 or 2"},
      {R"([{"at_s": 0, "mouse": [1]}])", "event 0: \"mouse\" must be [x, y]"},
      {R"([{"at_s": 0, "mouse": [1, 2], "down": true}])", "event 0: \"down\" does not apply here"},
      {R"([{"at_s": 0, "key": "A", "down": 1}])", "event 0: \"down\" must be true or false"},
      {R"([{"at_s": 0, "key": "A", "hold_s": -0.1}])", "event 0: \"hold_s\" must be a non-negative number"},
      {R"([{"at_s": 0, "key": "A", "colour": 1}])", "event 0: unknown key \"colour\""},
      {R"([{"at_s": 0, "button": ""}])", "event 0: \"button\" must be a button name"},
      {R"([{"at_s": 0, "action": "fly"}])", "event 0: unknown action \"fly\" (actions: put_on, "},
      {R"([{"at_s": 0, "action": 7}])", "event 0: unknown action 7"},
      {R"([{"at_s": 0, "action": "raycast_mode", "value": "gaze"}])", "event 0: \"value\" must be an integer"},
      {R"([{"at_s": 0, "action": "raycast_mode", "value": 1.5}])", "event 0: \"value\" must be an integer"},
      {R"([{"at_s": 0, "action": "raycast_mode", "down": true}])", "event 0: \"down\" and \"hold_s\" do not apply"},
      {R"([{"at_s": 0, "key": "A", "value": 1}])", "event 0: \"value\" goes with an \"action\""},
      {R"([{"at_s": 0, "key": "A", "action": "put_on"}])", "event 0: needs exactly one of"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(InputScript::Parse(c.doc, error)) << c.doc;
    EXPECT_NE(error.find(c.error), std::string::npos) << c.doc << " -> " << error;
  }
  std::string error;
  // Load reports an unreadable file through the same error string, with the path in it.
  EXPECT_FALSE(InputScript::Load("/no/such/input.json", error));
  EXPECT_NE(error.find("cannot read the input script /no/such/input.json"), std::string::npos);
}

// Runs a script against the engine on a fixed 0.1 s step, so the frame of each event can be worked
// out by hand. The player's state outlives a test, hence the Reset before and after.
class InputScriptFrames : public testing::Test {
 protected:
  void SetUp() override {
    Vexo::Player::Reset();
    Vexo::Time::SetFixedStep(0.1f);
  }
  void TearDown() override { Vexo::Player::Reset(); }
  // One frame, the script fed first as the player does at the frame's start.
  void Frame(InputScript& s) {
    // Feeding comes ahead of Step so that input queries made after this call see the events in the
    // same frame.
    s.FeedDue(Vexo::Time::unscaledTimeAsDouble());
    Vexo::Player::Step();
  }
};

TEST_F(InputScriptFrames, TapsAndClicksLastAFrameEvenWhenShorterThanOne) {
  std::string error;
  auto script = InputScript::Parse(R"({"events": [
      {"at_s": 0.25, "key": "A"},
      {"at_s": 0.45, "click": [120, 80]},
      {"at_s": 0.65, "button": "Jump", "down": true},
      {"at_s": 0.85, "button": "Jump", "down": false},
      {"at_s": 0.85, "mouse_button": 1, "hold_s": 0.25}]})",
                                   error);
  ASSERT_TRUE(script) << error;
  // A press and its release count separately: tap 2, click 3 with its mouse move, Jump 2, held
  // mouse button 2, which makes 9.
  EXPECT_EQ(script->EventCount(), 9u);
  // Input as it stood after one frame. spaceDown and spaceUp hold the key A, the mouse fields
  // button 0 and the right fields button 1.
  struct Seen {
    bool spaceDown, spaceUp, mouseDown, mouseUp, jumpDown, jumpHeld, rightDown, rightHeld;
    float mouseX;
  };
  std::vector<Seen> seen;
  // Frames 0 to 12 reach 1.2 s, past the last release at 0.85 + 0.25 = 1.1, so the whole script
  // can be fed.
  for (int i = 0; i < 13; ++i) {
    Frame(*script);
    seen.push_back({Vexo::Input::GetKeyDown(Vexo::KeyCode::A), Vexo::Input::GetKeyUp(Vexo::KeyCode::A),
                    Vexo::Input::GetMouseButtonDown(0), Vexo::Input::GetMouseButtonUp(0),
                    Vexo::Input::GetButtonDown("Jump"), Vexo::Input::GetButton("Jump"),
                    Vexo::Input::GetMouseButtonDown(1), Vexo::Input::GetMouseButton(1),
                    Vexo::Input::mousePosition().x});
  }
  // Frame k runs at 0.1 k. The tap of A (0.25, up at 0.30) comes down in frame 3, up in frame 4.
  EXPECT_TRUE(seen[3].spaceDown);
  // Press and release are both due by 0.3 s, yet the release has to wait for frame 4; fed
  // together, the tap would not last a frame.
  EXPECT_TRUE(seen[4].spaceUp);
  // The click (0.45, up at 0.50): mouse moved and pressed in frame 5, released in frame 6.
  EXPECT_TRUE(seen[5].mouseDown);
  EXPECT_EQ(seen[5].mouseX, 120.0f);
  EXPECT_TRUE(seen[6].mouseUp);
  EXPECT_TRUE(seen[7].jumpDown);  // "Jump" held from 0.65 to 0.85
  EXPECT_TRUE(seen[8].jumpHeld);
  EXPECT_FALSE(seen[9].jumpHeld);
  // Jump's release and this press share the time 0.85, and both must land in frame 9.
  EXPECT_TRUE(seen[9].rightDown);  // the right button from 0.85 to 1.1
  EXPECT_TRUE(seen[10].rightHeld);
  EXPECT_FALSE(seen[11].rightHeld);
  int downs = 0;
  // Four presses, each seen as a down edge in one frame only; a repeated edge would push the sum
  // above 4.
  for (const Seen& s : seen) downs += s.spaceDown + s.mouseDown + s.jumpDown + s.rightDown;
  EXPECT_EQ(downs, 4);
  EXPECT_EQ(script->FedCount(), script->EventCount());
}

}  // namespace
}  // namespace Player
