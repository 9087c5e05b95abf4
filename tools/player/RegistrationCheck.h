#pragma once
// How far the capture's virtual layer strays from the world it is blended over. For every capture
// frame composed in Blend while the glasses have a world, the capture chain of that frame (its
// camera's view and projection and the lens it warped through) places the world's known points
// (the posters' corners, the room's corners); the simulator says where its camera drew them in
// the image of that time stamp. The distance in camera pixels is the registration error. Each
// tracked image's pose is compared with the pose of the poster it was found on, too.
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "RunStats.h"
#include "nlohmann/json.hpp"
#include "record/CaptureFrameView.h"
#include "vexo/Matrix4x4.h"

namespace Player {

// A known point of the world, in the native space of the tracking object (LM_SIM_POSE_TRACKED).
struct WorldPoint {
  LMApiVector3f native{};
};

// The world's known points: the posters' corners and the corners of its boxes and quads.
std::vector<WorldPoint> KnownWorldPoints();

// The errors (pixels) of one frame's chain for `points`, each against where the simulator drew it
// at `timeStamp`; points outside that image are left out. `engineFromNative` places a native
// point in the engine world, as the head tracker does for the eye cameras.
std::vector<double> RegistrationErrors(const LMKernal::CaptureFrameView& view, uint64_t timeStamp,
                                       const Vexo::Matrix4x4& engineFromNative, const std::vector<WorldPoint>& points);

class RegistrationCheck {
 public:
  // Listens for composed capture frames (main thread).
  void Install();
  void Remove();
  // One composed frame: measured when it was blended over the camera image in a world.
  void OnFrame(const LMKernal::CaptureFrameView& view);
  // After each engine frame: the tracked images' poses against their posters' (main thread).
  void AfterFrame();
  // "registration" of the summary: null when no capture frame and no tracked image was measured.
  // Any thread.
  nlohmann::ordered_json SummaryEntry() const;

 private:
  struct ImageError {
    uint64_t samples = 0;
    PoseError max;
    PoseError last;
  };
  mutable std::mutex m_Mutex;  // the figures, read by a summary written off the main thread
  Distribution m_Pixels;
  uint64_t m_Frames = 0;
  uint64_t m_LensFrames = 0;
  std::vector<WorldPoint> m_Points;
  bool m_PointsRead = false;
  std::map<std::string, ImageError> m_Images;
  bool m_Installed = false;
};

}  // namespace Player
