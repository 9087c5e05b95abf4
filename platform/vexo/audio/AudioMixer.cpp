/*
 * Turns the clock into sound once per frame. The player loop calls Render, which works out how
 * many frames are due, sums each playing source of the registry into one stereo buffer, limits the
 * sum and hands the block to the taps. Sources and listeners enter and leave the registry from
 * their own enable and disable callbacks, on the main thread. Only the tap list is shared between
 * threads, and its mutex is held for the whole delivery.
 */
#include "vexo/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <vector>

#include "vexo/Debug.h"
#include "vexo/PlayerLoop.h"
#include "vexo/Time.h"
#include "vexo/audio/AudioListener.h"
#include "vexo/audio/AudioRegistry.h"
#include "vexo/audio/AudioSource.h"
#include "vexo/audio/PeakLimiter.h"

namespace Vexo {

namespace detail {
// Created on first use and never deleted, so the list is there for static initialisers and for
// objects disabled during exit, whatever the order.
std::vector<AudioSource*>& AudioRegistry::Sources() {
  static auto* v = new std::vector<AudioSource*>();
  return *v;
}
std::vector<AudioListener*>& AudioRegistry::Listeners() {
  static auto* v = new std::vector<AudioListener*>();
  return *v;
}
}  // namespace detail

namespace {

struct TapEntry {
  int id;
  AudioMixer::Tap tap;
};

struct MixerState {
  std::mutex tapMutex;  // guards taps, held while they run
  std::vector<TapEntry> taps;
  int nextTap = 0;
  int64_t rendered = 0;  // main thread
  std::vector<float> buffer;
  PeakLimiter limiter{AudioMixer::kSampleRate};
  bool warnedNoListener = false;
};

MixerState& State() {
  static auto* s = new MixerState();
  return *s;
}

// Adds `frames` of the clip from `position` into `out` (stereo), advancing the position; `ended`
// when a clip that does not loop ran out.
void MixSource(const AudioClip& clip, float gain, float* out, int frames, bool& ended, double& position, bool loop) {
  const std::vector<float>& data = clip.data();
  const int channels = clip.channels();
  const int length = clip.samples();
  // Clip frames per output frame: a 24000 Hz clip steps by 0.5, so every second output frame falls
  // halfway between two clip frames.
  const double step = double(clip.frequency()) / AudioMixer::kSampleRate;
  for (int i = 0; i < frames; ++i) {
    if (position >= length) {
      if (!loop || length == 0) {
        ended = true;
        return;
      }
      // Keeps the fraction past the end, so the loop stays in time: with 100 frames, 100.4 becomes
      // 0.4, not 0.
      position = std::fmod(position, double(length));
    }
    int i0 = int(position);
    // The neighbour for interpolation: past the last frame it is frame 0 in a loop, otherwise the
    // last frame again, so the read stays inside the data.
    int i1 = i0 + 1 < length ? i0 + 1 : (loop ? 0 : i0);
    float t = float(position - i0);
    for (int c = 0; c < AudioMixer::kChannels; ++c) {
      // A mono clip feeds both sides from its channel 0; channels beyond the second are not heard.
      int ch = std::min(c, channels - 1);
      float a = data[size_t(i0) * size_t(channels) + size_t(ch)];
      float b = data[size_t(i1) * size_t(channels) + size_t(ch)];
      out[i * AudioMixer::kChannels + c] += (a + (b - a) * t) * gain;
    }
    position += step;
  }
}

}  // namespace

int AudioMixer::AddTap(Tap tap) {
  if (!tap) return 0;
  MixerState& s = State();
  std::lock_guard lock(s.tapMutex);
  // Ids start at 1, which leaves 0 free to mean that no tap was added.
  int id = ++s.nextTap;
  s.taps.push_back({id, std::move(tap)});
  return id;
}

void AudioMixer::RemoveTap(int id) {
  MixerState& s = State();
  std::lock_guard lock(s.tapMutex);
  std::erase_if(s.taps, [id](const TapEntry& e) { return e.id == id; });
}

int64_t AudioMixer::FramesRendered() { return State().rendered; }

void AudioMixer::Render() {
  MixerState& s = State();
  // Rounding the total time, not each frame's share, keeps the error from growing: at 90 frames a
  // second the targets are 533, 1067 and 1600, so the blocks hold 533, 534 and 533 frames.
  const int64_t target = std::llround(Time::unscaledTimeAsDouble() * kSampleRate);
  if (target < s.rendered) s.rendered = target;  // the clock was reset
  // At most ten seconds are rendered in one go, which bounds the buffer after a long stall. The
  // rest of the gap is skipped, since rendered still moves to the target.
  const int frames = int(std::min<int64_t>(target - s.rendered, int64_t(kSampleRate) * 10));
  s.rendered = target;
  if (frames <= 0) return;
  s.buffer.assign(size_t(frames) * kChannels, 0.0f);

  AudioListener* listener = AudioListener::Active();
  const bool paused = AudioListener::pause();
  if (!paused) {
    // Without a listener the gain is 0 but the sources are still mixed, so their positions advance
    // and they end on time.
    const float master = listener ? AudioListener::volume() : 0.0f;
    auto& sources = detail::AudioRegistry::Sources();
    bool anyPlaying = false;
    for (size_t i = 0; i < sources.size(); ++i) {
      AudioSource& src = *sources[i];
      if (!src.m_Playing || !src.m_Clip) continue;
      anyPlaying = true;
      bool ended = false;
      MixSource(*src.m_Clip, src.m_Volume * master, s.buffer.data(), frames, ended, src.m_Position, src.m_Loop);
      // Stop only resets the source's state and leaves the registry alone, so the index stays
      // valid.
      if (ended) src.Stop();
    }
    if (anyPlaying && !listener && !s.warnedNoListener) {
      s.warnedNoListener = true;
      Debug::LogWarning("[AudioMixer] There are no audio listeners in the scene: the mix is silent");
    }
    if (listener) s.warnedNoListener = false;
    s.limiter.Process(s.buffer.data(), frames, kChannels);
  }

  // Reached while paused too: taps then get a block of zeros, so a recording keeps its length.
  std::lock_guard lock(s.tapMutex);
  for (size_t i = 0; i < s.taps.size(); ++i) {
    try {
      s.taps[i].tap(s.buffer.data(), frames);
    } catch (const std::exception& e) {
      Debug::LogError(std::string("[AudioMixer] a tap failed: ") + e.what());
    } catch (...) {
      Debug::LogError("[AudioMixer] a tap failed");
    }
  }
}

void AudioMixer::Install() {
  static std::once_flag once;
  std::call_once(once, [] {
    // After the frame's end-of-frame callbacks, before the render thread is told the frame ended.
    PlayerLoop::AddSystem(
        PlayerLoopPhase::EndOfFrame, 500, [] { AudioMixer::Render(); }, "Vexo.Audio.Mixer");
    PlayerLoop::AddSystem(
        PlayerLoopPhase::Reset, 0,
        [] {
          // Taps and their ids survive a reset; the frame count, the limiter's gain and the
          // listener's static settings start afresh.
          MixerState& s = State();
          s.rendered = 0;
          s.limiter = PeakLimiter(AudioMixer::kSampleRate);
          s.warnedNoListener = false;
          AudioListener::SetVolume(1.0f);
          AudioListener::SetPause(false);
        },
        "Vexo.Audio.Reset");
  });
}

namespace {
// In the player loop from the start (on the main thread, before main), so a tap added from
// another thread never has to install anything.
const bool g_MixerInstalled = (AudioMixer::Install(), true);
}  // namespace

}  // namespace Vexo
