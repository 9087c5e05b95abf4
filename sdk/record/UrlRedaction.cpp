#include "record/UrlRedaction.h"

#include <vector>

#include "media_codec.h"

namespace LMKernal {

std::string RedactUrl(std::string_view url) {
  // The encoder library's redaction, so the SDK, its examples and the library's own log lines
  // hide the same parts the same way.
  const std::string text(url);
  char small[512];
  uint32_t length = 0;
  const int32_t result = HWEncoderRedactUrl(text.c_str(), small, sizeof(small), &length);
  if (result == 0) return std::string(small, length);
  if (result != 1) return "***";
  std::vector<char> large(size_t(length) + 1);
  if (HWEncoderRedactUrl(text.c_str(), large.data(), uint32_t(large.size()), &length) != 0) return "***";
  return std::string(large.data(), length);
}

}  // namespace LMKernal
