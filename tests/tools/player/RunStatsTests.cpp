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

TEST(PlayerRunStats, DistributionPercentilesStayWithinHalfAPercentOfTheExactOnes) {
  // Frame times in ms and SDK times in us span several decades; the fixed bins must follow.
  std::vector<double> values;
  Player::Distribution d;
  uint64_t x = 12345;
  for (int i = 0; i < 20000; ++i) {
    x = x * 6364136223846793005ull + 1442695040888963407ull;
    double v = std::exp(double(x >> 11) / double(1ull << 53) * 16.0 - 4.0);  // 0.018 to 160000
    values.push_back(v);
    d.Add(v);
  }
  EXPECT_EQ(d.Count(), values.size());
  for (double p : {1.0, 50.0, 90.0, 99.0}) {
    double exact = Player::Percentile(values, p);
    EXPECT_NEAR(d.Percentile(p), exact, exact * 0.005) << p;
  }
  EXPECT_EQ(d.Max(), Player::Percentile(values, 100));
  EXPECT_EQ(d.Percentile(100), d.Max());
}

TEST(PlayerRunStats, DistributionEdges) {
  Player::Distribution d;
  EXPECT_EQ(d.Percentile(50), 0);
  EXPECT_EQ(d.Max(), 0);
  d.Add(0);  // below the lowest bin
  d.Add(3.5);
  EXPECT_EQ(d.Percentile(50), 0);
  EXPECT_EQ(d.Percentile(100), 3.5);
  d.Add(1e12);  // above the highest bin: the maximum is still exact
  EXPECT_EQ(d.Max(), 1e12);
  EXPECT_EQ(d.Percentile(100), 1e12);
}
