/*
 * Drives a run from a recorded session and judges its snapshots. PrepareReplay first turns the
 * session into player options; the SessionReplay constructor then lists the snapshots as shots,
 * and BeforeFrame and AfterFrame, called in turn, feed the inputs, check the shots that are due
 * and set the next step. Check stores its outcome in the shot under the mutex, and Report,
 * Mismatches, Files and WriteHtml read the shots from there.
 */
#include "SessionReplay.h"

#include <filesystem>
#include <fstream>

#include "DisplayCapture.h"
#include "ReplayReport.h"
#include "SnapshotImages.h"
#include "vexo/AtomicFile.h"
#include "vexo/Debug.h"
#include "vexo/Time.h"

namespace fs = std::filesystem;

namespace Player {

std::string SessionPath(const std::string& path) {
  std::error_code ec;
  return fs::is_directory(path, ec) ? (fs::path(path) / "session.jsonl").string() : path;
}

bool PrepareReplay(PlayerOptions& options, std::string& error) {
  if (options.replay.empty()) return true;
  if (options.window.value_or(false)) {
    error = "--replay runs headless; leave out --window";
    return false;
  }
  if (options.tour || !options.inputScript.empty() || !options.recordDir.empty()) {
    error = "--replay takes its input from the session; leave out --tour, --input and --record";
    return false;
  }
  // These checks must come before the settings are taken: fixedDt and simConfig are filled in
  // below, so a second call with the same options would be refused here.
  if (options.frames || options.seconds || options.fixedDt) {
    error = "--replay runs the session's own frames and steps; leave out --frames, --seconds and --fixed-dt";
    return false;
  }
  if (!options.simConfig.empty()) {
    error = "--replay uses the simulator configuration the session recorded; leave out --sim";
    return false;
  }
  auto session = LoadSession(SessionPath(options.replay), error);
  if (!session) return false;
  options.scene = session->scene;
  // emplace keeps a key that is already there, so a value set in the options wins over the
  // recorded one.
  for (const auto& [k, v] : session->params) options.params.emplace(k, v);
  options.fixedDt = session->stepSeconds;
  options.window = false;
  // The error code is not looked at, since a folder that could not be made shows up as the failed
  // write below.
  std::error_code ec;
  fs::create_directories(options.outDir + "/replay", ec);
  options.simConfig = options.outDir + "/replay/sim.json";
  if (!Vexo::WriteFileAtomically(options.simConfig, session->sim.dump(2) + "\n", error)) {
    error = "cannot write the session's simulator configuration: " + error;
    return false;
  }
  return true;
}

SessionReplay::SessionReplay(Session session, std::string sessionFile, std::string outDir, Mode mode)
    : m_Session(std::move(session)),
      m_SessionFile(std::move(sessionFile)),
      m_SessionDir(fs::path(m_SessionFile).parent_path().string()),
      m_OutDir(std::move(outDir)),
      m_Mode(mode) {
  // A bare "session.jsonl" has no parent path; without the dot, Check would look for
  // "/snap-001.png" at the root.
  if (m_SessionDir.empty()) m_SessionDir = ".";
  for (const auto& [frame, f] : m_Session.byFrame)
    for (const std::string& name : f.snapshots) {
      Shot s;
      s.name = name;
      s.frame = frame;
      m_Shots.push_back(s);
    }
}

bool SessionReplay::SetUp(std::string& error) {
  if (!m_Controls.SetUp(m_Session.width, m_Session.height, error)) return false;
  if (m_Mode != Mode::FeedOnly) {
    std::error_code ec;
    fs::create_directories(m_OutDir + "/replay", ec);
  }
  return true;
}

// Inputs go in before the snapshots are read, then the frame is closed. The counter moves on here,
// not in AfterFrame: when frame 12 has had its inputs m_Frame is 13, and AfterFrame looks up the
// step of frame 13.
void SessionReplay::BeforeFrame() {
  if (Done()) return;
  auto it = m_Session.byFrame.find(m_Frame);
  if (it != m_Session.byFrame.end()) {
    for (const WindowInput& in : it->second.inputs) m_Controls.Apply(in);
    if (m_Mode != Mode::FeedOnly)
      for (Shot& shot : m_Shots)
        if (shot.frame == m_Frame) Check(shot);
  }
  m_Controls.EndOfInputs(Vexo::Time::unscaledDeltaTime());
  ++m_Frame;
}

void SessionReplay::AfterFrame() {
  if (m_Mode == Mode::FeedOnly) return;  // the run's own steps
  auto it = m_Session.byFrame.find(m_Frame);
  const double step =
      it != m_Session.byFrame.end() && it->second.stepSeconds ? *it->second.stepSeconds : m_Session.stepSeconds;
  // Narrowed to float before comparing, the same value SetFixedStep gets, so an unchanged step is
  // not set again.
  if (float(step) != Vexo::Time::fixedStep()) Vexo::Time::SetFixedStep(float(step));
}

void SessionReplay::Check(Shot& shot) {
  std::vector<uint8_t> rgba;
  int w = 0, h = 0;
  // The work is done on a copy that replaces the shot under the lock at the end. Reading and
  // encoding images thus never hold up a Report on another thread, which sees the old verdict or
  // the finished one, not a mixture.
  Shot result = shot;
  if (!ReadDisplayPixels(rgba, w, h)) {
    result.verdict = "no_display";
    result.why = "nothing was composed yet";
  } else {
    const RgbaImage actual = Downscale(rgba, w, h, m_Session.snapshotScale);
    const std::string base = fs::path(shot.name).stem().string();
    std::string error;
    result.actual = "replay/" + base + ".actual.png";
    // An image that could not be written loses its path, so Report and Files do not name it; the
    // verdict is unaffected.
    if (!WritePng(m_OutDir + "/" + result.actual, actual, error)) result.actual.clear();
    const std::string stored = m_SessionDir + "/" + shot.name;
    // Blessing overwrites the stored image without comparing. A failed store gets the verdict
    // "mismatch", so Mismatches counts it.
    if (m_Mode == Mode::Bless) {
      result.verdict = WritePng(stored, actual, error) ? "blessed" : "mismatch";
      result.why = result.verdict == "blessed" ? "stored as " + stored : "could not store " + stored + ": " + error;
    } else if (auto expected = ReadPng(stored, error)) {
      const SnapshotResult r = CompareSnapshots(*expected, actual, m_Session.compare);
      result.verdict = r.match ? "match" : "mismatch";
      result.why = r.why;
      result.differing = r.differing;
      result.psnrDb = r.psnrDb;
      result.expected = "replay/" + base + ".expected.png";
      result.diff = "replay/" + base + ".diff.png";
      if (!WritePng(m_OutDir + "/" + result.expected, *expected, error)) result.expected.clear();
      if (!WritePng(m_OutDir + "/" + result.diff, r.diff, error)) result.diff.clear();
    } else {
      result.verdict = "missing";
      result.why = error + " (a --bless run stores it)";
    }
  }
  Vexo::Debug::Log("[Replay] Snapshot " + shot.name + " at frame " + std::to_string(shot.frame) + ": " +
                   result.verdict + (result.why.empty() ? "" : " (" + result.why + ")"));
  std::lock_guard lock(m_Mutex);
  shot = result;
}

// Counts every verdict but "match" and "blessed", so a run that ends early does not pass: with
// three shots, one matched and two not reached, the result is 2. When only feeding inputs no shot
// is checked, hence the 0.
int SessionReplay::Mismatches() const {
  std::lock_guard lock(m_Mutex);
  int n = 0;
  for (const Shot& s : m_Shots) n += (s.verdict == "match" || s.verdict == "blessed") ? 0 : 1;
  return m_Mode == Mode::FeedOnly ? 0 : n;
}

nlohmann::ordered_json SessionReplay::Report() const {
  nlohmann::ordered_json r;
  r["session"] = m_SessionFile;
  r["mode"] = m_Mode == Mode::Check ? "check" : m_Mode == Mode::Bless ? "bless" : "input";
  r["frames"] = m_Session.frames;
  r["frames_replayed"] = m_Frame;
  r["compare"] = {{"pixel_tolerance", m_Session.compare.pixelTolerance},
                  {"max_differing", m_Session.compare.maxDiffering},
                  {"min_psnr_db", m_Session.compare.minPsnrDb},
                  {"snapshot_scale", m_Session.snapshotScale}};
  nlohmann::ordered_json shots = nlohmann::ordered_json::array();
  {
    // The lock must end with this block, because Mismatches below takes the same non-recursive
    // mutex.
    std::lock_guard lock(m_Mutex);
    for (const Shot& s : m_Shots) {
      nlohmann::ordered_json j;
      j["name"] = s.name;
      j["frame"] = s.frame;
      j["verdict"] = s.verdict;
      j["why"] = s.why;
      // -1 marks a shot that was never compared and becomes null, which keeps it apart from a real
      // 0.
      j["differing"] = s.differing >= 0 ? nlohmann::ordered_json(s.differing) : nlohmann::ordered_json(nullptr);
      j["psnr_db"] = s.psnrDb >= 0 ? nlohmann::ordered_json(s.psnrDb) : nlohmann::ordered_json(nullptr);
      j["expected"] = s.expected;
      j["actual"] = s.actual;
      j["diff"] = s.diff;
      shots.push_back(j);
    }
  }
  r["snapshots"] = shots;
  r["mismatches"] = Mismatches();
  return r;
}

std::vector<std::string> SessionReplay::Files() const {
  std::vector<std::string> files;
  std::lock_guard lock(m_Mutex);
  for (const Shot& s : m_Shots)
    for (const std::string* p : {&s.expected, &s.actual, &s.diff})
      if (!p->empty()) files.push_back(m_OutDir + "/" + *p);
  return files;
}

bool SessionReplay::WriteHtml(const nlohmann::ordered_json& summary, std::string& path, std::string& error) const {
  // Feeding inputs has no report: this succeeds and leaves path as it was.
  if (m_Mode == Mode::FeedOnly) return true;
  path = m_OutDir + "/report.html";
  return Vexo::WriteFileAtomically(path, ReplayReportHtml(Report(), summary), error);
}

}  // namespace Player
