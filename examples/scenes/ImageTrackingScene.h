#pragma once
// "ImageTracking": the session with image tracking asked for and the built-in rooms' posters in
// its image database; a frame and the image's name on each image found, and a panel that tells
// whether the glasses look for images, how many they found and how many they track now.
#include <memory>

namespace LMKernal {
class LMTrackingImageDatabase;
}

namespace Examples {

class ImageTrackingScene {
 public:
  static constexpr const char* Name = "ImageTracking";
  static void Build();
  static std::shared_ptr<LMKernal::LMTrackingImageDatabase> Database();
};

}  // namespace Examples
