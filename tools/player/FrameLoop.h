#pragma once
// The run's frames on the main thread: in fixed-step runs the glasses clock follows engine time,
// so poses and present times repeat exactly; frames run until the limit (--frames, --seconds, a
// quit, an add-on done); then an app that is ending gets frames (its release runs on the main
// thread) until its kill ends the process. The terminal shows progress when it is one.
#include <chrono>
#include <functional>

#include "AppEnding.h"
#include "PlayerAddons.h"
#include "PlayerOptions.h"

namespace Player {

class FrameLoop {
 public:
  // Runs after each frame, with its wall time.
  using AfterFrame = std::function<void(double frameMs)>;

  FrameLoop(const PlayerOptions& options, const PlayerAddons& addons, const AppEnding& ending, AfterFrame afterFrame);
  ~FrameLoop() { Remove(); }
  FrameLoop(const FrameLoop&) = delete;
  FrameLoop& operator=(const FrameLoop&) = delete;

  // `runStart` is the engine time the run counts from.
  void Install(double runStart);
  void Remove();

  // Loads the scene and runs the frames up to the limit.
  void Run();
  // Whatever ends the app wins over the frame count: waits a little for a disconnect the SDK has
  // not decided on, and runs frames while the app is ending, within a limit. True when the app
  // began to end and its kill did not come in time.
  bool Settle();

  long Frames() const { return m_Frames; }

  // How long a disconnect the SDK has not decided on is waited for, once the frames are done or
  // the app killed its process.
  static constexpr std::chrono::milliseconds kDecisionWait{500};

 private:
  void Step();
  void ShowProgress(bool last);

  const PlayerOptions& m_Options;
  const PlayerAddons& m_Addons;
  const AppEnding& m_Ending;
  AfterFrame m_AfterFrame;
  double m_RunStart = 0;
  long m_Frames = 0;
  int m_ClockSystem = 0;
  std::chrono::steady_clock::time_point m_LastProgress;
};

}  // namespace Player
