/*
 * Turns camera parameters and an output path into the settings of the native encoder and writes
 * them out as JSON. The codec type always follows from the path, so a path should be changed
 * through SetOutPutPath, which updates both.
 */
#include "record/NativeEncodeConfig.h"

#include <limits>
#include <nlohmann/json.hpp>

#include "vexo/QualitySettings.h"

namespace LMKernal {

// denorm_min is the smallest positive float, so useAlpha is true only for an opacity of 0 or less:
// 0 gives true, 1.0 gives false.
NativeEncodeConfig::NativeEncodeConfig(const CameraParameters& param, std::string path)
    : width(param.BlendTextureWidth()),
      height(param.cameraResolutionHeight),
      bitRate(param.videoBitRate),
      fps(param.frameRate),
      useAlpha(param.hologramOpacity < std::numeric_limits<float>::denorm_min()),
      useLinnerTexture(Vexo::QualitySettings::activeColorSpace() == Vexo::ColorSpace::Linear),
      addMicphoneAudio(param.CaptureAudioMic()),
      addInternalAudio(param.CaptureAudioApplication()) {
  SetOutPutPath(std::move(path));
}

void NativeEncodeConfig::SetOutPutPath(std::string path) {
  // The type is taken before the move, which may leave `path` empty.
  codecType = GetCodecTypeByPath(path);
  outPutPath = std::move(path);
}

int NativeEncodeConfig::GetCodecTypeByPath(std::string_view path) {
  if (path.starts_with("rtmp://")) return int(CodecType::Rtmp);
  if (path.starts_with("rtp://")) return int(CodecType::Rtp);
  return int(CodecType::Local);
}

std::string NativeEncodeConfig::ToString() const {
  // The ordered type keeps the keys in the order written here; the plain json type would sort
  // them.
  nlohmann::ordered_json j;
  j["width"] = width;
  j["height"] = height;
  j["bitRate"] = bitRate;
  j["fps"] = fps;
  j["codecType"] = codecType;
  j["outPutPath"] = outPutPath;
  j["useStepTime"] = useStepTime;
  j["useAlpha"] = useAlpha;
  j["useLinnerTexture"] = useLinnerTexture;
  j["addMicphoneAudio"] = addMicphoneAudio;
  j["addInternalAudio"] = addInternalAudio;
  j["audioSampleRate"] = audioSampleRate;
  j["audioBitRate"] = audioBitRate;
  // A path that is not valid UTF-8 is replaced, not thrown about.
  return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace LMKernal
