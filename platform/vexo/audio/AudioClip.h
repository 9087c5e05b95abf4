#pragma once
// Sound data: interleaved float samples (-1..1) with a rate and a channel count. Immutable once
// made, shared by the sources that play it. Any thread may read it.
#include <memory>
#include <string>
#include <vector>

namespace Vexo {

class AudioClip {
 public:
  // Null (logged) for no channels, a rate <= 0 or a sample count that is not a whole number of
  // frames.
  static std::shared_ptr<AudioClip> Create(std::string name, std::vector<float> samples, int channels, int frequency);
  // A sine tone of `seconds` at `amplitude` (peak), mono; loops without a click when `seconds`
  // holds a whole number of periods.
  static std::shared_ptr<AudioClip> Tone(std::string name, float frequencyHz, float seconds, float amplitude,
                                         int sampleRate = 48000);

  const std::string& name() const { return m_Name; }
  int samples() const { return int(m_Data.size() / size_t(m_Channels)); }  // frames
  int channels() const { return m_Channels; }
  int frequency() const { return m_Frequency; }
  float length() const { return float(samples()) / float(m_Frequency); }
  const std::vector<float>& data() const { return m_Data; }

 private:
  AudioClip(std::string name, std::vector<float> data, int channels, int frequency)
      : m_Name(std::move(name)), m_Data(std::move(data)), m_Channels(channels), m_Frequency(frequency) {}
  std::string m_Name;
  std::vector<float> m_Data;
  int m_Channels;
  int m_Frequency;
};

}  // namespace Vexo
