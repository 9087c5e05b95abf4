// Runs the real player binary on the simulated glasses, as a user would, and checks what it
// leaves behind: exit status, summary, display image, log, terminal output.
#include <gtest/gtest.h>
#include <png.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Every output folder of this process lives under one root, removed at exit (also after failures).
const fs::path& TestRoot() {
  static const fs::path root = fs::temp_directory_path() / ("lmsdk-player-test-" + std::to_string(getpid()));
  static const struct Remover {
    ~Remover() {
      std::error_code ec;
      fs::remove_all(root, ec);
    }
  } remover;
  return root;
}

struct PlayerResult {
  int status = -1;
  fs::path out;
  nlohmann::json summary;
  std::string log;
  std::string stdoutText, stderrText;
};

std::string ReadFile(const fs::path& p) {
  std::ifstream f(p);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// Temporary files anywhere below `dir`.
std::vector<std::string> TempFiles(const fs::path& dir) {
  std::vector<std::string> found;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::recursive_directory_iterator(); ++it)
    if (it->path().string().find(".tmp") != std::string::npos) found.push_back(it->path().string());
  return found;
}

size_t Count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

struct PlayerRequest {
  PlayerRequest(std::string a, std::string sim = "") : args(std::move(a)), simJson(std::move(sim)) {}
  std::string args;
  std::string simJson;  // written to sim.json beside the outputs and passed with --sim
  std::string prefix;   // shell text before the command (environment, limits)
  std::string outArg;   // --out value; default: the test's folder
  std::function<void(const fs::path& out)> prepare = nullptr;  // runs on the fresh folder
};

// Runs lmsdk-player in a fresh output folder. LMSDK_PLAYER may name another player binary (to
// see which of these tests an older player fails).
PlayerResult RunPlayer(const std::string& name, const PlayerRequest& request) {
  fs::path player = fs::read_symlink("/proc/self/exe").parent_path() / "lmsdk-player";
  if (const char* other = std::getenv("LMSDK_PLAYER")) player = other;
  PlayerResult r;
  r.out = TestRoot() / name;
  fs::remove_all(r.out);
  fs::create_directories(r.out);
  if (request.prepare) request.prepare(r.out);
  const fs::path logs = TestRoot() / (name + "-terminal");
  fs::create_directories(logs);
  std::string cmd = request.prefix + " " + player.string() + " --out " +
                    (request.outArg.empty() ? r.out.string() : request.outArg) + " " + request.args;
  if (!request.simJson.empty()) {
    std::ofstream(logs / "sim.json") << request.simJson;
    cmd += " --sim " + (logs / "sim.json").string();
  }
  cmd += " > " + (logs / "stdout.txt").string() + " 2> " + (logs / "stderr.txt").string();
  int raw = std::system(("/bin/bash -c '" + cmd + "'").c_str());
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  r.stdoutText = ReadFile(logs / "stdout.txt");
  r.stderrText = ReadFile(logs / "stderr.txt");
  if (fs::is_regular_file(r.out / "summary.json")) {
    try {
      r.summary = nlohmann::json::parse(ReadFile(r.out / "summary.json"));
    } catch (const std::exception& e) {
      ADD_FAILURE() << name << ": summary is not whole JSON: " << e.what();
    }
  }
  r.log = ReadFile(r.out / "player.log");
  return r;
}

std::string Terminal(const PlayerResult& r) { return "stdout:\n" + r.stdoutText + "stderr:\n" + r.stderrText; }

bool PngSize(const fs::path& p, unsigned& w, unsigned& h) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, p.c_str())) return false;
  w = image.width;
  h = image.height;
  png_image_free(&image);
  return true;
}

// Lines appear in the log in this order.
void ExpectInOrder(const std::string& log, std::initializer_list<const char*> lines) {
  size_t at = 0;
  for (const char* line : lines) {
    size_t found = log.find(line, at);
    ASSERT_NE(found, std::string::npos) << "missing (or out of order): " << line;
    at = found;
  }
}

