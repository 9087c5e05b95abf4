// The encoder's configuration JSON on a created handle: any document is either taken (0) or
// refused as a bad configuration (2); the handle stays usable and is destroyed cleanly.
#include <string>

#include "media_codec.h"
#include "targets/FuzzTargets.h"

namespace LMFuzz {
namespace {

constexpr const char* kValid =
    R"({"width": 64, "height": 64, "bitRate": 500000, "fps": 30, "codecType": 0,
        "outPutPath": "/tmp/lmsdk-fuzz.mp4", "useStepTime": 1, "useAlpha": false, "useLinnerTexture": false,
        "addMicphoneAudio": false, "addInternalAudio": false, "audioSampleRate": 44100, "audioBitRate": 64000})";

}  // namespace

int EncoderConfig(const uint8_t* data, size_t size) {
  uint64_t handle = 0;
  LMFUZZ_CHECK(HWEncoderCreate(&handle) == 0 && handle != 0, "an encoder handle is created");
  const std::string doc(reinterpret_cast<const char*>(data), size);
  const int32_t result = HWEncoderSetConfigration(handle, doc.c_str());
  LMFUZZ_CHECK(result == 0 || result == 2, "a configuration is taken or refused as bad");
  // After a refusal (or not), a valid configuration is still taken.
  LMFUZZ_CHECK(HWEncoderSetConfigration(handle, kValid) == 0, "the handle takes a valid configuration afterwards");
  LMFUZZ_CHECK(HWEncoderDestroy(handle) == 0, "the handle is destroyed");
  return 0;
}

}  // namespace LMFuzz
