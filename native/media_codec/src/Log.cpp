/*
 * Turns log messages into redacted lines and hands them to the engine's log or to stderr. Log
 * passes its text through RedactUrls, which first blanks the registered secrets and then shortens
 * the URLs that are left. AddSecrets and RemoveSecrets keep the shared table of counted secrets
 * under one mutex, and both cut a URL up with SecretsOf, so a removal undoes exactly what the same
 * URL added. FFmpeg's messages join the same path through a callback installed once.
 */
#include "Log.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <map>
#include <mutex>
#include <vector>

extern "C" {
#include <libavutil/log.h>
}

#include "Platform.h"
#include "Url.h"

namespace MediaCodec {
namespace {

// Allocated once and never freed, like the table below, so a thread that still logs while the
// process exits finds both alive.
std::mutex& SecretMutex() {
  static auto* m = new std::mutex();
  return *m;
}
std::map<std::string, int>& Secrets() {
  static auto* s = new std::map<std::string, int>();
  return *s;
}

}  // namespace

std::string RedactUrls(std::string_view input) {
  // The registered secrets first, longest first: an address cut short by a space in its key
  // would otherwise show what follows the space.
  std::string text(input);
  {
    // The list holds pointers to the map's keys, so the lock must last until the replacing is
    // done. The URL pass works on the local copy and needs no lock.
    std::lock_guard lock(SecretMutex());
    std::vector<const std::string*> secrets;
    for (const auto& [secret, count] : Secrets()) secrets.push_back(&secret);
    std::stable_sort(secrets.begin(), secrets.end(),
                     [](const std::string* a, const std::string* b) { return a->size() > b->size(); });
    // The search resumes after the three stars, so the replacement is not scanned again.
    for (const std::string* secret : secrets)
      for (size_t at = text.find(*secret); at != std::string::npos; at = text.find(*secret, at + 3))
        text.replace(at, secret->size(), "***");
  }
  std::string out;
  size_t i = 0;
  while (i < text.size()) {
    size_t sep = text.find("://", i);
    if (sep == std::string::npos) break;
    size_t start = sep;
    // Walks back over the scheme's characters, but not past i, or text already copied to the
    // output would appear twice.
    while (start > i && (std::isalnum(static_cast<unsigned char>(text[start - 1])) || text[start - 1] == '+' ||
                         text[start - 1] == '-' || text[start - 1] == '.'))
      --start;
    size_t end = sep + 3;
    while (end < text.size() && !std::isspace(static_cast<unsigned char>(text[end])) && text[end] != '\'' &&
           text[end] != '"' && text[end] != '>' && text[end] != ',')
      ++end;
    // A colon or full stop before a space ends the sentence, not the address ("to rtmp://h/a/k: 3 frames").
    if (end > sep + 3 && (end == text.size() || text[end] == ' ') && (text[end - 1] == ':' || text[end - 1] == '.'))
      --end;
    out.append(text, i, start - i);
    // With no scheme before "://" this is not a URL, and the piece is copied unchanged.
    out +=
        start == sep ? text.substr(start, end - start) : RedactUrl(std::string_view(text).substr(start, end - start));
    i = end;
  }
  out.append(text, i);
  return out;
}

namespace {
// What of an output address must never show: user and password, the path after the application,
// its last element alone (FFmpeg names the stream so), every query value and the fragment.
std::vector<std::string> SecretsOf(const std::string& url) {
  std::vector<std::string> s;
  UrlParts p;
  if (!SplitUrl(url, p)) return s;
  auto add = [&s](std::string v) {
    if (v.size() >= 3) s.push_back(std::move(v));  // shorter ones would hide ordinary text
  };
  const size_t colon = p.userinfo.find(':');
  add(p.userinfo.substr(0, colon));
  if (colon != std::string::npos) add(p.userinfo.substr(colon + 1));
  const size_t second = p.path.find('/', 1);
  if (second != std::string::npos) {
    add(p.path.substr(second + 1));
    const size_t last = p.path.find_last_of('/');
    if (last > second) add(p.path.substr(last + 1));
  }
  // For "a=12&key=abcd" this adds "abcd" and drops "12" as too short. An item without '=' counts
  // whole.
  for (size_t start = 0; p.hasQuery && start <= p.query.size();) {
    size_t end = p.query.find('&', start);
    if (end == std::string::npos) end = p.query.size();
    const std::string item = p.query.substr(start, end - start);
    const size_t eq = item.find('=');
    add(eq == std::string::npos ? item : item.substr(eq + 1));
    start = end + 1;
  }
  if (p.hasQuery) add(p.query);
  if (p.hasFragment) add(p.fragment);
  return s;
}
}  // namespace

void AddSecrets(const std::string& url) {
  std::lock_guard lock(SecretMutex());
  // A secret that occurs twice in one URL is counted twice here and taken off twice in
  // RemoveSecrets.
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
  // Takes the secret mutex, which is not recursive: never log while holding it.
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
  // FFmpeg's levels grow as messages matter less, so this drops info, verbose and debug.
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
