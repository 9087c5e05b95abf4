#pragma once
// The engine's mixer. Once per frame (end of frame, in the player loop) it renders exactly the
// sound of the frame's unscaled time: after frame n the mix holds round(unscaledTime * kSampleRate)
// frames, so a fixed-step run always renders the same samples. Sources are summed with their
// volumes and scaled by the listener volume, in stereo at kSampleRate; a sum that would pass
// full scale is brought down smoothly by a PeakLimiter (never clipped).
//
// A tap receives every rendered block on the main thread, right after it is mixed (the phone's
// application-sound capture reads the mix this way). Render and Install: main thread. Taps may be
// added and removed from any thread (not from inside a tap); once RemoveTap returns the tap is
// not running and never runs again.
#include <cstdint>
#include <functional>

namespace Vexo {

class AudioMixer {
 public:
  static constexpr int kSampleRate = 48000;
  static constexpr int kChannels = 2;

  // samples: frames * kChannels interleaved floats in -1..1; valid during the call only.
  using Tap = std::function<void(const float* samples, int frames)>;
  // Returns an id for RemoveTap (0 for an empty tap).
  static int AddTap(Tap tap);
  static void RemoveTap(int id);

  // Frames rendered since the clock started (or since Player::Reset).
  static int64_t FramesRendered();
  // Renders up to the current frame's time (the player loop calls this; tests may too).
  static void Render();
  // Puts the mixer in the player loop (done when the program starts; harmless again).
  static void Install();
};

}  // namespace Vexo
