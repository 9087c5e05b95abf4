#include "Log.h"

#include <cctype>
#include <cstdio>
#include <map>
#include <mutex>
#include <vector>

extern "C" {
#include <libavutil/log.h>
}

#include "Platform.h"

namespace MediaCodec {
namespace {

std::mutex& SecretMutex() {
  static auto* m = new std::mutex();
  return *m;
}
std::map<std::string, int>& Secrets() {
  static auto* s = new std::map<std::string, int>();
  return *s;
}

struct UrlParts {
  std::string scheme, userinfo, host, app, rest;  // rest: after the app (path, query)
};

// Splits scheme://[userinfo@]host[/app[/rest]][?query].
bool Split(std::string_view url, UrlParts& p) {
  size_t sep = url.find("://");
  if (sep == std::string_view::npos || sep == 0) return false;
  p.scheme = std::string(url.substr(0, sep));
  std::string_view tail = url.substr(sep + 3);
  size_t slash = tail.find_first_of("/?");
  std::string_view authority = tail.substr(0, slash);
  std::string_view path = slash == std::string_view::npos ? std::string_view() : tail.substr(slash);
  size_t at = authority.rfind('@');
  if (at != std::string_view::npos) {
    p.userinfo = std::string(authority.substr(0, at));
    p.host = std::string(authority.substr(at + 1));
  } else {
    p.host = std::string(authority);
  }
  if (!path.empty() && path[0] == '/') {
    std::string_view rest = path.substr(1);
    size_t end = rest.find_first_of("/?");
    p.app = std::string(rest.substr(0, end));
    p.rest = end == std::string_view::npos ? std::string() : std::string(rest.substr(end));
  } else {
    p.rest = std::string(path);  // a query straight after the host
  }
  return true;
}

}  // namespace

std::string RedactUrl(std::string_view url) {
  UrlParts p;
  if (!Split(url, p)) return std::string(url);
  std::string out = p.scheme + "://";
  if (!p.userinfo.empty()) out += "***@";
  out += p.host;
  if (!p.app.empty()) out += "/" + p.app;
  if (!p.rest.empty()) out += p.rest[0] == '?' ? "?***" : "/***";
  return out;
}

std::string RedactUrls(std::string_view text) {
  std::string out;
  size_t i = 0;
  while (i < text.size()) {
    size_t sep = text.find("://", i);
    if (sep == std::string_view::npos) break;
    size_t start = sep;
    while (start > i && (std::isalnum(static_cast<unsigned char>(text[start - 1])) || text[start - 1] == '+' ||
                         text[start - 1] == '-' || text[start - 1] == '.'))
      --start;
    size_t end = sep + 3;
    while (end < text.size() && !std::isspace(static_cast<unsigned char>(text[end])) && text[end] != '\'' &&
           text[end] != '"' && text[end] != '>' && text[end] != ',')
      ++end;
    out.append(text.substr(i, start - i));
    out += start == sep ? std::string(text.substr(start, end - start)) : RedactUrl(text.substr(start, end - start));
    i = end;
  }
  out.append(text.substr(i));
  std::lock_guard lock(SecretMutex());
  for (const auto& [secret, count] : Secrets()) {
    (void)count;
    for (size_t at = out.find(secret); at != std::string::npos; at = out.find(secret, at + 3))
      out.replace(at, secret.size(), "***");
  }
  return out;
}

namespace {
std::vector<std::string> SecretsOf(const std::string& url) {
  std::vector<std::string> s;
  UrlParts p;
  if (!Split(url, p)) return s;
  auto add = [&s](std::string v) {
    while (!v.empty() && (v.front() == '/' || v.front() == '?')) v.erase(v.begin());
    if (v.size() >= 3) s.push_back(std::move(v));  // shorter ones would hide ordinary text
  };
  size_t colon = p.userinfo.find(':');
  add(p.userinfo.substr(0, colon));
  if (colon != std::string::npos) add(p.userinfo.substr(colon + 1));
  add(p.rest);
  // FFmpeg also names the last path element alone (the stream name).
  size_t last = p.rest.find_last_of('/');
  if (last != std::string::npos) add(p.rest.substr(last + 1));
  return s;
}
}  // namespace

void AddSecrets(const std::string& url) {
  std::lock_guard lock(SecretMutex());
  for (auto& s : SecretsOf(url)) ++Secrets()[s];
}

void RemoveSecrets(const std::string& url) {
  std::lock_guard lock(SecretMutex());
  for (auto& s : SecretsOf(url)) {
    auto it = Secrets().find(s);
    if (it != Secrets().end() && --it->second <= 0) Secrets().erase(it);
  }
}

void Log(Severity severity, std::string_view message) {
  std::string line = RedactUrls(message);
  if (const VexoPluginInterface* vexo = Engine(); vexo && vexo->Log) {
    vexo->Log(int(severity), line.c_str());
    return;
  }
  static const char* kNames[] = {"Info", "Warning", "Error"};
  std::fprintf(stderr, "[%s] %s\n", kNames[int(severity)], line.c_str());
}

namespace {
void FfmpegLog(void* avcl, int level, const char* fmt, va_list args) {
  if (level > AV_LOG_WARNING) return;
  char buffer[1024];
  int prefix = 1;
  av_log_format_line2(avcl, level, fmt, args, buffer, sizeof(buffer), &prefix);
  std::string text = buffer;
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  if (text.empty()) return;
  Log(level <= AV_LOG_ERROR ? Severity::Error : Severity::Warning, "[MediaCodec] ffmpeg: " + text);
}
}  // namespace

void InstallFfmpegLog() {
  static std::once_flag once;
  std::call_once(once, [] { av_log_set_callback(FfmpegLog); });
}

}  // namespace MediaCodec
