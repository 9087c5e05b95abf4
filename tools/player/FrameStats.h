#pragma once
// The run's frame figures for the summary: frames, simulated time, frame, SDK and engine times
// (fixed-memory percentiles), each frame's times for --frame-times, whether tracking ever became
// ready, the composed frames' pose errors, and the frames dropped: run after the first composed
// frame but not composed (those of an app that is ending are neither). The main thread adds a
// frame at a time; the path that ends the run reads them, all of the same frame, from any thread.
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <string>

#include "FrameTimes.h"
#include "RunStats.h"

namespace Player {

// One frame as the main thread saw it after it ran.
struct FrameSample {
  double wallMs = 0;
  double sdkUs = 0;       // the SDK's own behaviour callbacks
  double engineUs = 0;    // the engine's update phases
  double simSeconds = 0;  // engine time since the run's start, at the frame's end
  bool trackingReady = false;
  uint64_t composed = 0;               // compositions so far
  double compositorUs = -1;            // of a composition that ended during the frame; < 0: none did
  bool ending = false;                 // the app had begun to end itself
  std::optional<PoseError> poseError;  // of a composition compared with the true head pose
};

class FrameStats {
 public:
  struct Spread {
    double p50 = 0, p99 = 0, max = 0;
  };
  struct Figures {
    long frames = 0;
    double simSeconds = 0;
    Spread frameMs, sdkUs, engineUs;
    bool trackingReady = false;
    uint64_t dropped = 0;
    long poseSamples = 0;
    PoseError maxPoseError;
  };

  explicit FrameStats(bool keepFrameTimes) : m_KeepFrameTimes(keepFrameTimes) {}

  void Add(const FrameSample& frame);
  Figures Read() const;
  std::string FrameTimesCsv() const;
  // The last frames' rows of --frame-times (kept whether or not the run writes them), oldest first.
  static constexpr size_t kRecentFrames = 240;
  std::vector<FrameTimes::Row> Recent() const;

 private:
  mutable std::mutex m_Mutex;
  const bool m_KeepFrameTimes;
  long m_Frames = 0;
  double m_SimSeconds = 0;
  Distribution m_FrameMs, m_SdkUs, m_EngineUs;
  FrameTimes m_FrameTimes;
  std::deque<FrameTimes::Row> m_Recent;
  bool m_TrackingReady = false;
  uint64_t m_FirstComposed = 0;
  uint64_t m_LastComposedBeforeEnding = 0;
  long m_FramesAfterFirstComposed = 0;
  long m_PoseSamples = 0;
  PoseError m_MaxPoseError;
};

}  // namespace Player
