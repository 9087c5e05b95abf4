// The session file's reader: what the recorder writes reads back the same, and a damaged or
// hostile file is refused with the line and what is wrong.
#include <gtest/gtest.h>

#include "SessionFile.h"

namespace {

using Player::ParseSession;
using Player::Session;
using Player::WindowInput;

// The refusal cases lean on these numbers: with 100 frames the valid ones are 0 to 99, so frame
// 100 is refused, and in a window 1280 wide the mouse x ends at 1279, so 1280 is refused.
const std::string kHeader =
    R"({"lmsdk_session": 1, "scene": "HelloMR", "window": [1280, 360], "step_s": 0.02, "frames": 100})";

// Sends a session through FormatSession and ParseSession and compares the result with the
// original, so a change to either side alone shows up here. It uses one input of each of five
// types, so a field lost for one type fails the comparison of that frame's inputs.
TEST(SessionFile, WhatIsWrittenReadsBack) {
  Session s;
  s.scene = "Input-Interaction";
  s.width = 640;
  s.height = 200;
  s.stepSeconds = 0.0166667;
  s.frames = 50;
  s.params["deny"] = "CAMERA";
  s.sim = {{"device", {{"refresh_hz", 60}}}};
  s.compare.maxDiffering = 0.01;
  auto input = [](WindowInput::Type type) {
    WindowInput in;
    in.type = type;
    return in;
  };
  WindowInput key = input(WindowInput::Type::Key), move = input(WindowInput::Type::MouseMove),
              button = input(WindowInput::Type::MouseButton), scroll = input(WindowInput::Type::Scroll),
              action = input(WindowInput::Type::Action);
  key.key = Vexo::KeyCode::J;
  key.down = true;
  // The last column of the 640 wide window, the largest x that still counts as inside.
  move.x = 639;
  button.button = 1;
  scroll.scroll = -1;
  action.action = "lose_tracking";
  action.value = 3;
  // Frames 0 and 49 are the first and last of the 50, so both ends of the range must be accepted.
  // The two inputs also check that order within a frame survives, since vectors compare element by
  // element.
  s.byFrame[0].inputs = {move, key};
  // This frame has a step of its own beside the session's 0.0166667, and three inputs as well. A
  // line holding two inputs is refused, so the reader has to gather several lines into one frame.
  s.byFrame[7].stepSeconds = 0.03;
  s.byFrame[7].inputs = {button, scroll, action};
  s.byFrame[49].snapshots = {"snap-001.png"};
  std::string error;
  auto back = ParseSession(Player::FormatSession(s), error);
  ASSERT_TRUE(back) << error;
  EXPECT_EQ(back->scene, s.scene);
  EXPECT_EQ(back->width, 640);
  EXPECT_EQ(back->frames, 50);
  EXPECT_EQ(back->params, s.params);
  EXPECT_EQ(back->sim, s.sim);
  EXPECT_DOUBLE_EQ(back->compare.maxDiffering, 0.01);
  // Only frames with something in them get an entry, here 0, 7 and 49. The count comes before the
  // lookups below because operator[] would add an empty entry for a frame that is absent.
  ASSERT_EQ(back->byFrame.size(), 3u);
  EXPECT_EQ(back->byFrame[0].inputs, s.byFrame[0].inputs);
  EXPECT_EQ(back->byFrame[7].inputs, s.byFrame[7].inputs);
  EXPECT_EQ(back->byFrame[7].stepSeconds, 0.03);
  EXPECT_EQ(back->byFrame[49].snapshots, s.byFrame[49].snapshots);
}

TEST(SessionFile, CommentsAndBlankLinesAreSkipped) {
  std::string error;
  // The header is the third line here, so "first line" means the first that is neither blank nor a
  // comment. It ends in CRLF and the others in LF, and both endings must be read.
  auto s = ParseSession(
      "# made by hand\n\n" + kHeader + "\r\n# a key\n{\"frame\": 3, \"key\": \"Space\", \"down\": true}\n", error);
  ASSERT_TRUE(s) << error;
  // at() throws for an absent frame instead of adding it, and the asserted size keeps the index
  // below in range.
  ASSERT_EQ(s->byFrame.at(3).inputs.size(), 1u);
  EXPECT_EQ(s->byFrame.at(3).inputs[0].key, Vexo::KeyCode::Space);
}

// One damaged file. The name becomes part of the test's name, so it must be unique and hold only
// letters, digits or underscores.
struct Bad {
  const char* name;
  std::string text;
  const char* error;  // expected in the message
};

class SessionFileRefuses : public ::testing::TestWithParam<Bad> {};

TEST_P(SessionFileRefuses, WithTheLineAndWhatIsWrong) {
  std::string error;
  EXPECT_FALSE(ParseSession(GetParam().text, error));
  EXPECT_NE(error.find(GetParam().error), std::string::npos) << error;
}

// Must stay below kHeader: globals in one file are initialised in order, and this one copies the
// other's text.
const std::string H = kHeader + "\n";
// Each text is meant to break one rule, so that the expected message is the one that comes up.
// TwoSteps repeats frame 1 and is refused for the second step, not for the order: equal frame
// numbers may follow each other, smaller ones may not. SnapshotTwice uses frames 1 and 2, as a
// name must be unique in the whole session.
INSTANTIATE_TEST_SUITE_P(
    Cases, SessionFileRefuses,
    ::testing::Values(
        Bad{"Empty", "", "empty: no header line"}, Bad{"NotJson", "{\"lmsdk_session\": 1,\n", "line 1: not a JSON"},
        Bad{"NoHeader", "{\"frame\": 0, \"key\": \"J\", \"down\": true}\n",
            "line 1: the first line must be the header"},
        Bad{"Version", R"({"lmsdk_session": 2, "scene": "A", "window": [2, 2], "step_s": 1, "frames": 1})",
            "line 1: \"lmsdk_session\" must be 1"},
        Bad{"HugeWindow", R"({"lmsdk_session": 1, "scene": "A", "window": [99999, 2], "step_s": 1, "frames": 1})",
            "line 1: \"window\""},
        Bad{"ZeroStep", R"({"lmsdk_session": 1, "scene": "A", "window": [2, 2], "step_s": 0, "frames": 1})",
            "line 1: \"step_s\""},
        Bad{"TooManyFrames", R"({"lmsdk_session": 1, "scene": "A", "window": [2, 2], "step_s": 1, "frames": 1e30})",
            "\"frames\""},
        Bad{"UnknownHeaderKey",
            R"({"lmsdk_session": 1, "scene": "A", "window": [2, 2], "step_s": 1, "frames": 1, "x": 1})",
            "unknown header key \"x\""},
        Bad{"BadCompare",
            R"({"lmsdk_session": 1, "scene": "A", "window": [2, 2], "step_s": 1, "frames": 1, "compare": {"min_psnr_db": -1}})",
            "\"min_psnr_db\""},
        Bad{"SecondHeader", H + H, "line 2: a second header"},
        Bad{"FrameBeyond", H + "{\"frame\": 100, \"key\": \"J\", \"down\": true}", "line 2: \"frame\" must be"},
        Bad{"NegativeFrame", H + "{\"frame\": -1, \"key\": \"J\", \"down\": true}", "line 2: \"frame\""},
        Bad{"BackInTime", H + "{\"frame\": 5, \"scroll\": 1}\n{\"frame\": 4, \"scroll\": 1}",
            "line 3: frame 4 comes after frame 5"},
        Bad{"UnknownKey", H + "{\"frame\": 1, \"key\": \"Hyper\", \"down\": true}", "line 2: unknown key name"},
        Bad{"KeyWithoutDown", H + "{\"frame\": 1, \"key\": \"J\"}", "line 2: \"down\" must be true or false"},
        Bad{"TwoThings", H + "{\"frame\": 1, \"key\": \"J\", \"scroll\": 1, \"down\": true}", "one thing a line"},
        Bad{"Nothing", H + "{\"frame\": 1}", "line 2: needs one of"},
        Bad{"StrayKey", H + "{\"frame\": 1, \"scroll\": 1, \"down\": true}", "unknown key \"down\""},
        Bad{"MouseOutside", H + "{\"frame\": 1, \"mouse\": [1280, 0]}", "inside the 1280x360 window"},
        Bad{"MouseButton3", H + "{\"frame\": 1, \"mouse_button\": 3, \"down\": true}", "0, 1 or 2"},
        Bad{"ScrollZero", H + "{\"frame\": 1, \"scroll\": 0}", "1 or -1"},
        Bad{"UnknownAction", H + "{\"frame\": 1, \"action\": \"explode\"}", "unknown action"},
        Bad{"TwoSteps", H + "{\"frame\": 1, \"step_s\": 0.1}\n{\"frame\": 1, \"step_s\": 0.2}", "line 3: a second"},
        Bad{"PathInSnapshot", H + "{\"frame\": 1, \"snapshot\": \"../../etc/x.png\"}", "plain file name"},
        Bad{"HiddenSnapshot", H + "{\"frame\": 1, \"snapshot\": \".x.png\"}", "plain file name"},
        Bad{"SnapshotTwice", H + "{\"frame\": 1, \"snapshot\": \"a.png\"}\n{\"frame\": 2, \"snapshot\": \"a.png\"}",
            "line 3: snapshot a.png is named twice"},
        Bad{"NotAnObject", H + "[1, 2]", "line 2: must be a JSON object"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
