// The encoder's configuration JSON on a created handle: any document is either taken (0) or
// refused as a bad configuration (2); the handle stays usable and is destroyed cleanly. A taken
// destination holds no control character and, for a stream, a port from 1 to 65535. The shown
// (redacted) form of any text holds no control character, and a secret placed where addresses
// carry secrets (user information, the key path, a query value, after a space in the key) never
// shows.
#include <nlohmann/json.hpp>

#include <string>

#include "media_codec.h"
#include "targets/FuzzTargets.h"

namespace LMFuzz {
namespace {

constexpr const char* kValid =
    R"({"width": 64, "height": 64, "bitRate": 500000, "fps": 30, "codecType": 0,
        "outPutPath": "/tmp/lmsdk-fuzz.mp4", "useStepTime": 1, "useAlpha": false, "useLinnerTexture": false,
        "addMicphoneAudio": false, "addInternalAudio": false, "audioSampleRate": 44100, "audioBitRate": 64000})";

bool HasControl(const std::string& s) {
  for (char c : s)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return true;
  return false;
}

std::string Shown(const std::string& url) {
  uint32_t length = 0;
  const int32_t sized = HWEncoderRedactUrl(url.c_str(), nullptr, 0, &length);
  LMFUZZ_CHECK(sized == 1, "the shown length is told without a buffer");
  std::string out(size_t(length) + 1, '\0');
  LMFUZZ_CHECK(HWEncoderRedactUrl(url.c_str(), out.data(), uint32_t(out.size()), &length) == 0,
               "the shown form fits the length told");
  out.resize(length);
  return out;
}

// The port of scheme://[user@]host[:port]/..., or -1 when none is written.
long PortOf(const std::string& url) {
  const size_t scheme = url.find("://");
  if (scheme == std::string::npos) return -1;
  std::string authority = url.substr(scheme + 3, url.find_first_of("/?#", scheme + 3) - (scheme + 3));
  if (size_t at = authority.rfind('@'); at != std::string::npos) authority = authority.substr(at + 1);
  const size_t close = authority.rfind(']');
  const size_t colon = authority.rfind(':');
  if (colon == std::string::npos || (close != std::string::npos && colon < close)) return -1;
  const std::string port = authority.substr(colon + 1);
  if (port.empty() || port.size() > 6 || port.find_first_not_of("0123456789") != std::string::npos) return 0;
  return std::stol(port);
}

}  // namespace

int EncoderConfig(const uint8_t* data, size_t size) {
  uint64_t handle = 0;
  LMFUZZ_CHECK(HWEncoderCreate(&handle) == 0 && handle != 0, "an encoder handle is created");
  const std::string doc(reinterpret_cast<const char*>(data), size);
  const int32_t result = HWEncoderSetConfigration(handle, doc.c_str());
  LMFUZZ_CHECK(result == 0 || result == 2, "a configuration is taken or refused as bad");
  if (result == 0) {
    const auto j = nlohmann::json::parse(doc.c_str(), nullptr, false);
    const std::string path = j.value("outPutPath", std::string());
    LMFUZZ_CHECK(!HasControl(path), "a taken destination holds no control character");
    if (j.value("codecType", 0) != 0 && !path.empty()) {
      const long port = PortOf(path);
      LMFUZZ_CHECK(port == -1 || (port >= 1 && port <= 65535), "a taken stream's port is 1 to 65535");
      LMFUZZ_CHECK(j.value("codecType", 0) != 2 || port != -1, "a taken RTP destination has a port");
    }
  }
  // After a refusal (or not), a valid configuration is still taken.
  LMFUZZ_CHECK(HWEncoderSetConfigration(handle, kValid) == 0, "the handle takes a valid configuration afterwards");
  LMFUZZ_CHECK(HWEncoderDestroy(handle) == 0, "the handle is destroyed");

  const std::string text = doc.substr(0, doc.find('\0'));
  LMFUZZ_CHECK(!HasControl(Shown(text)), "a shown address holds no control character");
  // The input as a secret: the characters that end a part of an address taken out.
  std::string secret;
  for (char c : text)
    if (!HasControl(std::string(1, c)) && std::string("/?#@&=:[] ").find(c) == std::string::npos) secret += c;
  const std::string skeleton = "rtmp://***@host:1935/live/***?token=***#";
  if (secret.size() >= 3 && skeleton.find(secret) == std::string::npos) {
    for (const std::string& url :
         {"rtmp://user:" + secret + "@host:1935/live/key", "rtmp://" + secret + "@host:1935/live/key",
          "rtmp://host:1935/live/" + secret, "rtmp://host:1935/live/a/" + secret + "?x=1",
          "rtmp://host:1935/live?token=" + secret, "rtmp://host:1935/live/key?a=1&token=" + secret,
          "rtmp://host:1935/live/key " + secret, "rtmp://host:1935/live#" + secret})
      LMFUZZ_CHECK(Shown(url).find(secret) == std::string::npos, "a secret of an address never shows");
  }
  return 0;
}

}  // namespace LMFuzz
