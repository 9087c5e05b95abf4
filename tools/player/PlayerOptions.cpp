/*
 * Turns the argument list into a PlayerOptions value and builds the help text. One loop walks the
 * arguments, fetching values through a shared helper and checking each value's form and range as
 * it comes. Rules that join several options run only after the loop, so the order on the command
 * line doesn't matter to them. Output paths still empty are then derived from the output
 * directory. The first failure ends the parse with a message in `error` and no options.
 */
#include "PlayerOptions.h"

#include <charconv>
#include <cmath>
#include <filesystem>
#include <string>
#include <system_error>

namespace Player {
namespace {

// Succeeds only when the whole text is one number that fits T. from_chars stops at the first
// character it can't use, so "12x", or "1.5" read as a long, leaves ptr short of end and is
// refused. Empty text and a leading space or plus sign fail too.
template <class T>
bool ParseNumber(const std::string& text, T& out) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && ptr == end;
}

// Limits for an option in seconds: hi is allowed, lo only when loOpen is false. `text` goes into
// the error message as it stands, so it must be changed together with the bounds.
struct Range {
  double lo, hi;
  bool loOpen;
  const char* text;
};
// A step below a microsecond rounds to nothing on the engine's float clock; above ten seconds it
// is no frame any more. Runs end within a day of simulated time.
constexpr double kMaxRunSeconds = 86400;
constexpr Range kFixedDtRange{1e-6, 10, false, "from 0.000001 to 10"};
constexpr Range kSecondsRange{0, kMaxRunSeconds, true, "above 0 and at most 86400 (a day)"};
constexpr Range kConfirmAfterRange{0, kMaxRunSeconds, false, "from 0 to 86400 (a day)"};
// Without a fixed step a frame is counted as at least a millisecond.
constexpr double kShortestRealFrame = 1e-3;

}  // namespace

// Where the simulator configurations, the example scenes' scripted controllers and the guides
// are: beside an installed player in PREFIX/share/lmsdk, else in the source tree it was built from.
static std::string DataLocations() {
  namespace fs = std::filesystem;
  // The error_code overloads keep a failed lookup from throwing; the text then falls through to
  // the source tree's locations.
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  // Two steps up from the executable give the prefix: /opt/x/bin/lmsdk-player leads to
  // /opt/x/share/lmsdk.
  const fs::path share = ec ? fs::path() : exe.parent_path().parent_path() / "share" / "lmsdk";
  if (!share.empty() && fs::is_directory(share, ec)) {
    const std::string d = "  " + share.string() + "/";
    std::string files = "files:\n" + d + "configs/             simulator configurations (--sim)\n" + d +
                        "scenes/              the example scenes' scripted controllers (--sim)\n" + d +
                        "lm_api/README.md     every key of a simulator configuration\n" + d +
                        "guides/              a guide per layer\n";
    // Listed only when present, so an installation without the reference doesn't point to it.
    if (fs::exists(share / "reference" / "index.html", ec)) files += d + "reference/index.html the reference\n";
    return files;
  }
  return "files (source tree):\n"
         "  native/lm_api/configs/, tools/player/configs/  simulator configurations (--sim)\n"
         "  examples/scenes/*.json                         the example scenes' scripted controllers\n"
         "  native/lm_api/README.md                        every key of a simulator configuration\n"
         "  docs/guides/                                   a guide per layer\n";
}

const char* PlayerUsage() {
  // Built once, on the first call. Being static, it keeps the returned pointer valid after the
  // function returns.
  static const std::string usage =
      "usage: lmsdk-player [--scene NAME] [--frames N | --seconds S] [--fixed-dt SECONDS]\n"
      "                    [--sim CONFIG.json] [--out DIR] [--summary FILE] [--display-png FILE] [--data DIR]\n"
      "                    [--log-level LEVEL] [--confirm-after SECONDS] [--param KEY=VALUE]...\n"
      "                    [--input INPUT.json] [--tour] [--window | --headless] [--frame-times FILE.csv]\n"
      "                    [--record DIR] [--replay SESSION [--bless]]\n"
      "                    [--list-scenes]\n" +
      DataLocations();
  return usage.c_str();
}

