#include "RunStats.h"

#include <algorithm>
#include <cmath>

namespace Player {

double Percentile(std::vector<double> values, double p) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  double rank = std::ceil(p / 100.0 * double(values.size()));
  size_t index = rank < 1 ? 0 : size_t(rank) - 1;
  return values[std::min(index, values.size() - 1)];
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
