#pragma once
// Frame time. Values are those of the frame being run and change only between frames.
// Fixed-step mode (SetFixedStep(step > 0)): every frame advances unscaled time by exactly `step`
// without sleeping, and realtimeSinceStartup follows that same clock (frames * step), so runs are
// reproducible. Otherwise frames are timed by the steady clock.
#include <cstdint>

namespace Vexo {

class Time {
 public:
  static float deltaTime() { return float(s_DeltaTime); }
  static float unscaledDeltaTime() { return float(s_UnscaledDeltaTime); }
  static float time() { return float(s_Time); }
  static double timeAsDouble() { return s_Time; }
  static float unscaledTime() { return float(s_UnscaledTime); }
  static double unscaledTimeAsDouble() { return s_UnscaledTime; }
  static int frameCount() { return s_FrameCount; }
  static float timeScale() { return float(s_TimeScale); }
  static void SetTimeScale(float scale) { s_TimeScale = scale < 0.0f ? 0.0 : double(scale); }
  // Longest frame that counts as one step in real-clock mode.
  static float maximumDeltaTime() { return float(s_MaximumDeltaTime); }
  static void SetMaximumDeltaTime(float v) { s_MaximumDeltaTime = v; }
  static float realtimeSinceStartup() { return float(RealtimeSinceStartupAsDouble()); }
  static double RealtimeSinceStartupAsDouble();
  static float timeSinceLevelLoad() { return float(s_Time - s_LevelLoadTime); }

  // 0 switches back to the real clock.
  static void SetFixedStep(float seconds);
  static float fixedStep() { return float(s_FixedStep); }
  static bool inFixedStepMode() { return s_FixedStep > 0.0; }
  // Back to frame 0 with the real clock and a time scale of 1 (Player::Reset does this).
  static void ResetClock();

 private:
  friend class Player;
  friend class SceneManager;
  static void Advance();  // end of frame: moves to the next frame's values

  static inline double s_DeltaTime = 0.0;
  static inline double s_UnscaledDeltaTime = 0.0;
  static inline double s_Time = 0.0;
  static inline double s_UnscaledTime = 0.0;
  static inline double s_TimeScale = 1.0;
  static inline double s_MaximumDeltaTime = 1.0 / 3.0;
  static inline double s_FixedStep = 0.0;
  static inline double s_LevelLoadTime = 0.0;
  static inline int64_t s_ClockStartNs = 0;
  static inline int64_t s_LastFrameNs = 0;
  static inline int s_FrameCount = 0;
};

}  // namespace Vexo
