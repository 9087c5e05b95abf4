#pragma once
// A capture size with its refresh rate.
namespace LMKernal {

struct CaptureResolution {
  int width = 0;
  int height = 0;
  int refreshRate = 30;
  bool operator==(const CaptureResolution&) const = default;
};

}  // namespace LMKernal
