/*
 * Reads and writes input sessions as text, one JSON object a line: a header first, then entries
 * that each give one frame an input, a step length or a snapshot. The parser hands the first
 * object to the header check and later ones to the entry check, whose ranges come from that
 * header, and merges the entries by frame. The first fault ends parsing with its line number, and
 * no partly filled session is returned. The formatter writes the same line format.
 */
#include "SessionFile.h"

#include <fmt/format.h>

#include <cmath>
#include <fstream>
#include <set>
#include <sstream>

namespace Player {
namespace {

using json = nlohmann::json;
using Vexo::KeyCode;

constexpr size_t kMaxLineBytes = 4 << 20;  // the header carries the simulator's configuration

// With no slash among the allowed characters and no leading dot, the name cannot carry a path. The
// shortest that passes has 5 characters, such as a.png.
bool IsPlainPngName(const std::string& name) {
  if (name.size() < 5 || name.size() > 128 || name.substr(name.size() - 4) != ".png" || name[0] == '.') return false;
  for (char c : name)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == '.')) return false;
  return true;
}

// The output is written before the range is checked, so after a false return it may hold the
// refused value.
bool Finite(const json& v, double lo, double hi, double& out) {
  if (!v.is_number()) return false;
  out = v.get<double>();
  return std::isfinite(out) && out >= lo && out <= hi;
}

bool Int(const json& v, long lo, long hi, long& out) {
  if (!v.is_number_integer()) return false;
  // The parser stores a positive whole number unsigned, and a huge one would wrap in the
  // conversion to long: 18446744073709551615 would become -1 and pass as a scroll. Comparing
  // unsigned first prevents that, and needs hi to be 0 or more.
  if (v.is_number_unsigned() ? v.get<uint64_t>() > uint64_t(hi) : false) return false;
  out = v.get<long>();
  return out >= lo && out <= hi;
}

// The caller has made sure that h is an object with "lmsdk_session". Indexing a missing key of
// const JSON is not allowed, hence the contains before each other field. Optional fields left out
// keep the Session's defaults.
bool ParseHeader(const json& h, Session& s, std::string& what) {
  static const std::set<std::string> kKnown = {"lmsdk_session",  "scene",  "window", "step_s", "frames",
                                               "snapshot_scale", "params", "sim",    "compare"};
  // Refusing unknown keys keeps a misspelt optional key from passing as its default. The comma in
  // these returns sets the message first and then returns false.
  for (auto it = h.begin(); it != h.end(); ++it)
    if (!kKnown.count(it.key())) return what = "unknown header key \"" + it.key() + "\"", false;
  if (!h["lmsdk_session"].is_number_integer() || h["lmsdk_session"].get<long>() != 1)
    return what = "\"lmsdk_session\" must be 1 (the only version there is)", false;
  if (!h.contains("scene") || !h["scene"].is_string() || h["scene"].get<std::string>().empty())
    return what = "the header needs \"scene\", a scene name", false;
  s.scene = h["scene"].get<std::string>();
  long w = 0, ht = 0;
  if (!h.contains("window") || !h["window"].is_array() || h["window"].size() != 2 || !Int(h["window"][0], 2, 8192, w) ||
      !Int(h["window"][1], 1, 8192, ht))
    return what = "\"window\" must be [width, height] in pixels (width 2-8192, height 1-8192)", false;
  s.width = int(w);
  s.height = int(ht);
  if (!h.contains("step_s") || !Finite(h["step_s"], 1e-6, 10, s.stepSeconds))
    return what = "\"step_s\" must be seconds from 0.000001 to 10", false;
  // Has to be settled before the entries: their frame numbers run from 0 to one less than this.
  if (!h.contains("frames") || !Int(h["frames"], 1, Session::kMaxFrames, s.frames))
    return what = fmt::format("\"frames\" must be a whole number from 1 to {}", Session::kMaxFrames), false;
  if (h.contains("snapshot_scale")) {
    long scale = 0;
    if (!Int(h["snapshot_scale"], 1, 16, scale)) return what = "\"snapshot_scale\" must be 1 to 16", false;
    s.snapshotScale = int(scale);
  }
  if (h.contains("params")) {
    if (!h["params"].is_object()) return what = "\"params\" must be an object of strings", false;
    for (auto it = h["params"].begin(); it != h["params"].end(); ++it) {
      if (!it.value().is_string() || it.key().empty()) return what = "\"params\" must be an object of strings", false;
      s.params[it.key()] = it.value().get<std::string>();
    }
  }
  if (h.contains("sim")) {
    if (!h["sim"].is_object()) return what = "\"sim\" must be an object (a simulator configuration)", false;
    s.sim = h["sim"];
  }
  if (h.contains("compare")) {
    const json& c = h["compare"];
    if (!c.is_object()) return what = "\"compare\" must be an object", false;
    for (auto it = c.begin(); it != c.end(); ++it) {
      long tol = 0;
      if (it.key() == "pixel_tolerance") {
        if (!Int(it.value(), 0, 255, tol)) return what = "\"pixel_tolerance\" must be 0 to 255", false;
        s.compare.pixelTolerance = int(tol);
      } else if (it.key() == "max_differing") {
        if (!Finite(it.value(), 0, 1, s.compare.maxDiffering)) return what = "\"max_differing\" must be 0 to 1", false;
      } else if (it.key() == "min_psnr_db") {
        if (!Finite(it.value(), 0, 200, s.compare.minPsnrDb)) return what = "\"min_psnr_db\" must be 0 to 200", false;
      } else {
        return what = "unknown \"compare\" key \"" + it.key() + "\"", false;
      }
    }
  }
  return true;
}

