#pragma once
// The application-sound tap: sits on the scene object of the audio listener, records the
// engine's mix while recording (16-bit mono at the mix's rate) and hands it out in blocks.
// The mix arrives on the main thread; Flush may be called from any thread.
#include <cstdint>
#include <mutex>
#include <vector>

#include "vexo/Behaviour.h"

namespace LMKernal {

class AudioRecordTool : public Vexo::Behaviour {
 public:
  ~AudioRecordTool() override;
  // Starts recording the engine's mix.
  void StartRecording();
  // Stops recording; what was recorded stays for Flush.
  void StopRecording();
  // Whether the mix is being recorded.
  bool IsRecording() const;
  // Moves what was recorded since the last call into `block` (replacing its content); false
  // when nothing is waiting.
  bool Flush(std::vector<uint8_t>& block);
  // Sample rate of the recorded sound, in Hz (the mix's).
  int SampleRate() const;

 protected:
  void OnDestroy() override;

 private:
  void OnMix(const float* samples, int frames);
  mutable std::mutex m_Lock;
  std::vector<uint8_t> m_Pending;
  int m_TapId = 0;
};

}  // namespace LMKernal
