/*
 * Holds the screen settings as plain static values: the setters store them, the getters hand back
 * what was last stored, and nothing here calls a display. The fields are inline statics, so the
 * files that include this header share one copy.
 */
#pragma once
// The device screen (or desktop window) the player shows on.

namespace Vexo {

struct SleepTimeout {
  static constexpr int NeverSleep = -1;
  static constexpr int SystemSetting = -2;
};

enum class ScreenOrientation : int {
  Portrait = 1,
  PortraitUpsideDown = 2,
  LandscapeLeft = 3,
  LandscapeRight = 4,
  AutoRotation = 5
};

class Screen {
 public:
  static int width() { return s_Width; }
  static int height() { return s_Height; }
  static bool fullScreen() { return s_FullScreen; }
  static void SetFullScreen(bool v) { s_FullScreen = v; }
  // A width or height of zero or less keeps the current value, while the flag is stored
  // regardless: from the defaults, SetResolution(0, 720, false) gives 1920 x 720 in a window.
  static void SetResolution(int width, int height, bool fullScreen) {
    if (width > 0) s_Width = width;
    if (height > 0) s_Height = height;
    s_FullScreen = fullScreen;
  }
  static float dpi() { return s_Dpi; }
  static void SetDpi(float v) { s_Dpi = v; }
  static int sleepTimeout() { return s_SleepTimeout; }
  static void SetSleepTimeout(int v) { s_SleepTimeout = v; }
  static ScreenOrientation orientation() { return s_Orientation; }
  static void SetOrientation(ScreenOrientation o) { s_Orientation = o; }
  // Repeats the initial values of the fields below, so the two lists must change together.
  static void ResetToDefaults() {
    s_Width = 1920;
    s_Height = 1080;
    s_FullScreen = true;
    s_Dpi = 96.0f;
    s_SleepTimeout = SleepTimeout::SystemSetting;
    s_Orientation = ScreenOrientation::LandscapeLeft;
  }

 private:
  static inline int s_Width = 1920;
  static inline int s_Height = 1080;
  static inline bool s_FullScreen = true;
  static inline float s_Dpi = 96.0f;
  static inline int s_SleepTimeout = SleepTimeout::SystemSetting;
  static inline ScreenOrientation s_Orientation = ScreenOrientation::LandscapeLeft;
};

}  // namespace Vexo