// Reads one line's entry into a Frame the caller made empty; needs the header parsed, for the
// frame count and the window size.
bool ParseEntry(const json& e, const Session& s, long& frame, Session::Frame& into, std::string& what) {
  if (!e.contains("frame")) return what = "needs \"frame\"", false;
  if (!Int(e["frame"], 0, s.frames - 1, frame))
    return what = fmt::format("\"frame\" must be a whole number from 0 to {} (the header's frames less one)",
                              s.frames - 1),
           false;
  static const char* kKinds[] = {"key", "mouse", "mouse_button", "scroll", "action", "step_s", "snapshot"};
  const char* kind = nullptr;
  // The loop goes on after the first match so that a line with two kinds is refused, not half
  // read.
  for (const char* k : kKinds)
    if (e.contains(k)) {
      if (kind) return what = fmt::format("has both \"{}\" and \"{}\": one thing a line", kind, k), false;
      kind = k;
    }
  if (!kind) return what = "needs one of key, mouse, mouse_button, scroll, action, step_s, snapshot", false;
  const std::string k = kind;
  // "down" belongs to key and mouse_button lines and "value" to action lines; elsewhere they count
  // as unknown keys.
  const std::set<std::string> allowed = k == "key" || k == "mouse_button" ? std::set<std::string>{"frame", k, "down"}
                                        : k == "action"                   ? std::set<std::string>{"frame", k, "value"}
                                                                          : std::set<std::string>{"frame", k};
  for (auto it = e.begin(); it != e.end(); ++it)
    if (!allowed.count(it.key())) return what = "unknown key \"" + it.key() + "\" on a \"" + k + "\" line", false;
  WindowInput in;
  // Shared by key and mouse_button lines: the press state has no default and must be a real
  // boolean, so 0 or 1 is refused.
  auto down = [&]() {
    if (!e.contains("down") || !e["down"].is_boolean()) return what = "\"down\" must be true or false", false;
    in.down = e["down"].get<bool>();
    return true;
  };
  long n = 0;
  if (k == "key") {
    auto key = e["key"].is_string() ? KeyFromName(e["key"].get<std::string>()) : std::nullopt;
    if (!key) return what = "unknown key name " + e["key"].dump().substr(0, 40), false;
    in.type = WindowInput::Type::Key;
    in.key = *key;
    if (!down()) return false;
  } else if (k == "mouse") {
    const json& m = e["mouse"];
    long x = 0, y = 0;
    // In a 1280x720 window x runs from 0 to 1279 and y from 0 to 719.
    if (!m.is_array() || m.size() != 2 || !Int(m[0], 0, s.width - 1, x) || !Int(m[1], 0, s.height - 1, y))
      return what = fmt::format("\"mouse\" must be [x, y] inside the {}x{} window", s.width, s.height), false;
    in.type = WindowInput::Type::MouseMove;
    in.x = int(x);
    in.y = int(y);
  } else if (k == "mouse_button") {
    if (!Int(e["mouse_button"], 0, 2, n)) return what = "\"mouse_button\" must be 0, 1 or 2", false;
    in.type = WindowInput::Type::MouseButton;
    in.button = int(n);
    if (!down()) return false;
  } else if (k == "scroll") {
    // The range lets 0 through, so it is refused separately.
    if (!Int(e["scroll"], -1, 1, n) || n == 0) return what = "\"scroll\" must be 1 or -1", false;
    in.type = WindowInput::Type::Scroll;
    in.scroll = int(n);
  } else if (k == "action") {
    if (!e["action"].is_string() || !DesktopControls::IsAction(e["action"].get<std::string>()))
      return what = std::string("unknown action; actions: ") + DesktopControls::kActions, false;
    in.type = WindowInput::Type::Action;
    in.action = e["action"].get<std::string>();
    if (e.contains("value") && !Int(e["value"], -1000000, 1000000, n))
      return what = "\"value\" must be a whole number", false;
    in.value = e.contains("value") ? int(n) : 0;
  } else if (k == "step_s") {
    double step = 0;
    if (!Finite(e["step_s"], 1e-6, 10, step)) return what = "\"step_s\" must be seconds from 0.000001 to 10", false;
    if (into.stepSeconds) return what = "a second \"step_s\" for this frame", false;
    into.stepSeconds = step;
    // Steps and snapshots are not window inputs, so their branches return before the push at the
    // end.
    return true;
  } else {
    if (!e["snapshot"].is_string() || !IsPlainPngName(e["snapshot"].get<std::string>()))
      return what = "\"snapshot\" must be a plain file name ending in .png (letters, digits, - _ .)", false;
    into.snapshots.push_back(e["snapshot"].get<std::string>());
    return true;
  }
  into.inputs.push_back(in);
  return true;
}

}  // namespace

