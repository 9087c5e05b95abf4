#pragma once
// The engine's one random source: seedable, so fixed-step runs repeat exactly. Main thread only.
#include <cstdint>

namespace Vexo {

class Random {
 public:
  // Restarts the sequence; the same seed gives the same numbers.
  static void InitState(uint32_t seed);
  // In [0, 1], both ends included.
  static float value();
  // Floats: in [minInclusive, maxInclusive] (the bounds may come in either order).
  static float Range(float minInclusive, float maxInclusive);
  // Integers: in [minInclusive, maxExclusive); min itself when the range is empty.
  static int Range(int minInclusive, int maxExclusive);
};

}  // namespace Vexo
