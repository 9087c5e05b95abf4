/*
 * Stateless float and int helpers for interpolation, wrapping, angles and rounding. The angle
 * functions build on DeltaAngle, which builds on Repeat, so a change to Repeat's range reaches all
 * of them. Angles for these are in degrees, while the trigonometric wrappers take or return
 * radians as the standard library does.
 */
#pragma once
// Scalar helpers of the engine's math, in float like the rest of the value types.
#include <algorithm>
#include <cmath>
#include <limits>

namespace Vexo {

struct Mathf {
  static constexpr float PI = 3.14159265358979323846f;
  static constexpr float Deg2Rad = PI / 180.0f;
  static constexpr float Rad2Deg = 180.0f / PI;
  // The smallest positive float, far too small to serve as a general comparison tolerance; use
  // Approximately for that.
  static constexpr float Epsilon = 1.401298e-45f;
  static constexpr float Infinity = std::numeric_limits<float>::infinity();
  static constexpr float NegativeInfinity = -std::numeric_limits<float>::infinity();

  static float Abs(float v) { return std::fabs(v); }
  static float Min(float a, float b) { return a < b ? a : b; }
  static float Max(float a, float b) { return a > b ? a : b; }
  static int Min(int a, int b) { return a < b ? a : b; }
  static int Max(int a, int b) { return a > b ? a : b; }
  static float Sqrt(float v) { return std::sqrt(v); }
  static float Sin(float v) { return std::sin(v); }
  static float Cos(float v) { return std::cos(v); }
  static float Tan(float v) { return std::tan(v); }
  static float Asin(float v) { return std::asin(v); }
  static float Acos(float v) { return std::acos(v); }
  static float Atan(float v) { return std::atan(v); }
  static float Atan2(float y, float x) { return std::atan2(y, x); }
  static float Pow(float a, float b) { return std::pow(a, b); }
  static float Exp(float v) { return std::exp(v); }
  static float Log(float v) { return std::log(v); }
  static float Floor(float v) { return std::floor(v); }
  static float Ceil(float v) { return std::ceil(v); }
  // Under the default rounding mode 0.5 gives 0, while 1.5 and 2.5 both give 2.
  static float Round(float v) { return std::nearbyint(v); }  // halves to even, as the engine does
  // Floors before converting because a plain cast cuts toward zero: -1.5 gives -2, not -1.
  static int FloorToInt(float v) { return int(std::floor(v)); }
  static int CeilToInt(float v) { return int(std::ceil(v)); }
  static int RoundToInt(float v) { return int(std::nearbyint(v)); }
  // Sign of 0 is 1, as the engine has it.
  static float Sign(float v) { return v >= 0.0f ? 1.0f : -1.0f; }

  // NaN fails both comparisons and is returned unchanged.
  static float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
  static int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
  static float Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }
  static float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
  static float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
  // Also works for a descending range: (20, 10, 15) gives 0.5. Equal ends give 0 instead of
  // dividing by zero.
  static float InverseLerp(float a, float b, float v) { return a != b ? Clamp01((v - a) / (b - a)) : 0.0f; }
  static bool Approximately(float a, float b) {
    // The tolerance grows with the larger magnitude, so 1000 and 1000.0005 match but 0 and 1e-6 do
    // not. The Epsilon term keeps it above zero, without which 0 would not match 0 under the
    // strict comparison.
    return std::fabs(b - a) < Max(1e-6f * Max(std::fabs(a), std::fabs(b)), Epsilon * 8.0f);
  }
  static float MoveTowards(float current, float target, float maxDelta) {
    // Returning the target itself prevents overshoot: from 8 toward 10 with a step of 3 gives
    // exactly 10.
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + Sign(target - current) * maxDelta;
  }
  // Using floor keeps negative input in range: Repeat(-1, 3) is -1 + 3 = 2. The clamp catches
  // rounding just outside the range.
  static float Repeat(float t, float length) { return Clamp(t - std::floor(t / length) * length, 0.0f, length); }
  static float PingPong(float t, float length) {
    // One full cycle is up and back, hence twice the length: PingPong(4, 3) gives 3 - |4 - 3| = 2.
    t = Repeat(t, length * 2.0f);
    return length - std::fabs(t - length);
  }
  // Shortest difference between two angles in degrees, in [-180, 180].
  static float DeltaAngle(float current, float target) {
    // From 350 to 10 the raw -340 wraps to 20; from 10 to 350 the 340 becomes -20 below.
    float d = Repeat(target - current, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    return d;
  }
  static float LerpAngle(float a, float b, float t) { return a + DeltaAngle(a, b) * Clamp01(t); }
  static float MoveTowardsAngle(float current, float target, float maxDelta) {
    float d = DeltaAngle(current, target);
    if (-maxDelta < d && d < maxDelta) return target;
    // The goal is current + d, not target, so the step takes the short way round. The result is
    // not wrapped: from 350 toward 30 with a step of 15 it is 365.
    return MoveTowards(current, current + d, maxDelta);
  }
  static float SmoothStep(float from, float to, float t) {
    t = Clamp01(t);
    // The cubic 3t² - 2t³ is flat at both ends: t = 0.25 becomes 0.15625.
    t = -2.0f * t * t * t + 3.0f * t * t;
    return to * t + from * (1.0f - t);
  }
  // v & (v - 1) clears the lowest set bit: 8 & 7 is 0, but 6 & 5 is 4. The sign test excludes 0,
  // which would otherwise pass.
  static bool IsPowerOfTwo(int v) { return v > 0 && (v & (v - 1)) == 0; }
  static int NextPowerOfTwo(int v) {
    // Powers of two map to themselves: 8 gives 8, 5 gives 8.
    if (v <= 1) return 1;
    int p = 1;
    while (p < v) p <<= 1;
    return p;
  }
};

}  // namespace Vexo
