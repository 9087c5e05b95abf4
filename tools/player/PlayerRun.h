#pragma once
// One run of the player: set-up of the engine and the simulated glasses, the frame loop with its
// measurements, the automatic confirmation of the error window, and the summary at the end
// (also when the app ends itself through a process kill, possibly from another thread).
#include <atomic>
#include <chrono>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "PlayerAddons.h"
#include "PlayerOptions.h"
#include "RunStats.h"

namespace Player {

class PlayerRun {
 public:
  explicit PlayerRun(PlayerOptions options);
  // Returns the process exit status: 0 after the requested frames, 2 for bad arguments or set-up
  // failures; a kill of the app ends the process with 3 from inside the run.
  int Execute();

 private:
  bool SetUp(std::string& error);
  void InstallHooks();
  void RunFrames();
  void AfterFrame(double frameMs);
  void ConfirmErrorWindowWhenDue();
  void WriteDisplayPng();
  void WriteSummary(const std::string& exitReason);
  void OnProcessKilled();
  void ShowProgress(bool last);

  PlayerOptions m_Options;
  PlayerAddons m_Addons{m_Options};
  std::chrono::steady_clock::time_point m_WallStart;
  double m_SimStart = 0;

  std::mutex m_StatsMutex;  // the kill path may write the summary from another thread
  long m_Frames = 0;
  double m_SimSeconds = 0;
  std::vector<double> m_FrameMs;
  std::vector<double> m_SdkUs;
  std::vector<double> m_CompositorUs;  // -1 for a frame in which nothing was composed
  void WriteFrameTimes();
  PoseError m_MaxPoseError;
  uint64_t m_LastComposed = 0;
  std::optional<std::string> m_ErrorTip;
  double m_ErrorTipShownAt = -1;
  bool m_Confirmed = false;
  std::string m_DisconnectReason;
  std::atomic<bool> m_QuitRequested{false};
  std::atomic<bool> m_SummaryWritten{false};
  bool m_DisplayWritten = false;

  // SDK main-thread time per frame: behaviour updates plus end-of-frame work.
  std::chrono::steady_clock::time_point m_UpdateStart, m_EndOfFrameStart;
  double m_FrameSdkUs = 0;
  std::vector<int> m_Systems;
  int m_LogSink = 0;
  std::chrono::steady_clock::time_point m_LastProgress;
};

}  // namespace Player
