#pragma once
// One recording's encoders and muxer: RGBA frames -> libswscale -> libx264, mono float samples ->
// AAC, both into an MP4 file, an FLV stream over RTMP or MPEG-TS over RTP. One thread at a time.
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "Config.h"

struct AVFormatContext;
struct AVCodecContext;
struct AVStream;
struct AVFrame;
struct AVPacket;
struct SwsContext;

namespace MediaCodec {

class Output {
 public:
  Output() = default;
  ~Output();
  Output(const Output&) = delete;
  Output& operator=(const Output&) = delete;

  // Opens the encoders and the output and writes the header. Returns "" or the reason; on failure
  // nothing is left at a local path. `abort` (may be null) ends a blocking connect or write.
  std::string Open(const Config& config, const std::atomic<bool>* abort);
  // Bottom-up RGBA rows (as GL reads them) of the configured size, at frame index `pts`.
  bool WriteVideo(const uint8_t* rgba, int64_t pts);
  // Mono samples in -1..1, in order; encoded in whole AAC frames.
  bool WriteAudio(const float* samples, int count);
  // Flushes the encoders, writes the trailer, closes. Returns "" or the reason (also an earlier
  // write failure).
  std::string Finish();
  bool Failed() const { return !m_Error.empty(); }
  const std::string& Error() const { return m_Error; }
  int64_t VideoFramesWritten() const { return m_VideoFrames; }
  bool HasAudio() const { return m_Audio != nullptr; }
  // The local file did not exist before Open: only then may a failed recording remove it.
  bool CreatedFile() const { return m_CreatesFile; }

 private:
  std::string OpenVideo();
  std::string OpenAudio();
  bool Drain(AVCodecContext* codec, AVStream* stream);
  bool EncodeAudioFrame(int count);
  void Fail(const std::string& what, int err);
  void Close();

  Config m_Config;
  std::string m_Url;
  AVFormatContext* m_Format = nullptr;
  AVCodecContext* m_Video = nullptr;
  AVCodecContext* m_Audio = nullptr;
  AVStream* m_VideoStream = nullptr;
  AVStream* m_AudioStream = nullptr;
  AVFrame* m_VideoFrame = nullptr;
  AVFrame* m_AudioFrame = nullptr;
  AVFrame* m_SourceFrame = nullptr;  // wraps the pixels being converted
  AVPacket* m_Packet = nullptr;
  SwsContext* m_Sws = nullptr;
  std::vector<float> m_AudioPending;
  std::vector<uint8_t> m_LinearToSrgb;  // 256 entries when the texture holds linear colour
  std::vector<uint8_t> m_Converted;
  int64_t m_AudioPts = 0;
  int m_AudioSkip = 0;  // mixed samples still to drop in place of the encoder's priming
  int64_t m_VideoFrames = 0;
  bool m_HeaderWritten = false;
  bool m_LocalFileCreated = false;
  bool m_CreatesFile = false;
  std::string m_Error;
};

}  // namespace MediaCodec
