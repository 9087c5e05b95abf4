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
  NativeEncodeConfig(const CameraParameters& param, std::string path);

  int width = 1280;
  int height = 720;
  int bitRate = 10240000;
  int fps = 30;
  int codecType = 0;
  std::string outPutPath;
  int useStepTime = 0;
  bool useAlpha = false;
  bool useLinnerTexture = false;
  bool addMicphoneAudio = false;
  bool addInternalAudio = false;
  int audioSampleRate = 16000;
  int audioBitRate = 128000;

  // Sets the path and the codec type that follows from it.
  void SetOutPutPath(std::string path);
  static int GetCodecTypeByPath(std::string_view path);
  // The JSON text.
  std::string ToString() const;
};

}  // namespace LMKernal