bool HasProblem(const nlohmann::json& summary, const std::string& text) {
  if (!summary.contains("problems")) return false;
  for (const auto& p : summary["problems"])
    if (p.get<std::string>().find(text) != std::string::npos) return true;
  return false;
}

const char* kFixed = "--fixed-dt 0.0166667 ";
const std::string kSession = LMSDK_SOURCE_DIR "/tools/player/configs/session.json";

// The simulator configuration `json` (an empty text: the defaults) on glasses with a small display.
// Rendering the eyes at full size is most of a run's cost; the checks that use this depend on what
// happens and what shows, not on how many pixels show it.
std::string SmallDisplay(const std::string& json) {
  nlohmann::json sim = json.empty() ? nlohmann::json::object() : nlohmann::json::parse(json);
  sim["device"]["display"]["width"] = 320;
  sim["device"]["display"]["height"] = 180;
  return sim.dump();
}

// `./dev run`'s configuration (the head orbits, the controller clicks once) on a small display.
std::string SmallSession() { return SmallDisplay(ReadFile(kSession)); }

// gtest names for the cases of a table: their `name`, with what gtest refuses replaced; and their
// name where gtest prints a case (the test list), not their bytes.
template <class Case>
std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
  std::string name = info.param.name;
  for (char& c : name)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return name;
}
#define LMSDK_PRINTS_ITS_NAME(Case) \
  [[maybe_unused]] void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// The app, however it ended, leaves no object of the glasses library behind.
void ExpectNoLiveHandles(const PlayerResult& r, const std::string& what) {
  ASSERT_TRUE(r.summary.contains("live_handles")) << what;
  for (const auto& [kind, count] : r.summary["live_handles"].items()) EXPECT_EQ(count, 0) << what << ": " << kind;
}

// Share of the pixels in the left and right half of a display image that are not black.
bool LitShares(const fs::path& p, double& left, double& right) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, p.c_str())) return false;
  image.format = PNG_FORMAT_RGB;
  std::vector<unsigned char> rgb(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) return false;
  const size_t w = image.width, h = image.height;
  size_t lit[2] = {0, 0};
  for (size_t y = 0; y < h; ++y)
    for (size_t x = 0; x < w; ++x) {
      const unsigned char* px = &rgb[(y * w + x) * 3];
      if (px[0] > 24 || px[1] > 24 || px[2] > 24) ++lit[x < w / 2 ? 0 : 1];
    }
  left = double(lit[0]) / double(w / 2 * h);
  right = double(lit[1]) / double(w / 2 * h);
  return true;
}

}  // namespace

