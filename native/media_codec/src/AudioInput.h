#pragma once
// One sound source of a recording: blocks in any integer format, rate and channel count arrive on
// the producer's thread, are converted by libswresample to mono float at the output rate and wait
// in a FIFO until the mixer takes them on the encoder thread.
#include <atomic>
#include <cstdint>
#include <mutex>

struct AVAudioFifo;
struct SwrContext;

namespace MediaCodec {

class AudioInput {
 public:
  explicit AudioInput(int outputRate);
  ~AudioInput();
  AudioInput(const AudioInput&) = delete;
  AudioInput& operator=(const AudioInput&) = delete;

  // Interleaved signed integer samples of `bytesPerSample` (1, 2 or 4). False for a format that
  // cannot be converted.
  bool Push(const void* data, int frames, int bytesPerSample, int channels, int sampleRate);
  // Up to `count` samples into `out`; returns how many.
  int Take(float* out, int count);
  // Drops the oldest samples beyond `keep`.
  void Trim(int keep);
  void Clear();
  int Size();
  // True once any sample has arrived (a source that never delivers does not hold the mix back).
  bool Received() const { return m_Received.load(std::memory_order_relaxed); }

 private:
  bool Configure(int bytesPerSample, int channels, int sampleRate);
  std::mutex m_Mutex;
  int m_OutputRate;
  SwrContext* m_Swr = nullptr;
  int m_InBytes = 0, m_InChannels = 0, m_InRate = 0;
  AVAudioFifo* m_Fifo = nullptr;
  float* m_Scratch = nullptr;
  int m_ScratchSize = 0;
  std::atomic<bool> m_Received{false};
};

}  // namespace MediaCodec
