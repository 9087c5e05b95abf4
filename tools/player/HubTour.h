#pragma once
// The application as a user starts it (--tour): the hub in "HelloMR", then a swipe on the
// controller's touchpad to each next example scene in the hub's order, skipping those not in the
// build. Once a scene has settled its display image is written to DIR/scenes/NN-<name>.png; after
// the last scene all of them go on one contact sheet, DIR/scenes.png. Drives the simulated
// controller's own touch input (live input of the simulator). Main thread only.
#include <string>
#include <vector>

#include "nlohmann/json.hpp"

namespace Player {

class HubTour {
 public:
  static constexpr const char* START_SCENE = "HelloMR";
  static constexpr double SETTLE_SECONDS = 2.0;  // from a scene's load to its image
  static constexpr double SWIPE_SECONDS = 0.15;  // the finger stays this long at the edge
  static constexpr double RETRY_SECONDS = 1.3;   // past the hub's one-second lock
  static constexpr double SCENE_TIMEOUT = 12.0;  // a scene that never comes ends the tour

  explicit HubTour(std::string outDir);

  // Once a frame, before the engine's input update, with the run's time in seconds.
  void Step(double now);
  bool Done() const { return m_Done; }
  // The tour's part of the summary: the scenes in order with their images, the skipped names,
  // the contact sheet and any failure.
  nlohmann::ordered_json Report() const;
  // Every file written.
  std::vector<std::string> Files() const;

 private:
  enum class Phase { WaitScene, Swiping };
  void Capture(double now);
  void Swipe(double now, bool touching);
  void Finish();

  std::string m_OutDir;
  std::vector<std::string> m_Targets, m_Skipped;
  size_t m_Index = 0;
  Phase m_Phase = Phase::WaitScene;
  double m_SceneSince = -1, m_SwipeAt = -1, m_WaitStart = 0;
  std::string m_LastActive;
  struct Shot {
    std::string scene, image;
    double at;
  };
  std::vector<Shot> m_Shots;
  std::string m_Sheet, m_Failure;
  bool m_Done = false;
};

}  // namespace Player
