#include <gtest/gtest.h>

#include <cmath>

#include "RunStats.h"

namespace {

// Rotation about y by `deg`, translated by (x, 0, 0), as a native column-major matrix.
LMApiMat4f RotY(double deg, float x = 0) {
  float c = float(std::cos(deg * M_PI / 180)), s = float(std::sin(deg * M_PI / 180));
  LMApiMat4f m{};
  m.column0 = {c, 0, -s, 0};
  m.column1 = {0, 1, 0, 0};
  m.column2 = {s, 0, c, 0};
  m.column3 = {x, 0, 0, 1};
  return m;
}

}  // namespace

TEST(PlayerRunStats, PercentileIsNearestRank) {
  EXPECT_EQ(Player::Percentile({}, 50), 0);
  EXPECT_EQ(Player::Percentile({5, 1, 4, 2, 3}, 50), 3);
  EXPECT_EQ(Player::Percentile({5, 1, 4, 2, 3}, 100), 5);
  EXPECT_EQ(Player::Percentile({5, 1, 4, 2, 3}, 0), 1);
}

TEST(PlayerRunStats, PoseErrorMeasuresTinyAnglesExactly) {
  // 0.005 degree is below what acos of the trace can resolve in float; the error must see it.
  auto e = Player::ComparePoses(RotY(30), RotY(30.005, 0.0001f));
  EXPECT_NEAR(e.degrees, 0.005, 0.0005);
  EXPECT_NEAR(e.meters, 0.0001, 1e-6);
  auto big = Player::ComparePoses(RotY(0), RotY(90));
  EXPECT_NEAR(big.degrees, 90, 1e-4);
}
