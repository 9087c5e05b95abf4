#pragma once
// One run of the player: set-up of the engine and the simulated glasses, the frame loop with its
// measurements, the automatic confirmation of the error window, and the outputs at the end (log,
// display image, summary), also when the app ends itself through a process kill, possibly from
// another thread.
//
// Exactly one path ends the run and writes the outputs: the main thread after its frames, or the
// first kill of the process. A second kill waits for the first (which ends the process); a kill
// after the frames ended does nothing.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "PlayerAddons.h"
#include "PlayerOptions.h"
#include "FrameTimes.h"
#include "PlayerOutputs.h"
#include "RunStats.h"

namespace Vexo {
class Behaviour;
}

namespace Player {

class PlayerRun {
 public:
  // Exit statuses.
  static constexpr int kExitFramesDone = 0;
  static constexpr int kExitBadInput = 2;  // bad arguments, refused configuration, failed set-up
  static constexpr int kExitAppEnded = 3;  // the app ended itself; `exit_reason` says how
  static constexpr int kExitOutputs = 4;   // the log, display image or summary could not be written

  explicit PlayerRun(PlayerOptions options);
  // Returns the process exit status; a kill of the app ends the process from inside the run.
  int Execute();

 private:
  bool SetUp(std::string& error);
  bool ConfigureSimulator(std::string& error);
  void InstallHooks();
  void RemoveHooks();
  void RunFrames();
  void SettleEnding();
  void StepFrame();
  // Per-frame hooks: everything the player does after each frame runs from here.
  void AfterFrame(double frameMs);
  void RecordFrame(double frameMs);
  void ConfirmErrorWindowWhenDue();
  void OnLogLine(std::string_view line);
  void OnProcessKilled();
  static void OnBehaviourTimed(const Vexo::Behaviour* behaviour, long long nanos, void* self);

  // Outputs.
  void WriteDisplayPng();           // main thread
  void WriteDisplayFromKillPath();  // any thread: the main thread writes it if it can, soon
  // Every field of the summary is added here.
  nlohmann::ordered_json BuildSummary(const std::string& exitReason);
  // What a user would want to know went wrong, in words.
  std::vector<std::string> Problems();
  // Writes the summary (after the log is flushed) and reports on the terminal; returns `status`,
  // or kExitOutputs when an output could not be written.
  int FinishOutputs(nlohmann::ordered_json summary, int status);
  std::string EndReason();
  void ShowProgress(bool last);

  PlayerOptions m_Options;
  PlayerAddons m_Addons{m_Options};
  int m_SetUpStatus = kExitBadInput;
  std::chrono::steady_clock::time_point m_WallStart;
  double m_SimStart = 0;
  LogFile m_Log;
  std::string m_LogPath;

  // Frame figures; the kill path may read them from another thread.
  std::mutex m_StatsMutex;
  long m_Frames = 0;
  double m_SimSeconds = 0;
  Distribution m_FrameMs;
  Distribution m_SdkUs;           // the SDK's own behaviour callbacks per frame
  Distribution m_EngineUpdateUs;  // the engine's update phases per frame (behaviours of all kinds)
  FrameTimes m_FrameTimes;        // kept only with --frame-times
  PoseError m_MaxPoseError;
  long m_PoseSamples = 0;
  bool m_TrackingReady = false;
  uint64_t m_LastComposed = 0;
  long m_FramesAfterFirstComposed = 0;
  uint64_t m_FirstComposed = 0;
  uint64_t m_LastComposedBeforeEnding = 0;
  std::optional<std::string> m_ErrorTip;
  double m_ErrorTipShownAt = -1;
  bool m_Confirmed = false;
  std::optional<std::string> m_DisplayError;  // the image was there but could not be written
  std::atomic<bool> m_DisplayWritten{false};

  // How the app ends, as the SDK's log tells it (any thread). Disconnect events are decided in
  // order on the SDK's worker, so their reasons queue until each decision line.
  std::mutex m_EndingMutex;
  std::deque<std::string> m_UndecidedDisconnects;
  std::string m_EndReason;  // the first thing that ended the app
  std::atomic<bool> m_EndingStarted{false};
  std::atomic<int> m_Undecided{0};

  std::mutex m_EndMutex;  // held by the path that ends the run
  bool m_Ended = false;

  // A kill off the main thread asks the main thread for the display image.
  std::mutex m_DisplayRequestMutex;
  std::condition_variable m_DisplayRequestCv;
  std::atomic<bool> m_DisplayRequested{false};
  bool m_DisplayRequestDone = false;

  // Per-frame timers.
  std::chrono::steady_clock::time_point m_UpdateStart, m_EndOfFrameStart;
  double m_FrameEngineUs = 0;
  long long m_FrameSdkNanos = 0;
  std::unordered_map<std::type_index, bool> m_IsSdkType;
  std::vector<int> m_Systems;
  int m_LogSink = 0;
  std::chrono::steady_clock::time_point m_LastProgress;
};

}  // namespace Player
