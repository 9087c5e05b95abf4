#pragma once
// "ImageTracking": the session with image tracking asked for, and a panel that tells whether the
// glasses look for images and how many they found (the simulated glasses find none).
namespace Examples {

class ImageTrackingScene {
 public:
  static constexpr const char* Name = "ImageTracking";
  static void Build();
};

}  // namespace Examples
