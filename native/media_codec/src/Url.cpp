/*
 * Splits an address into parts by plain text search, then uses that split to check a host and port
 * or to build a form fit for display. CheckHostAndPort takes parts the caller has already filled
 * in, while RedactUrl runs SplitUrl itself and puts the pieces back together with the secrets
 * masked. No state is kept between calls.
 */
#include "Url.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>

namespace MediaCodec {
namespace {

// The cast matters where char is signed: a UTF-8 byte such as 0xC3 would be negative, hence below
// 0x20, and be taken for a control character.
bool IsControl(char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; }

// Control characters as \xNN, so a shown address can never start a line of its own.
std::string Escaped(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (IsControl(c))
      out += fmt::format("\\x{:02X}", static_cast<unsigned char>(c));
    else
      out += c;
  }
  return out;
}

bool HostNameCharacter(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '.' || c == '_';
}

}  // namespace

std::string SchemeOf(std::string_view text) {
  if (text.empty() || !std::isalpha(static_cast<unsigned char>(text[0]))) return {};
  size_t i = 0;
  while (i < text.size() &&
         (std::isalnum(static_cast<unsigned char>(text[i])) || text[i] == '+' || text[i] == '-' || text[i] == '.'))
    ++i;
  // A colon alone is enough here, so "C:/clip.mp4" yields "c"; SplitUrl additionally insists on
  // "://".
  if (i >= text.size() || text[i] != ':') return {};
  std::string s(text.substr(0, i));
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return s;
}

bool HasControlCharacter(std::string_view text) { return std::any_of(text.begin(), text.end(), IsControl); }

bool SplitUrl(std::string_view url, UrlParts& p) {
  p = UrlParts{};
  p.scheme = SchemeOf(url);
  if (p.scheme.empty() || url.substr(p.scheme.size(), 3) != "://") return false;
  std::string_view rest = url.substr(p.scheme.size() + 3);
  // The authority is cut off first, so an '@' or ':' further on in the path or query is not
  // mistaken for user information or a port.
  const size_t authorityEnd = rest.find_first_of("/?#");
  std::string_view authority = rest.substr(0, authorityEnd);
  rest = authorityEnd == std::string_view::npos ? std::string_view() : rest.substr(authorityEnd);
  // Searching for the last '@' keeps a password containing one whole: "u:p@ss@host" gives userinfo
  // "u:p@ss" and host "host", so no piece of it ends up in the host, which RedactUrl shows.
  if (const size_t at = authority.rfind('@'); at != std::string_view::npos) {
    p.hasUserinfo = true;
    p.userinfo = std::string(authority.substr(0, at));
    authority = authority.substr(at + 1);
  }
  // "[v6]:port" keeps its colons inside the brackets.
  size_t colon = std::string_view::npos;
  // For "[::1]:1935" the bracket closes at 4 and the colon is found at 5, giving host "[::1]" and
  // port "1935". An unclosed bracket leaves everything in the host, which CheckHostAndPort then
  // rejects.
  if (!authority.empty() && authority[0] == '[') {
    const size_t close = authority.find(']');
    colon = close == std::string_view::npos ? std::string_view::npos : authority.find(':', close);
  } else {
    colon = authority.rfind(':');
  }
  if (colon != std::string_view::npos) {
    p.hasPort = true;
    p.port = std::string(authority.substr(colon + 1));
    authority = authority.substr(0, colon);
  }
  p.host = std::string(authority);
  // The fragment comes off before the query because a '?' after '#' belongs to the fragment:
  // "/a#b?c" has fragment "b?c" and no query.
  if (const size_t hash = rest.find('#'); hash != std::string_view::npos) {
    p.hasFragment = true;
    p.fragment = std::string(rest.substr(hash + 1));
    rest = rest.substr(0, hash);
  }
  if (const size_t question = rest.find('?'); question != std::string_view::npos) {
    p.hasQuery = true;
    p.query = std::string(rest.substr(question + 1));
    rest = rest.substr(0, question);
  }
  p.path = std::string(rest);
  return true;
}

std::string CheckHostAndPort(const UrlParts& p, bool portRequired) {
  if (p.host.empty()) return "has no host";
  if (p.host[0] == '[') {
    if (p.host.size() < 3 || p.host.back() != ']') return "has a malformed IPv6 host";
    for (size_t i = 1; i + 1 < p.host.size(); ++i)
      if (!std::isxdigit(static_cast<unsigned char>(p.host[i])) && p.host[i] != ':' && p.host[i] != '.')
        return "has a malformed IPv6 host";
  } else if (!std::all_of(p.host.begin(), p.host.end(), HostNameCharacter)) {
    return "has a host with characters no host name has";
  }
  if (!p.hasPort) return portRequired ? "has no port (host:port)" : "";
  // Allowing one to five digits and nothing else means std::stoi cannot throw; "99999" passes here
  // and is refused by the range test below.
  if (p.port.empty() || p.port.size() > 5 ||
      !std::all_of(p.port.begin(), p.port.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return "has a port that is not a number from 1 to 65535";
  const int port = std::stoi(p.port);
  if (port < 1 || port > 65535) return "has a port that is not a number from 1 to 65535";
  return {};
}

std::string RedactUrl(std::string_view url) {
  UrlParts p;
  if (!SplitUrl(url, p)) return Escaped(url);
  std::string out(url.substr(0, p.scheme.size()));  // the scheme as written
  out += "://";
  if (p.hasUserinfo) out += "***@";
  out += p.host;
  if (p.hasPort) out += ":" + p.port;
  // The first path element is the application ("/live"); whatever follows it is the key.
  if (!p.path.empty()) {
    const size_t second = p.path.find('/', 1);
    out += p.path.substr(0, second);
    if (second != std::string::npos) out += second + 1 < p.path.size() ? "/***" : "/";
  }
  if (p.hasQuery) {
    out += '?';
    size_t start = 0;
    // The bound is inclusive so that a trailing '&' survives: "a=1&" has size 4, start reaches 4,
    // and the empty last item still adds its separator, giving "a=***&".
    for (bool first = true; start <= p.query.size(); first = false) {
      size_t end = p.query.find('&', start);
      if (end == std::string::npos) end = p.query.size();
      std::string_view item = std::string_view(p.query).substr(start, end - start);
      if (!first) out += '&';
      // A bare item ("?KEY") may be the secret itself.
      const size_t eq = item.find('=');
      if (eq != std::string_view::npos)
        out += std::string(item.substr(0, eq)) + "=***";
      else if (!item.empty())
        out += "***";
      start = end + 1;
    }
  }
  if (p.hasFragment) out += "#***";
  return Escaped(out);
}

}  // namespace MediaCodec
