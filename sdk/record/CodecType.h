#pragma once
// Where the native encoder writes: a file or a stream.
#include <cstdint>

namespace LMKernal {

enum class CodecType : int32_t { Local = 0, Rtmp = 1, Rtp = 2 };

inline const char* ToString(CodecType type) {
  switch (type) {
    case CodecType::Local:
      return "Local";
    case CodecType::Rtmp:
      return "Rtmp";
    case CodecType::Rtp:
      return "Rtp";
  }
  return "Unknown";
}

}  // namespace LMKernal