TEST(PlayerEndToEnd, SessionSceneRunsComposesThePosesRenderedAndLogsTheScriptedClick) {
  // The configuration `./dev run` uses (the head orbits, the controller clicks once), on a small
  // display: both eyes side by side at its size.
  PlayerResult r = RunPlayer("session", {std::string(kFixed) + "--frames 150", SmallSession()});
  ASSERT_EQ(r.status, 0) << Terminal(r);
  EXPECT_EQ(r.summary["frames"], 150);
  EXPECT_EQ(r.summary["exit_reason"], "frames_done");
  EXPECT_EQ(r.summary["session_state"], "Running");
  EXPECT_TRUE(r.summary["error_tip"].is_null());
  EXPECT_EQ(r.summary["problems"], nlohmann::json::array()) << r.summary["problems"];
  EXPECT_NEAR(r.summary["sim_seconds"].get<double>(), 2.5, 0.01);
  // Composition runs on the render thread at most a frame behind the main thread.
  EXPECT_GE(r.summary["compositor_frames"].get<int>(), 100);
  EXPECT_GE(r.summary["pose_samples"].get<int>(), 50);  // frames composed after tracking started
  EXPECT_LE(r.summary["pose_error"]["max_m"].get<double>(), 1e-4);
  EXPECT_LE(r.summary["pose_error"]["max_deg"].get<double>(), 0.01);
  // The SDK's own callbacks are a part of the engine's update phases, not all of them.
  const double sdk = r.summary["sdk_main_thread_us"]["p50"].get<double>();
  const double engine = r.summary["engine_update_us"]["p50"].get<double>();
  EXPECT_GT(sdk, 0);
  EXPECT_LE(sdk, engine);
  for (const char* key : {"wall_seconds", "frame_ms", "outputs"}) EXPECT_TRUE(r.summary.contains(key)) << key;
  unsigned w = 0, h = 0;
  ASSERT_TRUE(PngSize(r.out / "display.png", w, h));
  EXPECT_EQ(w, 2u * 320u);
  EXPECT_EQ(h, 180u);
  EXPECT_NE(r.stdoutText.find("summary " + (r.out / "summary.json").string()), std::string::npos) << Terminal(r);
  ExpectInOrder(r.log, {"[SessionBehaviour]", "[LMSessionManager] Create tracking : Tracking6Dof",
                        "[LMSessionManager] Start session after initialized", "[LMSessionManager] Start tracking",
                        "[LMRender] StartUp Finish"});
  ExpectInOrder(r.log,
                {"[ControllerButtonEventLogger] Down TRIGGER Right", "[ControllerButtonEventLogger] Up TRIGGER Right",
                 "[ControllerButtonEventLogger] Click TRIGGER Right"});
  EXPECT_TRUE(TempFiles(r.out).empty());
  ExpectNoLiveHandles(r, "after the run");
}

// `./dev run`'s configuration stopped at points along its 240 frames (the head circles all the
// while): the scene's objects show in both eyes at each.
class PlayerDefaultRun : public ::testing::TestWithParam<int> {};

TEST_P(PlayerDefaultRun, ShowsTheScenesObjectsInBothEyes) {
  const int frames = GetParam();
  PlayerResult r = RunPlayer("view" + std::to_string(frames),
                             {std::string(kFixed) + "--frames " + std::to_string(frames), SmallSession()});
  ASSERT_EQ(r.status, 0) << Terminal(r);
  double left = 0, right = 0;
  ASSERT_TRUE(LitShares(r.out / "display.png", left, right));
  EXPECT_GT(left, 0.08) << "left eye";
  EXPECT_GT(right, 0.08) << "right eye";
}

INSTANTIATE_TEST_SUITE_P(PlayerEndToEnd, PlayerDefaultRun, ::testing::Values(60, 240),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return "Frames" + std::to_string(info.param);
                         });

TEST(PlayerEndToEnd, FrameTimesHoldOneLinePerFrameWithWallSdkAndCompositorTimes) {
  // A folder that does not exist yet: the player makes it.
  const fs::path csv = fs::temp_directory_path() / ("lmsdk-frame-times-" + std::to_string(getpid())) / "t.csv";
  PlayerResult r =
      RunPlayer("frame-times", {std::string(kFixed) + "--frames 90 --frame-times " + csv.string(), SmallDisplay("")});
  ASSERT_EQ(r.status, 0) << ReadFile(r.out / "stdout.txt");
  std::istringstream in(ReadFile(csv));
  std::string line;
  ASSERT_TRUE(std::getline(in, line));
  EXPECT_EQ(line, "frame,wall_ms,sdk_us,compositor_us");
  int rows = 0, composed = 0;
  while (std::getline(in, line)) {
    SCOPED_TRACE(line);
    int frame = -1;
    double wall = -1, sdk = -1, comp = -1;
    const int n = std::sscanf(line.c_str(), "%d,%lf,%lf,%lf", &frame, &wall, &sdk, &comp);
    ASSERT_GE(n, 3);
    EXPECT_EQ(frame, rows);
    EXPECT_GT(wall, 0);
    EXPECT_GE(sdk, 0);
    EXPECT_LT(sdk / 1e3, wall);  // the SDK's share is part of the frame
    if (n == 4) {
      EXPECT_GT(comp, 0);
      ++composed;
    }
    ++rows;
  }
  EXPECT_EQ(rows, 90);
  // A frame shows the compositor time of a composition that ended during it: never more of them
  // than compositions, and most frames after start-up have one (fewer when the render thread lags
  // on a loaded machine and finishes two within one main-thread frame).
  EXPECT_LE(composed, r.summary["compositor_frames"].get<int>());
  EXPECT_GE(composed, 30);
  EXPECT_FALSE(fs::exists(csv.string() + ".tmp"));
  fs::remove_all(csv.parent_path());
  fs::remove_all(r.out);
}

