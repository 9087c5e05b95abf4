#pragma once
// The encoder configuration as the caller sends it (a JSON object of thirteen keys).
#include <string>

namespace MediaCodec {

enum class CodecType : int { Local = 0, Rtmp = 1, Rtp = 2 };

struct Config {
  int width = 0;
  int height = 0;
  int bitRate = 0;
  int fps = 0;
  CodecType codecType = CodecType::Local;
  std::string outPutPath;
  int useStepTime = 0;
  bool useAlpha = false;
  bool useLinnerTexture = false;
  bool addMicphoneAudio = false;
  bool addInternalAudio = false;
  int audioSampleRate = 0;
  int audioBitRate = 0;

  // Not a key: set by HWEncoderSetClock (fixed-step time).
  bool offline = false;

  bool HasAudio() const { return addMicphoneAudio || addInternalAudio; }
};

// Parses and checks `json`. Returns "" and fills `out`, or the reason (naming the key) and leaves
// `out` as it was.
std::string ParseConfig(const char* json, Config& out);

// "" when `path` is allowed for `type` (a local file; rtmp://host/app/...; rtp://host:port),
// otherwise the reason. Pseudo-protocols and other schemes are never allowed.
std::string CheckOutputPath(CodecType type, const std::string& path);

// The local file name FFmpeg should open (a "file:" prefix removed).
std::string LocalPath(const std::string& path);

// The AAC bit rate the encoder accepts for one channel at `sampleRate`.
int ClampAacBitRate(int bitRate, int sampleRate);

}  // namespace MediaCodec
