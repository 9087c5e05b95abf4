/*
 * Turns sound blocks of varying integer format, rate and channel count into one queue of mono
 * float samples at a fixed output rate. Push readies the converter through Configure, converts
 * into a reused scratch buffer and appends to the FIFO, which Take, Trim, Clear and Size then read
 * or shorten. One mutex guards converter, scratch buffer and FIFO, so producer and consumer may be
 * on different threads.
 */
#include "AudioInput.h"

#include <vector>

extern "C" {
#include <libavutil/audio_fifo.h>
#include <libavutil/channel_layout.h>
#include <libavutil/mem.h>
#include <libswresample/swresample.h>
}

namespace MediaCodec {

AudioInput::AudioInput(int outputRate) : m_OutputRate(outputRate) {
  m_Fifo = av_audio_fifo_alloc(AV_SAMPLE_FMT_FLT, 1, outputRate);
}

AudioInput::~AudioInput() {
  swr_free(&m_Swr);
  if (m_Fifo) av_audio_fifo_free(m_Fifo);
  av_free(m_Scratch);
}

// Keeps the converter while the format is unchanged; a change discards it with any samples it
// still holds, but leaves the FIFO alone. After a refusal m_Swr is null, so the next Push builds
// anew. Call with m_Mutex held.
bool AudioInput::Configure(int bytesPerSample, int channels, int sampleRate) {
  if (m_Swr && bytesPerSample == m_InBytes && channels == m_InChannels && sampleRate == m_InRate) return true;
  swr_free(&m_Swr);
  AVSampleFormat in = bytesPerSample == 1   ? AV_SAMPLE_FMT_U8
                      : bytesPerSample == 2 ? AV_SAMPLE_FMT_S16
                      : bytesPerSample == 4 ? AV_SAMPLE_FMT_S32
                                            : AV_SAMPLE_FMT_NONE;
  if (in == AV_SAMPLE_FMT_NONE || channels < 1 || channels > 8 || sampleRate < 1000 || sampleRate > 384000)
    return false;
  AVChannelLayout inLayout, outLayout = AV_CHANNEL_LAYOUT_MONO;
  av_channel_layout_default(&inLayout, channels);
  if (swr_alloc_set_opts2(&m_Swr, &outLayout, AV_SAMPLE_FMT_FLT, m_OutputRate, &inLayout, in, sampleRate, 0, nullptr) <
      0)
    return false;
  // An equal share of every channel, so a signal present on all of them keeps its level.
  std::vector<double> matrix(size_t(channels), 1.0 / channels);
  // The matrix must be set before swr_init. For stereo each weight is 0.5: 0.8 on both channels
  // stays 0.8, on one alone becomes 0.4.
  if (channels > 1 && swr_set_matrix(m_Swr, matrix.data(), channels) < 0) {
    swr_free(&m_Swr);
    return false;
  }
  if (swr_init(m_Swr) < 0) {
    swr_free(&m_Swr);
    return false;
  }
  m_InBytes = bytesPerSample, m_InChannels = channels, m_InRate = sampleRate;
  return true;
}

bool AudioInput::Push(const void* data, int frames, int bytesPerSample, int channels, int sampleRate) {
  if (!data || frames <= 0) return frames == 0;
  std::lock_guard lock(m_Mutex);
  if (!m_Fifo || !Configure(bytesPerSample, channels, sampleRate)) return false;
  // An upper bound that counts samples still held in the resampler, so the output cannot overrun
  // the scratch buffer, which only ever grows.
  int capacity = swr_get_out_samples(m_Swr, frames);
  if (capacity > m_ScratchSize) {
    av_free(m_Scratch);
    m_Scratch = static_cast<float*>(av_malloc(size_t(capacity) * sizeof(float)));
    m_ScratchSize = m_Scratch ? capacity : 0;
    if (!m_Scratch) return false;
  }
  const uint8_t* in[1] = {static_cast<const uint8_t*>(data)};
  uint8_t* out[1] = {reinterpret_cast<uint8_t*>(m_Scratch)};
  int n = swr_convert(m_Swr, out, capacity, in, frames);
  if (n < 0) return false;
  void* planes[1] = {m_Scratch};
  // A resampler may keep a short first block back and give n = 0, which does not count as received
  // yet.
  if (n > 0) m_Received.store(true, std::memory_order_relaxed);
  return av_audio_fifo_write(m_Fifo, planes, n) == n;
}

int AudioInput::Take(float* out, int count) {
  std::lock_guard lock(m_Mutex);
  if (!m_Fifo || count <= 0) return 0;
  void* planes[1] = {out};
  int n = av_audio_fifo_read(m_Fifo, planes, count);
  return n < 0 ? 0 : n;
}

void AudioInput::Trim(int keep) {
  std::lock_guard lock(m_Mutex);
  if (!m_Fifo) return;
  int excess = av_audio_fifo_size(m_Fifo) - keep;
  if (excess > 0) av_audio_fifo_drain(m_Fifo, excess);
}

// Empties the FIFO only: samples inside the resampler and the m_Received flag stay.
void AudioInput::Clear() {
  std::lock_guard lock(m_Mutex);
  if (m_Fifo) av_audio_fifo_reset(m_Fifo);
}

int AudioInput::Size() {
  std::lock_guard lock(m_Mutex);
  return m_Fifo ? av_audio_fifo_size(m_Fifo) : 0;
}

}  // namespace MediaCodec
