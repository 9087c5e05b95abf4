/*
 * Packs a colour into four bytes, with implicit conversions both ways so it can stand in for
 * Color; going to bytes loses precision and anything outside 0..1.
 */
#pragma once
// RGBA colour in bytes; converts to and from Color.
#include <cstdint>

#include "vexo/Color.h"

namespace Vexo {

struct Color32 {
  uint8_t r = 0, g = 0, b = 0, a = 255;

  constexpr Color32() = default;
  constexpr Color32(uint8_t r_, uint8_t g_, uint8_t b_, uint8_t a_) : r(r_), g(g_), b(b_), a(a_) {}
  Color32(Color c) : r(ToByte(c.r)), g(ToByte(c.g)), b(ToByte(c.b)), a(ToByte(c.a)) {}
  constexpr operator Color() const { return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f}; }
  friend constexpr bool operator==(Color32 x, Color32 y) {
    return x.r == y.r && x.g == y.g && x.b == y.b && x.a == y.a;
  }
  friend constexpr bool operator!=(Color32 x, Color32 y) { return !(x == y); }

 private:
  // Clamping comes first so the cast cannot wrap: 1.5 gives 255, 0.2 gives 51.
  static uint8_t ToByte(float v) { return uint8_t(Mathf::RoundToInt(Mathf::Clamp01(v) * 255.0f)); }
};

}  // namespace Vexo