struct FatalCase {
  const char* name;
  const char* sim;
  const char* tip;
};
const FatalCase kFatalCases[] = {
    {"native", R"({"faults": [{"function": "LMRenderingCreate", "result": "GlassesDisconnect"}]})", "Error Code-5"},
    // The device type cannot be read, so it is none of the project's target devices.
    {"unsupported", R"({"faults": [{"function": "LMGlassesControlGetDeviceType", "result": "Failure"}]})",
     "App doesn't suppport to run on current glass!"},
};

LMSDK_PRINTS_ITS_NAME(FatalCase)

class PlayerFatalErrors : public ::testing::TestWithParam<FatalCase> {};

TEST_P(PlayerFatalErrors, ShowTheirTipAndQuitOnConfirmation) {
  const FatalCase& c = GetParam();
  PlayerResult r = RunPlayer(c.name, {std::string(kFixed) + "--frames 600 --confirm-after 0.5", SmallDisplay(c.sim)});
  EXPECT_EQ(r.status, 3) << Terminal(r);
  EXPECT_EQ(r.summary["exit_reason"], "quit_app");
  ASSERT_TRUE(r.summary["error_tip"].is_string());
  EXPECT_NE(r.summary["error_tip"].get<std::string>().find(c.tip), std::string::npos);
  EXPECT_LT(r.summary["frames"].get<int>(), 600);
  ExpectInOrder(r.log, {"[LMSessionManager] Kernal error:", "[LMDevice] Start To Quit Application.",
                        "[LMDevice] ForceKill: release=True"});
  ExpectNoLiveHandles(r, c.name);
}

INSTANTIATE_TEST_SUITE_P(PlayerEndToEnd, PlayerFatalErrors, ::testing::ValuesIn(kFatalCases), CaseName<FatalCase>);

// Whatever ends the app ends the run: at 0 s, in the last frame, or two at once (the first one
// names the exit). Exactly one summary is written, whole, and the terminal names it.
struct EndingCase {
  const char* name;
  const char* events;
  const char* exitReason;
  int frames;
};
const EndingCase kEndingCases[] = {
    {"quit-at-0", R"([{"at_s": 0, "kind": "NOTIFY_TO_QUIT_APP"}])", "glasses_quit_request", 120},
    {"sleep-at-0", R"([{"at_s": 0, "kind": "NOTIFY_GOTO_SLEEP"}])", "glasses_sleep", 120},
    {"disconnect-at-1", R"([{"at_s": 1.0, "kind": "GLASSES_DEVICE_DISCONNECT"}])", "glasses_disconnect", 600},
    {"quit-at-1", R"([{"at_s": 1.0, "kind": "NOTIFY_TO_QUIT_APP"}])", "glasses_quit_request", 600},
    // Frame 60 runs at 59/60 s: the event lands in the last frame.
    {"last-frame-1", R"([{"at_s": 0.98, "kind": "GLASSES_DEVICE_DISCONNECT"}])", "glasses_disconnect", 60},
    {"last-frame-2", R"([{"at_s": 0.98, "kind": "GLASSES_DEVICE_DISCONNECT"}])", "glasses_disconnect", 60},
    {"last-frame-3", R"([{"at_s": 0.98, "kind": "NOTIFY_TO_QUIT_APP"}])", "glasses_quit_request", 60},
    {"two-disconnect-first",
     R"([{"at_s": 1.0, "kind": "GLASSES_DEVICE_DISCONNECT"}, {"at_s": 1.0, "kind": "NOTIFY_TO_QUIT_APP"}])",
     "glasses_disconnect", 600},
    {"two-quit-first",
     R"([{"at_s": 1.0, "kind": "NOTIFY_TO_QUIT_APP"}, {"at_s": 1.0, "kind": "GLASSES_DEVICE_DISCONNECT"}])",
     "glasses_quit_request", 600},
    {"two-disconnects",
     R"([{"at_s": 0.5, "kind": "GLASSES_DEVICE_DISCONNECT"}, {"at_s": 0.5, "kind": "GLASSES_DEVICE_DISCONNECT"}])",
     "glasses_disconnect", 600},
};

