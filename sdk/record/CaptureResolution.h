#pragma once
// A capture size with its refresh rate.
namespace LMKernal {

struct CaptureResolution {
  // Width in pixels.
  int width = 0;
  // Height in pixels.
  int height = 0;
  // Frames per second.
  int refreshRate = 30;
  // Equal when every field is.
  bool operator==(const CaptureResolution&) const = default;
};

}  // namespace LMKernal
