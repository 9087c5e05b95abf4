#pragma once
// Output addresses: one parser for the checks at configuration and for the redaction of every
// address the library (and, through HWEncoderRedactUrl, its callers) logs or reports.
#include <string>
#include <string_view>

namespace MediaCodec {

// scheme://[userinfo@]host[:port][/path][?query][#fragment], split without decoding.
struct UrlParts {
  std::string scheme;  // lower-cased
  std::string userinfo, host, port, path, query, fragment;
  bool hasUserinfo = false, hasPort = false, hasQuery = false, hasFragment = false;
};

// False when `url` is not of the scheme://authority form.
bool SplitUrl(std::string_view url, UrlParts& out);

// The scheme of "scheme:..." lower-cased, or "" when there is none.
std::string SchemeOf(std::string_view text);

// True for a byte below 0x20 or 0x7F.
bool HasControlCharacter(std::string_view text);

// "" when `host` and `port` name a network destination (host: a name, IPv4 or [IPv6]; port:
// digits, 1 to 65535; `portRequired` when the scheme has no default), else the reason.
std::string CheckHostAndPort(const UrlParts& parts, bool portRequired);

// A URL as it may be shown: user information, the path after its first element (a stream's key),
// every query value and the fragment become "***"; control characters are shown as \xNN.
// Text that is not a URL (a file path) is returned with only the control characters escaped.
//   "rtmp://u:p@host:1935/live/key?token=t" -> "rtmp://***@host:1935/live/***?token=***"
std::string RedactUrl(std::string_view url);

}  // namespace MediaCodec