LMSDK_PRINTS_ITS_NAME(EndingCase)

class PlayerEndingEvents : public ::testing::TestWithParam<EndingCase> {};

TEST_P(PlayerEndingEvents, WinOverTheFrameCountAndTheFirstNamesTheExit) {
  const EndingCase& c = GetParam();
  PlayerResult r = RunPlayer(c.name, {std::string(kFixed) + "--frames " + std::to_string(c.frames),
                                      SmallDisplay(std::string(R"({"events": )") + c.events + "}")});
  EXPECT_EQ(r.status, 3) << Terminal(r);
  ASSERT_TRUE(r.summary.is_object()) << Terminal(r);
  EXPECT_EQ(r.summary["exit_reason"], c.exitReason);
  EXPECT_TRUE(TempFiles(r.out).empty()) << TempFiles(r.out)[0];
  EXPECT_EQ(Count(r.stdoutText, "summary " + (r.out / "summary.json").string()), 1u) << Terminal(r);
  EXPECT_NE(r.log.find("[LMDevice] ForceKill: release=True"), std::string::npos);
  EXPECT_EQ(Count(r.log, "[lmsdk-player] The app killed its process"), 1u);
  // Ended once the scene was up (not in its first frame, when the input facade may still start
  // its controller after the release): nothing of the glasses library is left.
  if (std::string(c.events).find("\"at_s\": 0,") == std::string::npos) ExpectNoLiveHandles(r, c.name);
}

INSTANTIATE_TEST_SUITE_P(PlayerEndToEnd, PlayerEndingEvents, ::testing::ValuesIn(kEndingCases), CaseName<EndingCase>);

// A failure to write an output is said on the terminal, gives 4, and leaves no temporary file.
struct BlockedCase {
  const char* name;
  const char* blocked;  // made a directory, where the player writes a file
  const char* message;
  bool summaryWritten;
};
const BlockedCase kBlockedCases[] = {
    {"summary-dir", "summary.json", "the summary could not be written", false},
    {"display-dir", "display.png", "the display image could not be written", true},
    // The log is opened before the first frame: the run does not start.
    {"log-dir", "player.log", "cannot write the log file", false},
};

LMSDK_PRINTS_ITS_NAME(BlockedCase)

class PlayerBlockedOutputs : public ::testing::TestWithParam<BlockedCase> {};

TEST_P(PlayerBlockedOutputs, GiveFourAndLeaveNoTemporaryFile) {
  const BlockedCase& c = GetParam();
  PlayerRequest request{std::string(kFixed) + "--frames 40", SmallSession()};
  request.prepare = [&](const fs::path& out) { fs::create_directories(out / c.blocked / "inside"); };
  PlayerResult r = RunPlayer(c.name, request);
  const fs::path& out = r.out;
  EXPECT_EQ(r.status, 4) << Terminal(r);
  EXPECT_NE(r.stderrText.find(c.message), std::string::npos) << Terminal(r);
  EXPECT_TRUE(TempFiles(out).empty()) << TempFiles(out)[0];
  if (c.summaryWritten) {
    // The summary is still written, and says what went wrong.
    ASSERT_TRUE(fs::is_regular_file(out / "summary.json")) << Terminal(r);
    EXPECT_TRUE(HasProblem(r.summary, c.message)) << r.summary["problems"];
  } else {
    EXPECT_EQ(r.stdoutText.find("summary "), std::string::npos) << "the terminal names a summary that is not there";
  }
}

