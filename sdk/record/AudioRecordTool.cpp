/*
 * Taps the engine's mix and turns it into little-endian 16-bit mono bytes that wait in m_Pending
 * until Flush takes them. The tap id doubles as the recording state, with 0 meaning no tap. OnMix
 * and Flush share m_Lock, since they may run on different threads.
 */
#include "record/AudioRecordTool.h"

#include <algorithm>
#include <cmath>

#include "vexo/audio/AudioMixer.h"

namespace LMKernal {

AudioRecordTool::~AudioRecordTool() { StopRecording(); }

void AudioRecordTool::OnDestroy() { StopRecording(); }

int AudioRecordTool::SampleRate() const { return Vexo::AudioMixer::kSampleRate; }

void AudioRecordTool::StartRecording() {
  if (m_TapId != 0) return;
  m_TapId = Vexo::AudioMixer::AddTap([this](const float* samples, int frames) { OnMix(samples, frames); });
}

void AudioRecordTool::StopRecording() {
  if (m_TapId == 0) return;
  Vexo::AudioMixer::RemoveTap(m_TapId);
  m_TapId = 0;
}

bool AudioRecordTool::IsRecording() const { return m_TapId != 0; }

// Averages the channels of each frame, clamps to [-1, 1] and appends two bytes, low byte first.
// With two channels at 0.5 and 0.25 the mean is 0.375, which scales to 12288 (0x3000) and is
// stored as 00 30.
void AudioRecordTool::OnMix(const float* samples, int frames) {
  std::lock_guard lock(m_Lock);
  const size_t first = m_Pending.size();
  m_Pending.resize(first + size_t(frames) * 2);
  for (int i = 0; i < frames; ++i) {
    float mono = 0;
    for (int c = 0; c < Vexo::AudioMixer::kChannels; ++c) mono += samples[i * Vexo::AudioMixer::kChannels + c];
    mono = std::clamp(mono / float(Vexo::AudioMixer::kChannels), -1.0f, 1.0f);
    const int16_t s = int16_t(std::lround(mono * 32767.0f));
    m_Pending[first + size_t(i) * 2] = uint8_t(s & 0xff);
    m_Pending[first + size_t(i) * 2 + 1] = uint8_t((s >> 8) & 0xff);
  }
}

bool AudioRecordTool::Flush(std::vector<uint8_t>& block) {
  std::lock_guard lock(m_Lock);
  block.clear();
  if (m_Pending.empty()) return false;
  // Swapping avoids copying the sound under the lock; the emptied vector of the caller becomes the
  // next pending buffer.
  block.swap(m_Pending);
  return true;
}

}  // namespace LMKernal
