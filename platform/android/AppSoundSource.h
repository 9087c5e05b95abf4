#pragma once
// Where the application's own sound comes from. The phone renders none itself: whatever plays the
// application's sound (the engine's mixer) registers a source with AudioRecord, and a capture of
// the application's sound (AudioRecord::OpenPlaybackCapture) taps it.
#include <functional>

namespace Android {

class AppSoundSource {
 public:
  // samples: frames * Channels() interleaved floats in -1..1; valid during the call only.
  using Tap = std::function<void(const float* samples, int frames)>;

  virtual ~AppSoundSource() = default;
  virtual int SampleRate() const = 0;
  virtual int Channels() const = 0;
  // True while the source renders in fixed-step time rather than in step with the real clock: a
  // microphone opened then follows its blocks, so its sound matches the simulated time.
  virtual bool PacesFixedStep() const = 0;
  // Any thread, never from inside a tap. Returns an id for RemoveTap (0 when refused); the tap
  // runs on the source's own thread, each block as it is rendered.
  virtual int AddTap(Tap tap) = 0;
  // Once it returns the tap is not running and never runs again.
  virtual void RemoveTap(int id) = 0;
};

}  // namespace Android