INSTANTIATE_TEST_SUITE_P(PlayerEndToEnd, PlayerBlockedOutputs, ::testing::ValuesIn(kBlockedCases),
                         CaseName<BlockedCase>);

// A full disk: a tmpfs of 4 KiB and of 40 KiB when this process may mount one, else the same
// sizes as a file-size limit (writes past it fail with EFBIG). At 40 KiB it is the image of the
// full-size display that does not fit; at 4 KiB already the log, whatever the display.
class PlayerFullDisk : public ::testing::TestWithParam<int> {};

TEST_P(PlayerFullDisk, GivesFourAndSaysWhichOutputWasCut) {
  const int kib = GetParam();
  const fs::path mount = TestRoot() / ("disk-" + std::to_string(kib));
  fs::create_directories(mount);
  const std::string mountCmd =
      "mount -t tmpfs -o size=" + std::to_string(kib) + "k tmpfs " + mount.string() + " 2>/dev/null";
  const bool mounted = std::system(mountCmd.c_str()) == 0;
  struct Unmount {
    bool on;
    fs::path at;
    ~Unmount() {
      if (on) (void)!std::system(("umount " + at.string()).c_str());
    }
  } unmount{mounted, mount};
  PlayerRequest request = kib >= 40 ? PlayerRequest{std::string(kFixed) + "--frames 40 --sim " + kSession}
                                    : PlayerRequest{std::string(kFixed) + "--frames 40", SmallSession()};
  request.outArg = (mount / "out").string();
  if (!mounted) request.prefix = "trap \"\" XFSZ; ulimit -f " + std::to_string(kib) + ";";
  PlayerResult r = RunPlayer(std::string("disk-run-") + std::to_string(kib), request);
  EXPECT_EQ(r.status, 4) << (mounted ? "tmpfs: " : "file-size limit: ") << Terminal(r);
  EXPECT_NE(r.stderrText.find("could not be written"), std::string::npos) << Terminal(r);
  EXPECT_TRUE(TempFiles(mount).empty()) << TempFiles(mount)[0];
  // What is there is whole.
  if (fs::is_regular_file(mount / "out" / "summary.json")) {
    EXPECT_TRUE(nlohmann::json::accept(ReadFile(mount / "out" / "summary.json")));
  }
}

INSTANTIATE_TEST_SUITE_P(PlayerEndToEnd, PlayerFullDisk, ::testing::Values(4, 40),
                         [](const ::testing::TestParamInfo<int>& info) { return std::to_string(info.param) + "KiB"; });

// A display that never got a frame, or tracking that never started, is named in "problems".
struct ProblemCase {
  const char* name;  // the glasses function that fails
  std::vector<std::string> problems;
};
const ProblemCase kProblemCases[] = {
    {"LMFrameCreate", {"no frame was composed", "no display image"}},
    {"LMGlassesControlGetDeviceResolution", {"no frame was composed", "no display image"}},
    {"LMRenderingDoRenderEx", {"no frame was composed", "no display image"}},
    {"LMTrackingCreate", {"tracking never became ready"}},
};

LMSDK_PRINTS_ITS_NAME(ProblemCase)

class PlayerProblems : public ::testing::TestWithParam<ProblemCase> {};

