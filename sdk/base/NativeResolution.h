#pragma once
// Pixel size of a display or camera.
#include <cstdint>
#include <string>

#include "vexo/Vector2.h"

namespace LMKernal {

struct NativeResolution {
  // Width in pixels.
  int32_t width = 0;
  // Height in pixels.
  int32_t height = 0;

  constexpr NativeResolution() = default;
  // A size of `w` x `h` pixels.
  constexpr NativeResolution(int32_t w, int32_t h) : width(w), height(h) {}
  // Each component truncated toward zero.
  explicit NativeResolution(const Vexo::Vector2& size)
      : width(static_cast<int32_t>(size.x)), height(static_cast<int32_t>(size.y)) {}

  // "width:{0} height:{1}"
  std::string ToString() const;
};
static_assert(sizeof(NativeResolution) == 8);

// Both sides scaled, truncated toward zero.
inline NativeResolution operator*(const NativeResolution& resolution, float aspect) {
  return NativeResolution(static_cast<int32_t>(static_cast<float>(resolution.width) * aspect),
                          static_cast<int32_t>(static_cast<float>(resolution.height) * aspect));
}

}  // namespace LMKernal
