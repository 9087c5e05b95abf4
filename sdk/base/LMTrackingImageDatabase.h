#pragma once
// The images an application wants tracked, by name and physical width.
#include <string>
#include <vector>

namespace LMKernal {

class LMTrackingImageDatabase {
 public:
  struct Entry {
    std::string name;
    float widthMeters = 0.0f;
  };
  std::vector<Entry> images;
};

}  // namespace LMKernal
