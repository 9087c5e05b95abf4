/*
 * Holds a colour by value and does arithmetic on it channel by channel, alpha included. The
 * operators clamp nothing, so results can leave the usual range: white plus white gives 2 in each
 * channel. The gamma and linear conversions work on r, g and b through one pair of scalar curves.
 */
#pragma once
// RGBA colour in floats, 0..1.
#include <string>

#include "vexo/Mathf.h"

namespace Vexo {

struct Color {
  float r = 0, g = 0, b = 0, a = 1;

  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}

  static constexpr Color white() { return {1, 1, 1, 1}; }
  static constexpr Color black() { return {0, 0, 0, 1}; }
  static constexpr Color red() { return {1, 0, 0, 1}; }
  static constexpr Color green() { return {0, 1, 0, 1}; }
  static constexpr Color blue() { return {0, 0, 1, 1}; }
  static constexpr Color yellow() { return {1, 0.92156863f, 0.015686275f, 1}; }
  static constexpr Color cyan() { return {0, 1, 1, 1}; }
  static constexpr Color magenta() { return {1, 0, 1, 1}; }
  static constexpr Color gray() { return {0.5f, 0.5f, 0.5f, 1}; }
  static constexpr Color grey() { return gray(); }
  static constexpr Color clear() { return {0, 0, 0, 0}; }

  // t is clamped, so nothing is extrapolated: t = 1.5 lands on y and t = -1 on x.
  static Color Lerp(Color x, Color y, float t) {
    t = Mathf::Clamp01(t);
    return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
  }
  // Linear near black, a power curve above it: 0.5 becomes (0.555 / 1.055)^2.4, about 0.214, which
  // LinearToGamma takes back to about 0.5.
  static float GammaToLinear(float c) { return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f); }
  static float LinearToGamma(float c) {
    return c <= 0.0031308f ? c * 12.92f : 1.055f * std::pow(c, 1.0f / 2.4f) - 0.055f;
  }
  // Alpha is coverage, not light, so it passes through unchanged here and in gamma().
  Color linear() const { return {GammaToLinear(r), GammaToLinear(g), GammaToLinear(b), a}; }
  Color gamma() const { return {LinearToGamma(r), LinearToGamma(g), LinearToGamma(b), a}; }
  // The weights add up to 1, so white gives 1; alpha is ignored.
  float grayscale() const { return 0.299f * r + 0.587f * g + 0.114f * b; }

  // Any index other than 0, 1 or 2 yields alpha; there is no range check.
  float& operator[](int i) { return i == 0 ? r : (i == 1 ? g : (i == 2 ? b : a)); }
  float operator[](int i) const { return i == 0 ? r : (i == 1 ? g : (i == 2 ? b : a)); }
  friend constexpr Color operator+(Color x, Color y) { return {x.r + y.r, x.g + y.g, x.b + y.b, x.a + y.a}; }
  friend constexpr Color operator-(Color x, Color y) { return {x.r - y.r, x.g - y.g, x.b - y.b, x.a - y.a}; }
  friend constexpr Color operator*(Color x, Color y) { return {x.r * y.r, x.g * y.g, x.b * y.b, x.a * y.a}; }
  friend constexpr Color operator*(Color x, float s) { return {x.r * s, x.g * s, x.b * s, x.a * s}; }
  friend constexpr Color operator*(float s, Color x) { return x * s; }
  friend constexpr Color operator/(Color x, float s) { return {x.r / s, x.g / s, x.b / s, x.a / s}; }
  // Exact float comparison, so values that went through arithmetic may differ by rounding.
  friend constexpr bool operator==(Color x, Color y) { return x.r == y.r && x.g == y.g && x.b == y.b && x.a == y.a; }
  friend constexpr bool operator!=(Color x, Color y) { return !(x == y); }

  // "RGBA(1.000, 0.000, 0.000, 1.000)".
  std::string ToString(int decimals = 3) const;
};

}  // namespace Vexo
