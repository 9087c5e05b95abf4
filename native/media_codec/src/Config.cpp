/*
 * Turns the caller's JSON text into a checked Config, reporting each refusal as a sentence and
 * success as an empty string. ParseConfig reads the keys through the typed getters, then checks
 * ranges, and finally hands a non-empty output path to CheckOutputPath, whose rules depend on the
 * codec type. LocalPath and ClampAacBitRate are helpers that derive a plain file name and a bit
 * rate within the encoder's limits.
 */
#include "Config.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <nlohmann/json.hpp>

#include "Url.h"

namespace MediaCodec {
namespace {

using nlohmann::json;

// Rates the AAC encoder has tables for.
constexpr std::array<int, 12> kAacRates = {96000, 88200, 64000, 48000, 44100, 32000,
                                           24000, 22050, 16000, 12000, 11025, 8000};
// Far beyond any encoder level; keeps width * height * 4 well inside 32 bits.
constexpr int kMaxDimension = 8192;

// Reads through 64 bits so that 3000000000 is refused as out of range instead of wrapping. A
// number written as 30.0 is a float to the parser and is refused too. `out` is written only on
// success.
std::string GetInt(const json& j, const char* key, int& out) {
  auto it = j.find(key);
  if (it == j.end()) return std::string("missing key \"") + key + "\"";
  if (!it->is_number_integer()) return std::string("\"") + key + "\" must be an integer";
  int64_t v = it->get<int64_t>();
  if (v < INT32_MIN || v > INT32_MAX) return std::string("\"") + key + "\" is out of range";
  out = int(v);
  return {};
}

std::string GetBool(const json& j, const char* key, bool& out) {
  auto it = j.find(key);
  if (it == j.end()) return std::string("missing key \"") + key + "\"";
  if (!it->is_boolean()) return std::string("\"") + key + "\" must be true or false";
  out = it->get<bool>();
  return {};
}

std::string GetString(const json& j, const char* key, std::string& out) {
  auto it = j.find(key);
  if (it == j.end()) return std::string("missing key \"") + key + "\"";
  if (!it->is_string()) return std::string("\"") + key + "\" must be a string";
  out = it->get<std::string>();
  return {};
}

}  // namespace

// The control character test comes before the refusals that quote part of the path, so no message
// built below can carry one.
std::string CheckOutputPath(CodecType type, const std::string& path) {
  if (path.empty()) return "\"outPutPath\" is empty";
  // A newline would let the address write lines of its own into the log.
  if (HasControlCharacter(path)) return "\"outPutPath\" holds a control character";
  const std::string scheme = SchemeOf(path);
  UrlParts url;
  std::string e;
  switch (type) {
    case CodecType::Local:
      if (!scheme.empty() && scheme != "file")
        return "\"outPutPath\" scheme '" + scheme + ":' is not allowed for a local file (codecType 0)";
      if (scheme == "file" && path.compare(4, 3, "://") == 0 && path.compare(7, 1, "/") != 0)
        return "\"outPutPath\" names a file on another host (file://host/...)";
      if (LocalPath(path).empty()) return "\"outPutPath\" names no file";
      // back() needs a non-empty string, which the check before this one guarantees.
      if (LocalPath(path).back() == '/') return "\"outPutPath\" names a folder, not a file";
      return {};
    case CodecType::Rtmp:
      if (scheme != "rtmp" || !SplitUrl(path, url)) return "\"outPutPath\" must be an rtmp:// address for codecType 1";
      if (!(e = CheckHostAndPort(url, false)).empty()) return "\"outPutPath\" " + e;
      if (url.path.size() < 2) return "\"outPutPath\" names no application (rtmp://host[:port]/app/key)";
      return {};
    case CodecType::Rtp:
      if (scheme != "rtp" || !SplitUrl(path, url)) return "\"outPutPath\" must be an rtp:// address for codecType 2";
      if (!(e = CheckHostAndPort(url, true)).empty()) return "\"outPutPath\" " + e;
      return {};
  }
  // Every case returns, so only a value outside the enum gets here.
  return "\"codecType\" is unknown";
}

std::string LocalPath(const std::string& path) {
  if (SchemeOf(path) != "file") return path;
  // "file:///abs" and "file:rel" are plain paths; nothing in them is decoded.
  if (path.compare(5, 2, "//") == 0) return path.substr(7);
  return path.substr(5);
}

int ClampAacBitRate(int bitRate, int sampleRate) {
  // The encoder's ceiling: 6144 bits per 1024-sample frame and channel.
  int64_t ceiling = int64_t(6144) * sampleRate / 1024;
  // At 48000 Hz the ceiling is 288000, at 8000 Hz it is 48000. std::clamp needs the ceiling to be
  // at least 8000, which holds for every rate ParseConfig accepts but not for rates below 1334 Hz.
  return int(std::clamp<int64_t>(bitRate, 8000, ceiling));
}

// Every key is required, and the first problem found is the one returned. Values gather in a local
// Config, so a refusal at any step leaves `out` untouched.
std::string ParseConfig(const char* text, Config& out) {
  if (!text) return "the configuration is null";
  // The false argument turns exceptions off; a syntax error then yields a discarded value, tested
  // next.
  json j = json::parse(text, nullptr, false);
  if (j.is_discarded()) return "the configuration is not valid JSON";
  if (!j.is_object()) return "the configuration is not a JSON object";
  Config c;
  int codec = 0;
  std::string e;
  if (!(e = GetInt(j, "width", c.width)).empty()) return e;
  if (!(e = GetInt(j, "height", c.height)).empty()) return e;
  if (!(e = GetInt(j, "bitRate", c.bitRate)).empty()) return e;
  if (!(e = GetInt(j, "fps", c.fps)).empty()) return e;
  if (!(e = GetInt(j, "codecType", codec)).empty()) return e;
  if (!(e = GetString(j, "outPutPath", c.outPutPath)).empty()) return e;
  if (!(e = GetInt(j, "useStepTime", c.useStepTime)).empty()) return e;
  if (!(e = GetBool(j, "useAlpha", c.useAlpha)).empty()) return e;
  if (!(e = GetBool(j, "useLinnerTexture", c.useLinnerTexture)).empty()) return e;
  if (!(e = GetBool(j, "addMicphoneAudio", c.addMicphoneAudio)).empty()) return e;
  if (!(e = GetBool(j, "addInternalAudio", c.addInternalAudio)).empty()) return e;
  if (!(e = GetInt(j, "audioSampleRate", c.audioSampleRate)).empty()) return e;
  if (!(e = GetInt(j, "audioBitRate", c.audioBitRate)).empty()) return e;

  // The largest frame, 8192 x 8192 at 4 bytes a pixel, takes 268435456 bytes.
  if (c.width <= 0 || c.width % 2 || c.width > kMaxDimension)
    return "\"width\" must be a positive even number up to 8192";
  if (c.height <= 0 || c.height % 2 || c.height > kMaxDimension)
    return "\"height\" must be a positive even number up to 8192";
  if (c.bitRate <= 0) return "\"bitRate\" must be positive";
  if (c.fps <= 0 || c.fps > 240) return "\"fps\" must be between 1 and 240";
  // Must precede the cast, so that codecType always holds one of the three enumerators.
  if (codec < 0 || codec > 2) return "\"codecType\" must be 0, 1 or 2";
  c.codecType = CodecType(codec);
  if (c.useStepTime != 0 && c.useStepTime != 1) return "\"useStepTime\" must be 0 or 1";
  // An exact match, not a range: 44100 passes, 40000 is refused although it lies between 8000 and
  // 96000.
  if (std::find(kAacRates.begin(), kAacRates.end(), c.audioSampleRate) == kAacRates.end())
    return "\"audioSampleRate\" must be a rate AAC supports (8000 to 96000)";
  // Only the sign is checked here; the upper limit depends on the sample rate and is applied by
  // ClampAacBitRate, which this function does not call.
  if (c.audioBitRate <= 0) return "\"audioBitRate\" must be positive";
  // No path yet is a configuration too (the audio-only recorder needs none); Start refuses it.
  if (!c.outPutPath.empty() && !(e = CheckOutputPath(c.codecType, c.outPutPath)).empty()) return e;
  // Replaces the whole Config, including `offline`, which no key sets: it becomes false here, so a
  // caller has to set it after parsing.
  out = std::move(c);
  return {};
}

}  // namespace MediaCodec
