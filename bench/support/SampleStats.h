#pragma once
// Figures of a run of timing samples.
#include <algorithm>
#include <cstddef>
#include <vector>

namespace BenchSupport {

// The middle sample (the upper one of an even count); 0 without samples.
inline double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// The sample at fraction `q` (0..1) of the sorted run, rounded down; 0 without samples.
inline double Percentile(std::vector<double> v, double q) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[static_cast<size_t>(q * static_cast<double>(v.size() - 1))];
}

}  // namespace BenchSupport