TEST_P(PlayerProblems, NameWhatAUserWouldWantToKnow) {
  const ProblemCase& c = GetParam();
  PlayerResult r = RunPlayer(
      c.name, {std::string(kFixed) + "--frames 90",
               SmallDisplay(std::string(R"({"faults": [{"function": ")") + c.name + R"(", "result": "Failure"}]})")});
  EXPECT_TRUE(r.status == 0 || r.status == 3) << Terminal(r);
  for (const std::string& p : c.problems) {
    EXPECT_TRUE(HasProblem(r.summary, p)) << p << " not in " << r.summary["problems"];
    EXPECT_NE(r.stdoutText.find("problem: " + p), std::string::npos) << Terminal(r);
  }
  // Nothing compared is no error of 0: it is null, and the count says why.
  EXPECT_EQ(r.summary["pose_samples"], 0);
  EXPECT_TRUE(r.summary["pose_error"].is_null()) << r.summary["pose_error"];
}

INSTANTIATE_TEST_SUITE_P(PlayerEndToEnd, PlayerProblems, ::testing::ValuesIn(kProblemCases), CaseName<ProblemCase>);

// A configuration that is refused, by --sim or by LM_SIM_CONFIG, exits 2 with one message and
// leaves no log behind.
TEST(PlayerEndToEnd, RefusedConfigurationsExitTwoWithOneMessageAndLeaveNothing) {
  const fs::path bad = TestRoot() / "bad-sim.json";
  fs::create_directories(TestRoot());
  std::ofstream(bad) << R"({"camera": {"fps": "fast"}})";
  const std::string missing = (TestRoot() / "missing.json").string();
  struct Case {
    const char* name;
    std::string args, prefix, message;
  };
  const Case cases[] = {
      {"sim-bad", "--sim " + bad.string(), "", "camera.fps: expected a number"},
      {"env-bad", "", "LM_SIM_CONFIG=" + bad.string(), "camera.fps: expected a number"},
      {"sim-missing", "--sim " + missing, "", "cannot open"},
      {"env-missing", "", "LM_SIM_CONFIG=" + missing, "cannot open"},
      {"sim-dir", "--sim " + TestRoot().string(), "", "is a directory"},
  };
  std::string envMessage, simMessage;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PlayerRequest request{std::string(kFixed) + "--frames 5 " + c.args};
    request.prefix = c.prefix;
    PlayerResult r = RunPlayer(c.name, request);
    EXPECT_EQ(r.status, 2) << Terminal(r);
    EXPECT_EQ(Count(r.stdoutText + r.stderrText, c.message), 1u) << Terminal(r);
    EXPECT_NE(r.stderrText.find("lmsdk-player: simulator configuration"), std::string::npos) << Terminal(r);
    EXPECT_FALSE(fs::exists(r.out / "player.log"));
    EXPECT_FALSE(fs::exists(r.out / "summary.json"));
    if (std::string(c.name) == "sim-bad") simMessage = r.stderrText;
    if (std::string(c.name) == "env-bad") envMessage = r.stderrText;
  }
  EXPECT_EQ(envMessage, simMessage);
}

TEST(PlayerEndToEnd, BadArgumentsAndUnknownScenesExitWithTwo) {
  EXPECT_EQ(RunPlayer("badarg", {"--frames zero"}).status, 2);
  EXPECT_EQ(RunPlayer("noscene", {"--scene Nowhere --frames 1"}).status, 2);
  PlayerResult tiny = RunPlayer("tinydt", {"--fixed-dt 1e-300 --frames 5"});
  EXPECT_EQ(tiny.status, 2);
  EXPECT_NE(tiny.stderrText.find("from 0.000001 to 10"), std::string::npos) << Terminal(tiny);
  PlayerResult huge = RunPlayer("hugeframes", {"--fixed-dt 0.02 --frames 9223372036854775807"});
  EXPECT_EQ(huge.status, 2);
  EXPECT_NE(huge.stderrText.find("from 1 to 4320000"), std::string::npos) << Terminal(huge);
}
