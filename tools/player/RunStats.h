#pragma once
// Figures the player collects while it runs, for its summary.
#include <cstdint>
#include <vector>

#include "lm_api.h"

namespace Player {

// Percentile of an unsorted sample (nearest rank); 0 for an empty sample.
double Percentile(std::vector<double> values, double p);

struct PoseError {
  double meters = 0;
  double degrees = 0;
};

// Distance and rotation angle between two native poses (rigid column-major matrices).
PoseError ComparePoses(const LMApiMat4f& a, const LMApiMat4f& b);

}  // namespace Player
