#pragma once
// The player's ways of driving a run beyond the simulator's configuration: an engine input
// script (--input), the hub tour (--tour) and the desktop window (--window). PlayerRun calls
// these at its set-up, its hooks, its loop, its summary and its end.
#include <memory>
#include <optional>
#include <string>

#include "PlayerOptions.h"
#include "nlohmann/json.hpp"

namespace Player {

class DesktopWindow;
class FrameStats;
class HubTour;
class InputScript;
class SessionReplay;

class PlayerAddons {
 public:
  explicit PlayerAddons(const PlayerOptions& options);
  ~PlayerAddons();

  // After the simulator is configured and before the first frame. False with `error` for a bad
  // input script or a window asked for that cannot open.
  bool SetUp(std::string& error);
  // Adds the per-frame systems; `runStart` is the engine time the run counts from.
  void Install(double runStart);
  // The run's frame figures, which the window's debug panel shows.
  void WatchFrameStats(const FrameStats* stats);
  void Remove();
  // The tour ended or the window was closed.
  bool Done() const;
  // Runs without a frame limit of their own: until done (the tour, the window).
  bool RunsUntilDone() const;
  std::string ExitReason(const std::string& otherwise) const;
  // "input", "tour" and "window" in the summary; their files into the outputs.
  void AddToSummary(nlohmann::ordered_json& summary) const;
  // As the run's outputs are written, from any thread: the window's recording, the replay's
  // report page (added to `summary`'s files). The run's status, or 5 when a snapshot differed.
  int Finish(nlohmann::ordered_json& summary, int status) const;

 private:
  static bool IsSessionFile(const std::string& path);

  const PlayerOptions& m_Options;
  std::unique_ptr<InputScript> m_Input;
  std::unique_ptr<HubTour> m_Tour;
  std::unique_ptr<DesktopWindow> m_Window;
  std::unique_ptr<SessionReplay> m_Replay;
  std::string m_WindowNote;
  double m_RunStart = 0;
  int m_FrameStartSystem = 0, m_EndSystem = 0;
};

}  // namespace Player
