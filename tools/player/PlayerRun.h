#pragma once
// One run of the player, put together from its parts: set-up (RunSetUp), the frames (FrameLoop)
// with their timers and figures (FrameTimers, FrameStats, CheckComposedPose), the error window
// nobody presses (ErrorWindow), how the app ended (AppEnding), the display image (DisplayHandOver)
// and what the main thread shows the summary (MainThreadView). This class ends the run and writes
// the outputs (log, display image, summary), also when the app ends itself through a process
// kill, possibly from another thread.
//
// Exactly one path ends the run and writes the outputs: the main thread after its frames, or the
// first kill of the process. A second kill waits for the first (which ends the process); a kill
// after the frames ended does nothing.
#include <chrono>
#include <cstdint>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "AppEnding.h"
#include "DisplayHandOver.h"
#include "ErrorWindow.h"
#include "ExitStatus.h"
#include "FrameLoop.h"
#include "FrameStats.h"
#include "FrameTimers.h"
#include "MainThreadView.h"
#include "PlayerAddons.h"
#include "PlayerOptions.h"
#include "PlayerOutputs.h"
#include "RegistrationCheck.h"

namespace Player {

class PlayerRun {
 public:
  static constexpr int kExitFramesDone = ExitStatus::kFramesDone;
  static constexpr int kExitBadInput = ExitStatus::kBadInput;
  static constexpr int kExitAppEnded = ExitStatus::kAppEnded;
  static constexpr int kExitOutputs = ExitStatus::kOutputs;

  explicit PlayerRun(PlayerOptions options);
  // Returns the process exit status; a kill of the app ends the process from inside the run.
  int Execute();

 private:
  void Install();
  void Remove();
  // Everything the player does after each frame runs from here (main thread).
  void AfterFrame(double frameMs);
  // The app ended itself (error window confirmed, quit request, disconnection, release timeout).
  void OnProcessKilled();
  // The app began to end but its kill did not come: the run ends here, for that reason.
  [[noreturn]] void EndWithoutKill();

  // The home menu's Quit: the user's end names the exit.
  void OnUserQuit();
  // The display image (the main thread's writer of m_Display).
  bool WriteDisplay(std::string& error);
  // Every field of the summary is added here; any thread.
  nlohmann::ordered_json BuildSummary(const std::string& exitReason);
  // What a user would want to know went wrong, in words.
  std::vector<std::string> Problems(const FrameStats::Figures& figures, const MainThreadView& view) const;
  // Writes the summary (after the log is flushed) and reports on the terminal; returns `status`,
  // or kExitOutputs when an output could not be written.
  int FinishOutputs(nlohmann::ordered_json summary, int status);
  bool OnMainThread() const { return std::this_thread::get_id() == m_MainThread; }

  PlayerOptions m_Options;
  PlayerAddons m_Addons{m_Options};
  LogFile m_Log;
  int m_LogSink = 0;
  std::thread::id m_MainThread;
  double m_RunStart = 0;                              // engine time
  std::chrono::steady_clock::time_point m_WallStart;  // set before the first frame
  uint64_t m_LastComposed = 0;                        // main thread

  AppEnding m_Ending;
  FrameTimers m_Timers;
  FrameStats m_Stats;
  RegistrationCheck m_Registration;
  ErrorWindow m_ErrorWindow;
  DisplayHandOver m_Display;
  PublishedView m_View;
  FrameLoop m_Loop;

  std::mutex m_EndMutex;  // held by the path that ends the run
  bool m_Ended = false;
};

}  // namespace Player
