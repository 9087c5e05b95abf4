/*
 * Drives the frame clock. Advance takes its step from the fixed step or from the steady clock,
 * adds it to unscaled time and, multiplied by the time scale, to scaled time. ResetClock also runs
 * during static initialisation, which gives the start stamp its first value.
 */
#include "vexo/Time.h"

#include <chrono>

namespace Vexo {
namespace {
int64_t NowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}
constexpr double kFirstFrame = 1.0 / 60.0;  // real-clock mode: the first frame's step
}  // namespace

double Time::RealtimeSinceStartupAsDouble() {
  if (s_FixedStep > 0.0) return s_UnscaledTime;
  return double(NowNs() - s_ClockStartNs) * 1e-9;
}

void Time::SetFixedStep(float seconds) {
  s_FixedStep = seconds > 0.0f ? double(seconds) : 0.0;
  if (s_FrameCount == 0) {  // before the first frame: the first frame takes the new step too
    s_UnscaledDeltaTime = s_FixedStep > 0.0 ? s_FixedStep : kFirstFrame;
    s_DeltaTime = s_UnscaledDeltaTime * s_TimeScale;
  }
  // Advance doesn't touch this stamp in fixed-step mode, so without this a switch back to the real
  // clock would count that whole stretch as one frame.
  s_LastFrameNs = NowNs();
}

void Time::ResetClock() {
  s_Time = s_UnscaledTime = s_LevelLoadTime = 0.0;
  s_TimeScale = 1.0;
  s_MaximumDeltaTime = 1.0 / 3.0;
  s_FixedStep = 0.0;
  s_FrameCount = 0;
  s_UnscaledDeltaTime = kFirstFrame;
  s_DeltaTime = kFirstFrame;
  s_ClockStartNs = s_LastFrameNs = NowNs();
}

void Time::Advance() {
  double udt;
  if (s_FixedStep > 0.0) {
    udt = s_FixedStep;
  } else {
    int64_t now = NowNs();
    udt = double(now - s_LastFrameNs) * 1e-9;
    s_LastFrameNs = now;
    // With the default limit a 2 s stall counts as 1/3 s; the rest is lost to frame time.
    if (udt > s_MaximumDeltaTime) udt = s_MaximumDeltaTime;
    if (udt < 0.0) udt = 0.0;
  }
  s_UnscaledDeltaTime = udt;
  s_UnscaledTime += udt;
  s_DeltaTime = udt * s_TimeScale;
  s_Time += s_DeltaTime;
  ++s_FrameCount;
}

}  // namespace Vexo

namespace Vexo {
namespace {
// The clock starts with the process.
const bool g_ClockStarted = (Time::ResetClock(), true);
}  // namespace
}  // namespace Vexo
