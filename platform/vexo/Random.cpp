/*
 * Draws its numbers from one Mersenne Twister shared by the process and seeded from random_device
 * on first use. Each draw advances the same sequence, so an added call shifts the results of later
 * ones.
 */
#include "vexo/Random.h"

#include <random>

namespace Vexo {
namespace {

std::mt19937& Engine() {
  static std::mt19937 engine{std::random_device{}()};
  return engine;
}

}  // namespace

void Random::InitState(uint32_t seed) { Engine().seed(seed); }

float Random::value() {
  // A whole 32-bit draw over its maximum reaches both ends.
  return float(double(Engine()()) / double(std::mt19937::max()));
}

float Random::Range(float minInclusive, float maxInclusive) {
  if (minInclusive > maxInclusive) std::swap(minInclusive, maxInclusive);
  return minInclusive + (maxInclusive - minInclusive) * value();
}

int Random::Range(int minInclusive, int maxExclusive) {
  // uniform_int_distribution needs its lower bound to be no more than its upper; an empty range
  // also draws nothing.
  if (maxExclusive <= minInclusive) return minInclusive;
  return std::uniform_int_distribution<int>(minInclusive, maxExclusive - 1)(Engine());
}

}  // namespace Vexo
