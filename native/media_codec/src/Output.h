#pragma once
// One recording's encoders and muxer: RGBA frames -> libswscale -> libx264, mono float samples ->
// AAC, both into an MP4 file, an FLV stream over RTMP or MPEG-TS over RTP. One thread at a time.
//
// A file is written as "PATH.part" beside its target and renamed to PATH (after fsync) only by a
// successful Finish; what a failure or a kill leaves is the .part file, playable up to its last
// fragment. A stream whose connection drops is "lost": the encoders go on (so the timeline goes
// on), packets are dropped until Reconnect opens a new connection.
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "Config.h"

struct AVFormatContext;
struct AVCodecContext;
struct AVIOContext;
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
  // Flushes the encoders, writes the trailer, closes and (a file) moves it to its final name.
  // `endSample` is where the sound must end (the end of the last video frame). Returns "" or the
  // reason (also an earlier write failure). Without a frame written no file is left.
  std::string Finish(int64_t endSample);
  bool Failed() const { return !m_Error.empty(); }
  const std::string& Error() const { return m_Error; }
  int64_t VideoFramesWritten() const { return m_VideoFrames; }
  bool HasAudio() const { return m_Audio != nullptr; }

  // A stream whose connection dropped (not a failure: Reconnect may bring it back).
  bool Lost() const { return m_Lost; }
  const std::string& LostReason() const { return m_LostReason; }
  // Video frames encoded while the stream was lost (not sent).
  int64_t FramesLost() const { return m_FramesLost; }
  // A new connection for a lost stream: "" when it is back (its next frame is a key frame).
  std::string Reconnect();

 private:
  std::string OpenVideo();
  std::string OpenAudio();
  std::string OpenMuxer();
  void CloseMuxer();
  bool Drain(AVCodecContext* codec);
  bool EncodeAudioFrame(int count);
  void Fail(const std::string& what, int err);
  void Lose(const std::string& what, int err);
  std::string Commit();
  void Close();

  Config m_Config;
  std::string m_Url;
  const std::atomic<bool>* m_Abort = nullptr;
  AVFormatContext* m_Format = nullptr;
  AVCodecContext* m_Video = nullptr;
  AVCodecContext* m_Audio = nullptr;
  int m_VideoIndex = -1, m_AudioIndex = -1;  // stream indices in every muxer
  AVFrame* m_VideoFrame = nullptr;
  AVFrame* m_AudioFrame = nullptr;
  AVFrame* m_SourceFrame = nullptr;  // wraps the pixels being converted
  AVPacket* m_Packet = nullptr;
  SwsContext* m_Sws = nullptr;
  std::vector<float> m_AudioPending;
  std::vector<uint8_t> m_LinearToSrgb;  // 256 entries when the texture holds linear colour
  std::vector<uint8_t> m_Converted;
  int64_t m_AudioPts = 0;
  int m_AudioSkip = 0;   // mixed samples still to drop in place of the encoder's priming
  int m_AudioFaded = 0;  // samples of the fade-in done
  int64_t m_VideoFrames = 0;
  bool m_HeaderWritten = false;
  std::string m_Error;

  // A local file: the descriptor of PATH.part and its own I/O context.
  int m_Fd = -1;
  std::string m_TempPath, m_FinalPath;
  AVIOContext* m_FileIo = nullptr;
  int m_FileErrno = 0;  // the system's reason of the last failed write

  // A stream.
  bool m_Lost = false;
  std::string m_LostReason;
  int64_t m_FramesLost = 0;
  bool m_ForceKey = false;
};

}  // namespace MediaCodec
