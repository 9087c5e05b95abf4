#pragma once
// The images an application wants tracked, by name and physical width.
#include <string>
#include <vector>

namespace LMKernal {

class LMTrackingImageDatabase {
 public:
  // One image to track.
  struct Entry {
    // Its name.
    std::string name;
    // Its physical width, in metres.
    float widthMeters = 0.0f;
  };
  // The images.
  std::vector<Entry> images;
};

}  // namespace LMKernal
