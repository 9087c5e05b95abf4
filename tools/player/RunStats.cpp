/*
 * Computes percentiles from a full sample or from logarithmic bins, and the difference of two
 * poses. A Distribution takes values one by one and answers at any time from its bins plus the
 * exact minimum, maximum and count.
 */
#include "RunStats.h"

#include <algorithm>
#include <cmath>

namespace Player {

double Percentile(std::vector<double> values, double p) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  // For 10 values, p 50 gives rank 5 and so index 4; p 0 gives rank 0 and so the first value.
  double rank = std::ceil(p / 100.0 * double(values.size()));
  size_t index = rank < 1 ? 0 : size_t(rank) - 1;
  return values[std::min(index, values.size() - 1)];
}

int Distribution::Bin(double value) {
  if (!(value > kLowest)) return 0;
  // Bin b ends at 0.001 * 1.01^b: a value of 1.0 gives 694.2 here, so bin 695. Values beyond the
  // top share the last bin.
  int bin = int(std::log(value / kLowest) / std::log(1.01)) + 1;
  return std::min(bin, kBins - 1);
}

void Distribution::Add(double value) {
  if (std::isnan(value)) return;
  ++m_Bins[size_t(Bin(value))];
  m_Min = m_Count ? std::min(m_Min, value) : value;
  m_Max = m_Count ? std::max(m_Max, value) : value;
  ++m_Count;
}

double Distribution::Percentile(double p) const {
  if (m_Count == 0) return 0;
  double rank = std::ceil(p / 100.0 * double(m_Count));
  uint64_t want = rank < 1 ? 1 : uint64_t(rank);
  // The ends are exact: p 99 of 50 values is rank 50, the maximum itself.
  if (want >= m_Count) return m_Max;
  if (want == 1) return m_Min;
  uint64_t seen = 0;
  for (int b = 0; b < kBins; ++b) {
    seen += m_Bins[size_t(b)];
    if (seen < want) continue;
    if (b == kBins - 1) return m_Max;
    // The middle of the bin (geometric), kept inside what was seen.
    double mid = b == 0 ? kLowest : kLowest * std::pow(1.01, b - 0.5);
    // The middle of bin 695 is 1.0028; if every sample was 1.0, the clamp gives back 1.0.
    return std::clamp(mid, m_Min, m_Max);
  }
  return m_Max;
}

PoseError ComparePoses(const LMApiMat4f& a, const LMApiMat4f& b) {
  auto rot = [](const LMApiMat4f& m, int row, int col) {
    const LMApiVector4f& c = col == 0 ? m.column0 : col == 1 ? m.column1 : m.column2;
    return double(row == 0 ? c.X : row == 1 ? c.Y : c.Z);
  };
  // Relative rotation M = Ra^T Rb; its angle from atan2(|skew|, trace - 1) stays exact for
  // the tiny angles we care about, where acos of the trace alone drowns in float noise.
  double m[3][3];
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) {
      m[r][c] = 0;
      for (int k = 0; k < 3; ++k) m[r][c] += rot(a, k, r) * rot(b, k, c);
    }
  // For an angle t the skew vector's length is 2 sin t and the trace less 1 is 2 cos t, so the
  // factor 2 cancels; 90 degrees gives atan2(2, 0).
  double vx = m[2][1] - m[1][2], vy = m[0][2] - m[2][0], vz = m[1][0] - m[0][1];
  double trace = m[0][0] + m[1][1] + m[2][2];
  double dx = double(a.column3.X) - b.column3.X;
  double dy = double(a.column3.Y) - b.column3.Y;
  double dz = double(a.column3.Z) - b.column3.Z;
  PoseError e;
  e.meters = std::sqrt(dx * dx + dy * dy + dz * dz);
  e.degrees = std::atan2(std::sqrt(vx * vx + vy * vy + vz * vz), trace - 1.0) * 180.0 / M_PI;
  return e;
}

}  // namespace Player