std::optional<PlayerOptions> ParsePlayerOptions(const std::vector<std::string>& args, std::string& error) {
  PlayerOptions o;
  bool sceneGiven = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Moves i on to the value, so the loop doesn't read it again as an option. An empty value
    // counts as missing. `a` still refers to the option's own name afterwards, which the later
    // messages use.
    auto value = [&](std::string& out) {
      if (i + 1 >= args.size() || args[i + 1].empty()) {
        error = "missing value after " + a;
        return false;
      }
      out = args[++i];
      return true;
    };
    std::string v;
    // Asking for help doesn't stop the parse: a bad argument after it still fails.
    if (a == "--help" || a == "-h") {
      o.help = true;
    } else if (a == "--list-scenes") {
      o.listScenes = true;
    } else if (a == "--scene") {
      if (!value(o.scene)) return std::nullopt;
      sceneGiven = true;
    } else if (a == "--frames") {
      long n = 0;
      if (!value(v)) return std::nullopt;
      // Zero is refused here; the upper limit depends on --fixed-dt, which may come later, and is
      // checked after the loop.
      if (!ParseNumber(v, n) || n <= 0) {
        error = "--frames needs a positive whole number, not '" + v + "'";
        return std::nullopt;
      }
      o.frames = n;
    } else if (a == "--seconds" || a == "--fixed-dt" || a == "--confirm-after") {
      double d = 0;
      if (!value(v)) return std::nullopt;
      const Range& r = a == "--seconds" ? kSecondsRange : a == "--fixed-dt" ? kFixedDtRange : kConfirmAfterRange;
      // from_chars accepts "nan" and "inf", and every comparison with a NaN is false, so the range
      // tests alone would let it through. An open lower bound refuses --seconds 0, while
      // --confirm-after 0 passes.
      if (!ParseNumber(v, d) || !std::isfinite(d) || d < r.lo || d > r.hi || (r.loOpen && d == r.lo)) {
        error = a + " needs a number of seconds " + r.text + ", not '" + v + "'";
        return std::nullopt;
      }
      if (a == "--seconds")
        o.seconds = d;
      else if (a == "--fixed-dt")
        o.fixedDt = d;
      else
        o.confirmAfter = d;
    } else if (a == "--param") {
      if (!value(v)) return std::nullopt;
      // Splits at the first '=': "a=b=c" gives key "a" and value "b=c". "k=" stores an empty
      // value, but an empty key is refused.
      size_t eq = v.find('=');
      if (eq == 0 || eq == std::string::npos) {
        error = "--param needs KEY=VALUE, not '" + v + "'";
        return std::nullopt;
      }
      // A repeated key replaces its earlier value.
      o.params[v.substr(0, eq)] = v.substr(eq + 1);
    } else if (a == "--frame-times") {
      if (!value(o.frameTimesPath)) return std::nullopt;
    } else if (a == "--input") {
      if (!value(o.inputScript)) return std::nullopt;
    } else if (a == "--replay") {
      if (!value(o.replay)) return std::nullopt;
    } else if (a == "--record") {
      if (!value(o.recordDir)) return std::nullopt;
    } else if (a == "--bless") {
      o.bless = true;
    } else if (a == "--tour") {
      o.tour = true;
    } else if (a == "--window" || a == "--headless") {
      // Repeating the same flag is harmless; only the opposite one conflicts.
      if (o.window && *o.window != (a == "--window")) {
        error = "--window and --headless cannot be used together";
        return std::nullopt;
      }
      o.window = a == "--window";
    } else if (a == "--sim") {
      if (!value(o.simConfig)) return std::nullopt;
    } else if (a == "--out") {
      if (!value(o.outDir)) return std::nullopt;
    } else if (a == "--summary") {
      if (!value(o.summaryPath)) return std::nullopt;
    } else if (a == "--data") {
      if (!value(o.dataDir)) return std::nullopt;
    } else if (a == "--display-png") {
      if (!value(o.displayPng)) return std::nullopt;
    } else if (a == "--log-level") {
      if (!value(o.logLevel)) return std::nullopt;
      static const char* kLevels[] = {"All", "Debug", "Info", "Warning", "Error", "Fatal", "Off"};
      bool known = false;
      // The match is exact, including case: "info" is refused.
      for (const char* l : kLevels) known = known || o.logLevel == l;
      if (!known) {
        error = "--log-level must be one of All, Debug, Info, Warning, Error, Fatal, Off, not '" + o.logLevel + "'";
        return std::nullopt;
      }
    } else {
      error = "unknown argument '" + a + "'";
      return std::nullopt;
    }
  }
  if (o.bless && o.replay.empty()) {
    error = "--bless goes with --replay SESSION";
    return std::nullopt;
  }
  // Only an explicit --headless conflicts. With neither flag given, window is unset and passes
  // here.
  if (!o.recordDir.empty() && !o.window.value_or(true)) {
    error = "--record records the window; leave out --headless";
    return std::nullopt;
  }
  // These test whether the options were given, not their values.
  if (o.frames && o.seconds) {
    error = "--frames and --seconds cannot be used together";
    return std::nullopt;
  }
  if (o.tour) {
    // The tour starts where a user starts: in the hub's first scene.
    if (sceneGiven && o.scene != "HelloMR") {
      error = "--tour starts in HelloMR; leave out --scene " + o.scene;
      return std::nullopt;
    }
    o.scene = "HelloMR";
  }
  if (o.frames) {
    const double step = o.fixedDt.value_or(kShortestRealFrame);
    // A fixed step of 0.1 allows 864000 frames; without one, the 1 ms floor allows 86400000.
    const long most = long(std::floor(kMaxRunSeconds / step + 1e-9));
    if (*o.frames > most) {
      error = "--frames must lie from 1 to " + std::to_string(most) + " (a day of " +
              (o.fixedDt ? "steps of --fixed-dt" : "frames of at least 1 ms") + "), not " + std::to_string(*o.frames);
      return std::nullopt;
    }
  }
  // Filled in last, so --out may stand anywhere: with --out runs/a the summary becomes
  // runs/a/summary.json. Paths given explicitly are kept.
  if (o.summaryPath.empty()) o.summaryPath = o.outDir + "/summary.json";
  if (o.displayPng.empty()) o.displayPng = o.outDir + "/display.png";
  if (o.dataDir.empty()) o.dataDir = o.outDir + "/persistent";
  return o;
}

}  // namespace Player
