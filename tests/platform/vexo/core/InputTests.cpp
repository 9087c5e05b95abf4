/*
 * Feeds keys, mouse, touches and named buttons by hand and checks the frame in which they show.
 * Fed events wait for the next Player::Step, so checks follow a step. A press or release then
 * counts as down or up for that one frame, while the held state lasts until the release.
 */
#include "EngineFixture.h"
#include "vexo/Debug.h"
#include "vexo/Input.h"

using namespace Vexo;

namespace {

class VexoCoreInput : public VexoTest::EngineTest {};

TEST_F(VexoCoreInput, DownAndUpLastOneFrame) {
  Input::FeedKey(KeyCode::Space, true);
  Input::FeedMouseButton(0, true);
  Input::FeedMousePosition({100, 50});
  EXPECT_FALSE(Input::GetKey(KeyCode::Space));  // not before the next frame
  Player::Step();
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::Space));
  // One key press also drives the named button bound to it, with the same one-frame rule.
  EXPECT_TRUE(Input::GetButtonDown("Jump"));
  EXPECT_TRUE(Input::GetButtonDown("Fire1"));  // mouse 0
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_EQ(Input::mousePosition(), Vector3(100, 50, 0));
  Player::Step();
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::Space));
  EXPECT_TRUE(Input::GetKey(KeyCode::Space));
  EXPECT_TRUE(Input::GetButton("Jump"));
  Input::FeedKey(KeyCode::Space, false);
  Player::Step();
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::Space));
  EXPECT_TRUE(Input::GetButtonUp("Jump"));
  EXPECT_FALSE(Input::GetKey(KeyCode::Space));
  Player::Step();
  EXPECT_FALSE(Input::GetKeyUp(KeyCode::Space));
}

TEST_F(VexoCoreInput, ScriptedTouchesAndButtons) {
  InputEvent press;
  press.type = InputEvent::Type::Button;
  press.name = "Submit";
  press.down = true;
  // Frames count from 0, so this takes effect in the third step.
  Input::ScheduleAt(2, press);
  Input::FeedTouch(3, TouchPhase::Began, {10, 10});
  Player::Step();  // frame 0
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
  // GetTouch takes an index into the current touches, not the finger's id.
  EXPECT_EQ(Input::GetTouch(0).fingerId, 3);
  Input::FeedTouch(3, TouchPhase::Moved, {15, 10});
  Player::Step();  // frame 1
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
  // From (10, 10) to (15, 10).
  EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vector2(5, 0));
  EXPECT_FALSE(Input::GetButton("Submit"));
  Input::FeedTouch(3, TouchPhase::Ended, {15, 10});
  Player::Step();  // frame 2
  EXPECT_TRUE(Input::GetButtonDown("Submit"));
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  Player::Step();  // frame 3
  // An ended touch stays for the frame it ended in and is gone in the next.
  EXPECT_EQ(Input::touchCount(), 0);
  EXPECT_TRUE(Input::GetButton("Submit"));
  LogCapture log;
  // An index out of range logs an error and gives a touch with finger id 0.
  EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
  EXPECT_TRUE(log.Contains(LogType::Error, "GetTouch(0)"));
}

}  // namespace
