#pragma once
// Running the lmsdk-player binary from a test, as a user would, and reading what it leaves behind:
// exit status, summary.json (and its scene report), player.log, terminal output.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <utility>

namespace PlayerRun {

namespace fs = std::filesystem;

inline std::string ReadFile(const fs::path& p) {
  std::ifstream f(p);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// One word for the shell, whatever `s` holds.
inline std::string Quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// The player built beside the test program. LMSDK_PLAYER may name another player binary (to see
// which tests an older player fails).
inline fs::path PlayerBinary() {
  if (const char* other = std::getenv("LMSDK_PLAYER")) return other;
  return fs::read_symlink("/proc/self/exe").parent_path() / "lmsdk-player";
}

// A fresh folder `<temp>/<group>-<pid>/<name>`, removed with everything in it when the test ends
// (passed or failed); the group's folder goes when it is empty.
class ScopedDir {
 public:
  ScopedDir(const std::string& group, const std::string& name)
      : m_Path(fs::temp_directory_path() / (group + "-" + std::to_string(getpid())) / name) {
    fs::remove_all(m_Path);
    fs::create_directories(m_Path);
  }
  ScopedDir(const ScopedDir&) = delete;
  ScopedDir& operator=(const ScopedDir&) = delete;
  ~ScopedDir() {
    std::error_code ec;
    fs::remove_all(m_Path, ec);
    fs::remove(m_Path.parent_path(), ec);  // only when empty
  }
  const fs::path& path() const { return m_Path; }

 private:
  fs::path m_Path;
};

struct Request {
  Request(std::string a = "", std::string sim = "") : args(std::move(a)), simJson(std::move(sim)) {}
  std::string args;             // shell text after the player's options; values from tests go through Quote
  std::string simJson;          // when set: written to sim.json beside the terminal files, passed with --sim
  std::string prefix;           // shell text before the command (environment, limits)
  std::string outArg;           // --out value; default: the run's folder
  fs::path terminalDir;         // stdout.txt, stderr.txt, sim.json; default: the run's folder
  bool headless = false;        // adds --headless
  bool separateStderr = false;  // stderr to stderr.txt rather than with stdout
  std::function<void(const fs::path& out)> prepare = nullptr;  // runs on the folder before the player
};

struct Result {
  int status = -1;  // exit status; -1 when the player did not exit
  fs::path out;
  nlohmann::json summary;  // null when there is no summary.json
  nlohmann::json report;   // summary["scene_report"]; null when absent
  std::string log;         // player.log
  std::string stdoutText;  // with stderr unless separateStderr
  std::string stderrText;
  std::string Terminal() const { return "stdout:\n" + stdoutText + "stderr:\n" + stderrText; }
};

// Runs the player writing into `out` (which must exist) through bash.
inline Result Run(const fs::path& out, const Request& request) {
  Result r;
  r.out = out;
  if (request.prepare) request.prepare(out);
  const fs::path terminal = request.terminalDir.empty() ? out : request.terminalDir;
  fs::create_directories(terminal);
  std::string cmd = request.prefix + " " + Quote(PlayerBinary().string()) + (request.headless ? " --headless" : "") +
                    " --out " + Quote(request.outArg.empty() ? out.string() : request.outArg);
  if (!request.simJson.empty()) {
    std::ofstream(terminal / "sim.json") << request.simJson;
    cmd += " --sim " + Quote((terminal / "sim.json").string());
  }
  cmd += " " + request.args + " > " + Quote((terminal / "stdout.txt").string());
  cmd += request.separateStderr ? " 2> " + Quote((terminal / "stderr.txt").string()) : std::string(" 2>&1");
  const int raw = std::system(("/bin/bash -c " + Quote(cmd)).c_str());
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  r.stdoutText = ReadFile(terminal / "stdout.txt");
  if (request.separateStderr) r.stderrText = ReadFile(terminal / "stderr.txt");
  if (fs::is_regular_file(out / "summary.json")) {
    try {
      r.summary = nlohmann::json::parse(ReadFile(out / "summary.json"));
    } catch (const std::exception& e) {
      ADD_FAILURE() << out << ": summary is not whole JSON: " << e.what();
    }
    if (r.summary.is_object() && r.summary.contains("scene_report")) r.report = r.summary["scene_report"];
  }
  r.log = ReadFile(out / "player.log");
  return r;
}

}  // namespace PlayerRun
