#pragma once
// A recorded window session run again headless (--replay SESSION): the session decides the scene,
// the --param values, the simulator's configuration and every frame's time step (the glasses'
// manual clock follows), and each frame gets the window inputs it had, through the same
// DesktopControls, so it sees the same input at the same time. At each snapshot the display,
// scaled as it was stored, is compared with the stored image (SnapshotImages); --bless stores the
// new image instead. The images go to OUT/replay/ and the verdicts to the summary and to
// OUT/report.html. `--input SESSION` feeds a session's inputs without the checks.
// Main thread, but for Report and the mismatch count (read by a summary written elsewhere).
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "DesktopWindowControls.h"
#include "PlayerOptions.h"
#include "SessionFile.h"
#include "nlohmann/json.hpp"

namespace Player {

// Takes the session's settings into `options` before the run is set up (its simulator
// configuration is written to OUT/replay/sim.json). False with `error` for a bad session or
// options that contradict it.
bool PrepareReplay(PlayerOptions& options, std::string& error);
// The session file of a --replay or --input path: the path, or DIR/session.jsonl for a folder.
std::string SessionPath(const std::string& path);

class SessionReplay {
 public:
  enum class Mode { Check, Bless, FeedOnly };
  SessionReplay(Session session, std::string sessionFile, std::string outDir, Mode mode);

  // Sets the display to the recorded window's size. False with `error` when refused.
  bool SetUp(std::string& error);
  // Before the engine's input update: this frame's inputs and snapshots.
  void BeforeFrame();
  // At the frame's end: the next frame's recorded step.
  void AfterFrame();
  bool Done() const { return m_Frame >= m_Session.frames; }

  nlohmann::ordered_json Report() const;
  // Snapshots that did not match (or were not reached, or had no stored image).
  int Mismatches() const;
  std::vector<std::string> Files() const;
  // OUT/report.html: expected, actual and diff side by side, and the summary.
  bool WriteHtml(const nlohmann::ordered_json& summary, std::string& path, std::string& error) const;

 private:
  struct Shot {
    std::string name;
    long frame = 0;
    std::string verdict = "not_reached";  // match, mismatch, missing, blessed, no_display, not_reached
    std::string why;
    double differing = -1, psnrDb = -1;
    std::string expected, actual, diff;  // paths relative to the output folder
  };
  void Check(Shot& shot);

  Session m_Session;
  std::string m_SessionFile, m_SessionDir, m_OutDir;
  Mode m_Mode;
  DesktopControls m_Controls;
  long m_Frame = 0;
  mutable std::mutex m_Mutex;
  std::vector<Shot> m_Shots;  // guarded by m_Mutex
};

}  // namespace Player
