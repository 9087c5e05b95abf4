#pragma once
// Streams carry credentials in their address (rtmp://host/app/KEY?token=..., rtp://user:pass@host):
// logs and reports show them as "***".
#include <string>
#include <string_view>

namespace LMKernal {

// A stream address with its user information, the path after the application name, every query
// value and any fragment replaced by "***", control characters shown as \xNN (HWEncoderRedactUrl
// of the encoder library); a file path is returned unchanged.
std::string RedactUrl(std::string_view url);

}  // namespace LMKernal