// The first line that is neither empty nor a comment decides. The parser's no-throw mode turns bad
// JSON into a discarded value, which is not an object.
bool LooksLikeSession(const std::string& text) {
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    json h = json::parse(line, nullptr, false);
    return h.is_object() && h.contains("lmsdk_session");
  }
  return false;
}

std::optional<Session> ParseSession(const std::string& text, std::string& error) {
  Session s;
  bool header = false;
  long lastFrame = 0;
  std::set<std::string> snapshotNames;
  size_t lineNo = 0, start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    // A last line without a newline is still read, while a final newline starts no further line.
    if (end == std::string::npos) end = text.size();
    ++lineNo;
    std::string_view line(text.data() + start, end - start);
    start = end + 1;
    auto fail = [&](const std::string& what) {
      error = fmt::format("line {}: {}", lineNo, what);
      return std::nullopt;
    };
    // Blank and comment lines count towards the limit and in the line numbers of messages, so
    // these match what an editor shows.
    if (lineNo > Session::kMaxLines) return fail(fmt::format("more than {} lines", Session::kMaxLines));
    // Drops the carriage return of a CRLF ending, so a blank line in such a file is still blank.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty() || line[0] == '#') continue;
    if (line.size() > kMaxLineBytes) return fail("longer than 4 MiB");
    json e = json::parse(line, nullptr, false);
    if (e.is_discarded()) return fail("not a JSON object (each line holds one)");
    if (!e.is_object()) return fail("must be a JSON object");
    std::string what;
    if (!header) {
      if (!e.contains("lmsdk_session")) return fail("the first line must be the header, with \"lmsdk_session\": 1");
      if (!ParseHeader(e, s, what)) return fail(what);
      header = true;
      continue;
    }
    if (e.contains("lmsdk_session")) return fail("a second header");
    long frame = 0;
    // A fresh Frame for each line, merged below only once the entry is accepted.
    Session::Frame parsed;
    if (!ParseEntry(e, s, frame, parsed, what)) return fail(what);
    // Equal frames are fine, as several lines can feed one frame: 5, 5, 7 passes, 7 then 5 does
    // not.
    if (frame < lastFrame)
      return fail(fmt::format("frame {} comes after frame {}: lines go in frame order", frame, lastFrame));
    lastFrame = frame;
    Session::Frame& f = s.byFrame[frame];
    if (parsed.stepSeconds) {
      // Each line has its own Frame, so a repeat on another line shows here, in the merged one.
      if (f.stepSeconds) return fail("a second \"step_s\" for this frame");
      f.stepSeconds = parsed.stepSeconds;
    }
    for (auto& in : parsed.inputs) f.inputs.push_back(std::move(in));
    for (auto& name : parsed.snapshots) {
      // Names are unique over the whole session, not just within a frame.
      if (!snapshotNames.insert(name).second) return fail("snapshot " + name + " is named twice");
      f.snapshots.push_back(name);
    }
  }
  if (!header) {
    error = "empty: no header line";
    return std::nullopt;
  }
  return s;
}

