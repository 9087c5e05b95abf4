#pragma once
// Streams carry credentials in their address (rtmp://host/app/KEY, rtp://user:pass@host): logs
// show them as "***".
#include <string>
#include <string_view>

namespace LMKernal {

// A stream address with its user, password and the path after the application name replaced by
// "***"; anything that is not a URL (a file path) is returned unchanged.
std::string RedactUrl(std::string_view url);

}  // namespace LMKernal
