#include "record/UrlRedaction.h"

namespace LMKernal {

std::string RedactUrl(std::string_view url) {
  const size_t scheme = url.find("://");
  if (scheme == std::string_view::npos) return std::string(url);
  std::string out(url.substr(0, scheme + 3));
  std::string_view rest = url.substr(scheme + 3);
  const size_t slash = rest.find('/');
  std::string_view authority = rest.substr(0, slash);
  std::string_view path = slash == std::string_view::npos ? std::string_view() : rest.substr(slash);
  const size_t at = authority.rfind('@');
  if (at != std::string_view::npos) {
    out += "***@";
    authority = authority.substr(at + 1);
  }
  out += authority;
  if (path.empty()) return out;
  // Keep the application name ("/live"); what follows it is the key.
  const size_t second = path.find('/', 1);
  out += path.substr(0, second);
  if (second != std::string_view::npos && second + 1 < path.size())
    out += "/***";
  else if (second != std::string_view::npos)
    out += "/";
  return out;
}

}  // namespace LMKernal
