/*
 * Holds process-wide rendering settings in static members. Setters only store a value and notify
 * nobody, so a change is seen when a getter is next called.
 */
#pragma once
// Rendering quality settings read by the graphics module.

namespace Vexo {

enum class ColorSpace : int { Uninitialized = -1, Gamma = 0, Linear = 1 };
// A value that is neither Linear nor Gamma reads as "Uninitialized".
inline const char* ToString(ColorSpace c) {
  return c == ColorSpace::Linear ? "Linear" : (c == ColorSpace::Gamma ? "Gamma" : "Uninitialized");
}

class QualitySettings {
 public:
  static int vSyncCount() { return s_VSyncCount; }
  // Clamped to 0..4: -1 becomes 0 and 7 becomes 4.
  static void SetVSyncCount(int v) { s_VSyncCount = v < 0 ? 0 : (v > 4 ? 4 : v); }
  static int maxQueuedFrames() { return s_MaxQueuedFrames; }
  static void SetMaxQueuedFrames(int v) { s_MaxQueuedFrames = v; }
  // MSAA samples: 0 (off), 2, 4 or 8; other values round down to one of these.
  static int antiAliasing() { return s_AntiAliasing; }
  // Tested from the top down: 6 fails the first test and gives 4, while 1 fails all three and
  // gives 0.
  static void SetAntiAliasing(int v) { s_AntiAliasing = v >= 8 ? 8 : v >= 4 ? 4 : v >= 2 ? 2 : 0; }
  static ColorSpace activeColorSpace() { return s_ColorSpace; }
  static void SetActiveColorSpace(ColorSpace c) { s_ColorSpace = c; }
  // Keep these equal to the member initialisers below, or a reset will differ from the startup
  // state.
  static void ResetToDefaults() {
    s_VSyncCount = 1;
    s_MaxQueuedFrames = 2;
    s_AntiAliasing = 0;
    s_ColorSpace = ColorSpace::Gamma;
  }

 private:
  static inline int s_VSyncCount = 1;
  static inline int s_MaxQueuedFrames = 2;
  static inline int s_AntiAliasing = 0;
  static inline ColorSpace s_ColorSpace = ColorSpace::Gamma;
};

}  // namespace Vexo
