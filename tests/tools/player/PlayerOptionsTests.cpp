/*
 * Feeds argument lists to ParsePlayerOptions and checks both ways it can end: a filled result, or
 * an empty one with the reason written to the caller's error string. Accepted lists are checked
 * for defaults, range ends and repeated parameters. Refused lists are checked for a message that
 * names the problem.
 */
#include <gtest/gtest.h>

#include "PlayerOptions.h"

using Player::ParsePlayerOptions;

TEST(PlayerOptions, DefaultsPutOutputsUnderTheOutputFolder) {
  std::string error;
  auto o = ParsePlayerOptions({"--out", "runs/a", "--frames", "10", "--fixed-dt", "0.02"}, error);
  // Stops the test on a refusal, so the empty result is not dereferenced below.
  ASSERT_TRUE(o) << error;
  EXPECT_EQ(o->scene, "Session");
  EXPECT_EQ(*o->frames, 10);
  EXPECT_DOUBLE_EQ(*o->fixedDt, 0.02);
  EXPECT_EQ(o->summaryPath, "runs/a/summary.json");
  EXPECT_EQ(o->displayPng, "runs/a/display.png");
  EXPECT_DOUBLE_EQ(o->confirmAfter, 1.0);
}

TEST(PlayerOptions, BadArgumentsAreNamed) {
  struct Case {
    std::vector<std::string> args;
    std::string mentions;
  };
  // With a fixed step, the frame limit follows from 86400 simulated seconds: 86400 / 0.5 gives
  // 172800, so 172801 is refused. The space ending those range texts stops a longer number, such
  // as 1728000, from matching.
  const Case cases[] = {
      {{"--frames"}, "missing value after --frames"},
      {{"--frames", "ten"}, "'ten'"},
      {{"--frames", "0"}, "positive whole number"},
      {{"--seconds", "-1"}, "--seconds"},
      {{"--fixed-dt", "nan"}, "--fixed-dt"},
      {{"--confirm-after", "x"}, "--confirm-after"},
      {{"--log-level", "Loud"}, "'Loud'"},
      {{"--frames", "5", "--seconds", "2"}, "cannot be used together"},
      {{"--bogus"}, "unknown argument '--bogus'"},
      {{"--param", "format"}, "KEY=VALUE"},
      {{"--param", "=RGB_888"}, "KEY=VALUE"},
      // Numbers outside sensible ranges are refused with the range, not rounded or overflowed.
      {{"--fixed-dt", "1e-300"}, "from 0.000001 to 10"},
      {{"--fixed-dt", "1e300"}, "from 0.000001 to 10"},
      {{"--fixed-dt", "11"}, "from 0.000001 to 10"},
      {{"--seconds", "1e300"}, "at most 86400"},
      {{"--seconds", "0"}, "above 0"},
      {{"--confirm-after", "1e9"}, "from 0 to 86400"},
      {{"--frames", "9223372036854775807"}, "from 1 to 86400000 "},
      {{"--frames", "99999999999999999999"}, "positive whole number"},
      {{"--fixed-dt", "0.0166667", "--frames", "5183990"}, "from 1 to 5183989 "},
      {{"--fixed-dt", "0.5", "--frames", "172801"}, "from 1 to 172800 "},
  };
  for (const Case& c : cases) {
    // Fresh for each case, so an earlier message cannot satisfy a later search.
    std::string error;
    EXPECT_FALSE(ParsePlayerOptions(c.args, error)) << c.args[0];
    EXPECT_NE(error.find(c.mentions), std::string::npos) << "error was: " << error;
  }
}

TEST(PlayerOptions, RangeEndsAreTaken) {
  std::string error;
  EXPECT_TRUE(ParsePlayerOptions({"--fixed-dt", "0.000001", "--frames", "1"}, error)) << error;
  // Exactly at the limit: 8640 frames of 10 s make 86400 s.
  EXPECT_TRUE(ParsePlayerOptions({"--fixed-dt", "10", "--frames", "8640"}, error)) << error;
  EXPECT_TRUE(ParsePlayerOptions({"--seconds", "86400", "--confirm-after", "0"}, error)) << error;
  EXPECT_TRUE(ParsePlayerOptions({"--frames", "86400000"}, error)) << error;
}

TEST(PlayerOptions, ParamsAreRepeatableAndTheLastValueOfAKeyWins) {
  std::string error;
  auto o = ParsePlayerOptions({"--param", "format=YUV_420_888", "--param", "url=rtmp://h/a?x=1", "--param",
                               "format=RGB_888", "--param", "empty="},
                              error);
  ASSERT_TRUE(o) << error;
  // Only the first '=' splits key from value, so the url keeps its "x=1". An empty value still
  // makes an entry, unlike an empty key.
  const std::map<std::string, std::string> expected = {{"format", "RGB_888"}, {"url", "rtmp://h/a?x=1"}, {"empty", ""}};
  EXPECT_EQ(o->params, expected);
}
