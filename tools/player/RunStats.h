#pragma once
// Figures the player collects while it runs, for its summary.
#include <array>
#include <cstdint>
#include <vector>

#include "lm_api.h"

namespace Player {

// Percentile of an unsorted sample (nearest rank); 0 for an empty sample.
double Percentile(std::vector<double> values, double p);

// Percentiles of a series of any length in fixed memory: values fall into bins 1 % wide from
// 0.001 to 1e9 (of whatever unit), so a percentile is the nearest-rank value to within 0.5 %;
// the maximum is exact. A run of days costs the same memory as a run of seconds.
class Distribution {
 public:
  void Add(double value);
  uint64_t Count() const { return m_Count; }
  double Percentile(double p) const;  // 0 when empty
  double Max() const { return m_Count ? m_Max : 0; }

 private:
  static constexpr double kLowest = 1e-3;
  static constexpr int kBins = 2780;  // log(1e12) / log(1.01), and one more
  static int Bin(double value);
  std::array<uint64_t, kBins> m_Bins{};
  uint64_t m_Count = 0;
  double m_Min = 0, m_Max = 0;
};

struct PoseError {
  double meters = 0;
  double degrees = 0;
};

// Distance and rotation angle between two native poses (rigid column-major matrices).
PoseError ComparePoses(const LMApiMat4f& a, const LMApiMat4f& b);

}  // namespace Player