std::optional<Session> LoadSession(const std::string& path, std::string& error) {
  std::ifstream f(path, std::ios::binary);
  if (!f) {
    error = "cannot read the session " + path;
    return std::nullopt;
  }
  std::stringstream text;
  text << f.rdbuf();
  auto s = ParseSession(text.str(), error);
  if (!s) error = "session " + path + ": " + error;
  return s;
}

// The scale and compare limits are written even when they are the defaults. Within a frame the
// step comes first, then the inputs in their order, then the snapshots; how these were interleaved
// in a parsed file is not kept.
std::string FormatSession(const Session& s) {
  nlohmann::ordered_json h;
  h["lmsdk_session"] = 1;
  h["scene"] = s.scene;
  h["window"] = {s.width, s.height};
  h["step_s"] = s.stepSeconds;
  h["frames"] = s.frames;
  h["snapshot_scale"] = s.snapshotScale;
  h["compare"] = {{"pixel_tolerance", s.compare.pixelTolerance},
                  {"max_differing", s.compare.maxDiffering},
                  {"min_psnr_db", s.compare.minPsnrDb}};
  h["params"] = s.params;
  h["sim"] = s.sim;
  std::string out = h.dump() + "\n";
  // Only frames held in byFrame get lines. The walk has to go up in frame order, since the parser
  // refuses lines that go back.
  for (const auto& entry : s.byFrame) {
    const auto frame = entry.first;  // a plain name: lambdas cannot capture a structured binding everywhere
    const auto& f = entry.second;
    auto line = [&](nlohmann::ordered_json e) {
      nlohmann::ordered_json l;
      l["frame"] = frame;
      for (auto& [k, v] : e.items()) l[k] = v;
      out += l.dump() + "\n";
    };
    if (f.stepSeconds) line({{"step_s", *f.stepSeconds}});
    for (const WindowInput& in : f.inputs) {
      switch (in.type) {
        case WindowInput::Type::Key:
          // A key without a name could not be read back, so its event is left out.
          if (const char* name = KeyName(in.key)) line({{"key", name}, {"down", in.down}});
          break;
        case WindowInput::Type::MouseMove:
          line({{"mouse", {in.x, in.y}}});
          break;
        case WindowInput::Type::MouseButton:
          line({{"mouse_button", in.button}, {"down", in.down}});
          break;
        case WindowInput::Type::Scroll:
          line({{"scroll", in.scroll}});
          break;
        case WindowInput::Type::Action:
          line({{"action", in.action}, {"value", in.value}});
          break;
      }
    }
    for (const std::string& name : f.snapshots) line({{"snapshot", name}});
  }
  return out;
}

}  // namespace Player
