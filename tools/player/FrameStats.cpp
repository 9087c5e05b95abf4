/*
 * Gathers per-frame samples into running figures and hands out copies. Add and the readers take
 * the same mutex, so a reader sees whole frames. Drops are not counted as they happen: Add keeps
 * the first and last composition counts and the number of frames since, and Read compares them.
 */
#include "FrameStats.h"

#include <algorithm>

namespace Player {

void FrameStats::Add(const FrameSample& f) {
  std::lock_guard lock(m_Mutex);
  ++m_Frames;
  m_SimSeconds = f.simSeconds;
  m_FrameMs.Add(f.wallMs);
  m_SdkUs.Add(f.sdkUs);
  m_EngineUs.Add(f.engineUs);
  m_TrackingReady = m_TrackingReady || f.trackingReady;
  if (m_KeepFrameTimes) m_FrameTimes.Add(f.wallMs, f.sdkUs, f.compositorUs);
  m_Recent.push_back({f.wallMs, f.sdkUs, f.compositorUs});
  if (m_Recent.size() > kRecentFrames) m_Recent.pop_front();
  if (f.poseError) {
    ++m_PoseSamples;
    m_MaxPoseError.meters = std::max(m_MaxPoseError.meters, f.poseError->meters);
    m_MaxPoseError.degrees = std::max(m_MaxPoseError.degrees, f.poseError->degrees);
  }
  // Set once, to the count as first seen, which is above 1 if several compositions ended before
  // this sample.
  if (m_FirstComposed == 0 && f.composed > 0) m_FirstComposed = f.composed;
  // Frames of an app that is ending are not composed, and not dropped either.
  if (f.ending) return;
  if (m_FirstComposed > 0) ++m_FramesAfterFirstComposed;
  m_LastComposedBeforeEnding = f.composed;
}

FrameStats::Figures FrameStats::Read() const {
  std::lock_guard lock(m_Mutex);
  Figures r;
  r.frames = m_Frames;
  r.simSeconds = m_SimSeconds;
  auto spread = [](const Distribution& d) { return Spread{d.Percentile(50), d.Percentile(99), d.Max()}; };
  r.frameMs = spread(m_FrameMs);
  r.sdkUs = spread(m_SdkUs);
  r.engineUs = spread(m_EngineUs);
  r.trackingReady = m_TrackingReady;
  r.poseSamples = m_PoseSamples;
  r.maxPoseError = m_MaxPoseError;
  // The compositor runs at most a frame behind the main thread.
  const uint64_t composedSinceFirst = m_FirstComposed ? m_LastComposedBeforeEnding - m_FirstComposed + 1 : 0;
  const auto framesAfter = uint64_t(m_FramesAfterFirstComposed);
  // One frame of lag is let through. With counts 1 to 59 and 60 frames, 60 > 59 + 1 fails and
  // nothing is dropped; with 1 to 58, 60 - 58 gives 2.
  if (m_FramesAfterFirstComposed > 1 && framesAfter > composedSinceFirst + 1)
    r.dropped = framesAfter - composedSinceFirst;
  return r;
}

std::vector<FrameTimes::Row> FrameStats::Recent() const {
  std::lock_guard lock(m_Mutex);
  return {m_Recent.begin(), m_Recent.end()};
}

std::string FrameStats::FrameTimesCsv() const {
  std::lock_guard lock(m_Mutex);
  return m_FrameTimes.Csv();
}

}  // namespace Player
