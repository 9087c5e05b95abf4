#pragma once
// The native encoder's configuration, sent to it as one JSON object whose keys keep this order.
#include <string>
#include <string_view>

#include "record/CameraParameters.h"
#include "record/CodecType.h"

namespace LMKernal {

class NativeEncodeConfig {
 public:
  NativeEncodeConfig() = default;
  // The configuration of a session: its size (twice the width in WidescreenBlend), frame rate, alpha, colour space and
  // sound, to `path`.
  NativeEncodeConfig(const CameraParameters& param, std::string path);

  // Width of the video in pixels.
  int width = 1280;
  // Height of the video in pixels.
  int height = 720;
  // Video bit rate, in bits per second.
  int bitRate = 10240000;
  // Frames per second.
  int fps = 30;
  // Output kind: 0 an MP4 file, 1 an RTMP stream, 2 an RTP stream.
  int codecType = 0;
  // File path or stream address.
  std::string outPutPath;
  // 1: frames follow each other one step apart; 0: their time stamps place them.
  int useStepTime = 0;
  // The blend texture has an alpha channel (virtual content of opacity 0).
  bool useAlpha = false;
  // The blend texture holds linear colour.
  bool useLinnerTexture = false;
  // Record the microphone.
  bool addMicphoneAudio = false;
  // Record the application's sound.
  bool addInternalAudio = false;
  // Audio sample rate, in Hz.
  int audioSampleRate = 16000;
  // Audio bit rate, in bits per second.
  int audioBitRate = 128000;

  // Sets the path and the codec type that follows from it.
  void SetOutPutPath(std::string path);
  // The codec type of an output: 1 for "rtmp://...", 2 for "rtp://...", else 0 (a file).
  static int GetCodecTypeByPath(std::string_view path);
  // The JSON text.
  std::string ToString() const;
};

}  // namespace LMKernal
