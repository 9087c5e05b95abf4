#pragma once
// Keeps a mix within full scale without clipping it. Below the ceiling every sample passes
// untouched (gain 1). A sample that would pass the ceiling lowers the gain at once, exactly
// enough, for all channels together; the gain holds a moment and then returns to 1 smoothly.
// So a sum beyond full scale comes out as the same sound a little quieter: never wrapped, never
// cut flat. Header-only, so the engine's mixer and the encoder library share it without linking.
// One instance per stream of samples; not thread-safe.
#include <algorithm>
#include <cmath>

namespace Vexo {

class PeakLimiter {
 public:
  // -1 dBFS: leaves room for the overshoot of a lossy encoder's decoded output.
  static constexpr float kCeiling = 0.891f;

  explicit PeakLimiter(int sampleRate, float ceiling = kCeiling, float holdSeconds = 0.01f,
                       float releaseSeconds = 0.25f)
      : m_Ceiling(ceiling),
        m_Hold(std::max(1, int(holdSeconds * float(sampleRate)))),
        // Per sample, the distance to gain 1 shrinks by this factor (to 1/e in releaseSeconds).
        m_Release(std::exp(-1.0f / std::max(1.0f, releaseSeconds * float(sampleRate)))) {}

  // One frame of `channels` interleaved samples, in place.
  void Process(float* frame, int channels) {
    float peak = 0.0f;
    for (int c = 0; c < channels; ++c) peak = std::max(peak, std::fabs(frame[c]));
    if (!std::isfinite(peak)) {
      for (int c = 0; c < channels; ++c) frame[c] = 0.0f;
      return;
    }
    if (peak * m_Gain > m_Ceiling) {
      m_Gain = m_Ceiling / peak;
      m_HoldLeft = m_Hold;
    } else if (m_HoldLeft > 0) {
      --m_HoldLeft;
    } else {
      m_Gain = 1.0f - (1.0f - m_Gain) * m_Release;
    }
    for (int c = 0; c < channels; ++c) frame[c] *= m_Gain;
  }
  void Process(float* samples, int frames, int channels) {
    for (int i = 0; i < frames; ++i) Process(samples + size_t(i) * size_t(channels), channels);
  }
  float Gain() const { return m_Gain; }

 private:
  float m_Ceiling;
  int m_Hold;
  float m_Release;
  float m_Gain = 1.0f;
  int m_HoldLeft = 0;
};

}  // namespace Vexo
