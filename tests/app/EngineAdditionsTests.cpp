// The animation curve against hand-worked Hermite values, and the seedable random source.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <vector>

#include "vexo/AnimationCurve.h"
#include "vexo/Random.h"

using namespace Vexo;

TEST(AnimationCurve, EvaluatesKeysSegmentsAndEnds) {
  EXPECT_EQ(AnimationCurve().Evaluate(0.3f), 0.0f);
  AnimationCurve line = AnimationCurve::Linear(0, 0, 2, 4);
  EXPECT_FLOAT_EQ(line.Evaluate(0.5f), 1.0f);
  EXPECT_FLOAT_EQ(line.Evaluate(1.5f), 3.0f);
  EXPECT_FLOAT_EQ(line.Evaluate(-1), 0.0f);  // held before the first key
  EXPECT_FLOAT_EQ(line.Evaluate(5), 4.0f);   // and after the last
  // Flat tangents: the smoothstep 3u^2 - 2u^3.
  AnimationCurve ease = AnimationCurve::EaseInOut(0, 0, 1, 1);
  EXPECT_FLOAT_EQ(ease.Evaluate(0.25f), 0.15625f);
  EXPECT_FLOAT_EQ(ease.Evaluate(0.5f), 0.5f);
  // Three keys, slopes scaled by segment length: at u = 0.5 of [1, 3] with out 1 and in -1,
  // h00 0.5 * 2 + h10 0.125 * 2 * 1 + h01 0.5 * 0 + h11 -0.125 * 2 * -1 = 1.5.
  AnimationCurve c({Keyframe(0, 0, 0, 2), Keyframe(1, 2, 1, 1), Keyframe(3, 0, -1, 0)});
  EXPECT_FLOAT_EQ(c.Evaluate(1), 2.0f);
  EXPECT_FLOAT_EQ(c.Evaluate(2), 1.5f);
  EXPECT_TRUE(std::isnan(c.Evaluate(std::numeric_limits<float>::quiet_NaN())));
}

TEST(AnimationCurve, KeysStaySortedAndDistinct) {
  AnimationCurve c;
  EXPECT_EQ(c.AddKey(1, 10), 0);
  EXPECT_EQ(c.AddKey(0, 5), 0);
  EXPECT_EQ(c.AddKey(1, 7), -1);  // time taken
  EXPECT_EQ(c.AddKey(std::numeric_limits<float>::infinity(), 1), -1);
  ASSERT_EQ(c.length(), 2);
  EXPECT_EQ(c.keys()[0].time, 0);
  EXPECT_EQ(c.keys()[1].value, 10);
  EXPECT_FLOAT_EQ(AnimationCurve::Constant(0, 1, 3).Evaluate(0.4f), 3.0f);
}

TEST(Random, SameSeedSameSequenceAndRangesHold) {
  auto draw = [] {
    std::vector<int> v;
    for (int i = 0; i < 50; ++i) v.push_back(Random::Range(1, 4));
    return v;
  };
  Random::InitState(42);
  std::vector<int> a = draw();
  Random::InitState(42);
  EXPECT_EQ(draw(), a);
  EXPECT_EQ(std::set<int>(a.begin(), a.end()), (std::set<int>{1, 2, 3}));  // max excluded, all reached
  EXPECT_EQ(Random::Range(5, 5), 5);
  EXPECT_EQ(Random::Range(5, 2), 5);
  for (int i = 0; i < 200; ++i) {
    float f = Random::Range(2.0f, -1.0f);
    EXPECT_GE(f, -1.0f);
    EXPECT_LE(f, 2.0f);
    float v = Random::value();
    EXPECT_GE(v, 0.0f);
    EXPECT_LE(v, 1.0f);
  }
}
