/*
 * Builds immutable clips behind a checked factory: Tone computes its samples and then goes through
 * Create, so both ways of making a clip pass the same test.
 */
#include "vexo/audio/AudioClip.h"

#include <cmath>
#include <fmt/format.h>
#include <numbers>

#include "vexo/Debug.h"

namespace Vexo {

std::shared_ptr<AudioClip> AudioClip::Create(std::string name, std::vector<float> samples, int channels,
                                             int frequency) {
  // The channel test comes first because the modulo would divide by zero without it. An empty
  // sample list passes and gives a clip of 0 frames.
  if (channels <= 0 || frequency <= 0 || samples.size() % size_t(channels) != 0) {
    Debug::LogError(fmt::format("[AudioClip] '{}': {} samples cannot be {} channel(s) at {} Hz", name, samples.size(),
                                channels, frequency));
    return nullptr;
  }
  return std::shared_ptr<AudioClip>(new AudioClip(std::move(name), std::move(samples), channels, frequency));
}

std::shared_ptr<AudioClip> AudioClip::Tone(std::string name, float frequencyHz, float seconds, float amplitude,
                                           int sampleRate) {
  // The negated comparisons also turn away NaN, which a plain <= test would let through.
  if (sampleRate <= 0 || !(seconds > 0.0f) || !(frequencyHz >= 0.0f)) {
    Debug::LogError(fmt::format("[AudioClip] '{}': a tone needs a positive length and rate", name));
    return nullptr;
  }
  size_t frames = size_t(std::llround(double(seconds) * sampleRate));
  std::vector<float> data(frames);
  const double w = 2.0 * std::numbers::pi * frequencyHz / sampleRate;
  // The phase comes from i, not from a running sum, so rounding errors do not pile up over a long
  // tone.
  for (size_t i = 0; i < frames; ++i) data[i] = float(amplitude * std::sin(w * double(i)));
  return Create(std::move(name), std::move(data), 1, sampleRate);
}

}  // namespace Vexo
