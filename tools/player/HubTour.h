#pragma once
// The application as a user starts it (--tour): the hub in "HelloMR", then a swipe on the
// controller's touchpad to each next example scene in the hub's order, skipping those not in the
// build, and after them each game scene in the build, loaded in turn. In each scene the tour does
// what the scene is for, through the simulated controller's live input (clicks and a drag on the
// interaction canvas, presses and touches for the controller panel, a photo to a file and one to
// memory, a short clip) or through engine input (the games are played a few seconds). Once a
// scene has done its part its display image is written to DIR/scenes/NN-<name>.png, with what it
// produced beside it (the photo, a frame of the clip); each scene's report is kept with it, and
// a line says what happened. After the last scene all of them go on one contact sheet,
// DIR/scenes.png. Main thread only.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "nlohmann/json.hpp"

namespace Player {

class InputScript;

class HubTour {
 public:
  static constexpr const char* START_SCENE = "HelloMR";
  static constexpr double SETTLE_SECONDS = 1.5;  // from a scene's load to its first action
  static constexpr double SWIPE_SECONDS = 0.15;  // the finger stays this long at the edge
  static constexpr double RETRY_SECONDS = 1.3;   // past the hub's one-second lock
  static constexpr double SCENE_TIMEOUT = 12.0;  // a scene that never comes ends the tour
  static constexpr double WAIT_TIMEOUT = 10.0;   // an outcome a scene never reports
  static constexpr double CLIP_SECONDS = 2.0;    // the recording scene's clip
  static constexpr double PLAY_SECONDS = 3.0;    // each game scene

  explicit HubTour(std::string outDir);
  ~HubTour();

  // Once a frame, before the engine's input update, with the run's time in seconds.
  void Step(double now);
  bool Done() const { return m_Done; }
  // The tour's part of the summary: the scenes in order with their images, outcomes and reports,
  // the skipped names, the contact sheet and any failure.
  nlohmann::ordered_json Report() const;
  // Every file written.
  std::vector<std::string> Files() const;

 private:
  // One thing the tour does in a scene: `run` once `delay` seconds have passed since the previous
  // action and `ready` (when set) holds; a `ready` that does not hold within WAIT_TIMEOUT ends the
  // scene's actions with `what` as its failure.
  struct Action {
    double delay = 0;
    std::function<bool()> ready;
    std::function<void()> run;
    std::string what;
  };
  enum class Phase { WaitScene, Acting, Swiping };

  void Arrive(double now);
  void Act(double now);
  void Leave(double now);
  void HoldHeadDown(bool down);
  void Capture();
  void Swipe(double now, bool touching);
  void Finish();
  std::vector<Action> PlanFor(const std::string& scene);

  std::string m_OutDir;
  std::vector<std::string> m_Targets, m_Skipped;
  size_t m_HubCount = 0;  // targets reached by swipes; the rest are loaded
  size_t m_Index = 0;
  Phase m_Phase = Phase::WaitScene;
  double m_SceneSince = -1, m_SwipeAt = -1, m_WaitStart = 0, m_ActionAt = 0, m_Now = 0;
  std::string m_LastActive;
  std::vector<Action> m_Actions;
  size_t m_NextAction = 0;
  std::unique_ptr<InputScript> m_GameInput;
  double m_GameStart = 0;

  struct Shot {
    std::string scene, image, product, line, outcome;
    nlohmann::ordered_json report;
    double at = 0;
  };
  std::vector<Shot> m_Shots;
  Shot m_Current;
  std::string m_Sheet, m_Failure;
  bool m_Done = false;
  bool m_HeadDown = false;
};

// What a scene's report says happened, in one line, and the file it produced ("" when none).
// `probe` describes a clip ("2.0 s, 60 frames, audio"), empty when it cannot be read.
struct SceneOutcome {
  std::string line;
  std::string product;
  std::vector<std::string> failures;  // empty: ok
};
SceneOutcome DescribeScene(const std::string& scene, const nlohmann::ordered_json& report,
                           const std::function<std::string(const std::string& file)>& probe);

}  // namespace Player
