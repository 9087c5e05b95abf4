// Runs the real player binary on the simulated glasses, as a user would, and checks what it
// leaves behind: exit status, summary, display image, log, terminal output.
#include <gtest/gtest.h>
#include <png.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "support/PlayerRun.h"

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

using PlayerResult = PlayerRun::Result;
using PlayerRun::ReadFile;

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

// Runs the player in a fresh output folder, its terminal output and sim.json kept beside it.
PlayerResult RunPlayer(const std::string& name, PlayerRun::Request request) {
  const fs::path out = TestRoot() / name;
  fs::remove_all(out);
  fs::create_directories(out);
  request.terminalDir = TestRoot() / (name + "-terminal");
  request.separateStderr = true;
  return PlayerRun::Run(out, request);
}

std::string Terminal(const PlayerResult& r) { return r.Terminal(); }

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
  // The configuration `./dev run` uses: the head orbits, the controller clicks once.
  PlayerResult r = RunPlayer("session", {std::string(kFixed) + "--frames 150 --sim " + kSession});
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
  EXPECT_TRUE(r.summary["registration"].is_null()) << "nothing was captured in a world";
  // The SDK's own callbacks are a part of the engine's update phases, not all of them.
  const double sdk = r.summary["sdk_main_thread_us"]["p50"].get<double>();
  const double engine = r.summary["engine_update_us"]["p50"].get<double>();
  EXPECT_GT(sdk, 0);
  EXPECT_LE(sdk, engine);
  for (const char* key : {"wall_seconds", "frame_ms", "outputs"}) EXPECT_TRUE(r.summary.contains(key)) << key;
  unsigned w = 0, h = 0;
  ASSERT_TRUE(PngSize(r.out / "display.png", w, h));
  EXPECT_EQ(w, 2u * 1920u);
  EXPECT_EQ(h, 1080u);
  EXPECT_NE(r.stdoutText.find("summary " + (r.out / "summary.json").string()), std::string::npos) << Terminal(r);
  ExpectInOrder(r.log, {"[SessionBehaviour]", "[LMSessionManager] Create tracking : Tracking6Dof",
                        "[LMSessionManager] Start session after initialized", "[LMSessionManager] Start tracking",
                        "[LMRender] StartUp Finish"});
  ExpectInOrder(r.log,
                {"[ControllerButtonEventLogger] Down TRIGGER Right", "[ControllerButtonEventLogger] Up TRIGGER Right",
                 "[ControllerButtonEventLogger] Click TRIGGER Right"});
  EXPECT_TRUE(TempFiles(r.out).empty());
  // Nothing was written to the app's data folders, so none was made.
  EXPECT_FALSE(fs::exists(r.out / "persistent"));
  EXPECT_FALSE(fs::exists(r.out / "streaming"));
  ExpectNoLiveHandles(r, "after the run");
}

TEST(PlayerEndToEnd, TheAppsDataDirectoryCanBeSetAndIsMadeWhenAPhotoIsWritten) {
  const fs::path data = TestRoot() / "data-dir-elsewhere" / "app";
  fs::remove_all(data.parent_path());
  PlayerRun::Request request(std::string(kFixed) + "--scene RGBCamera-Capture --seconds 2.6 --data " + data.string() +
                             " --sim " LMSDK_SOURCE_DIR "/examples/scenes/RGBCameraCapture_clicks.json");
  PlayerResult r = RunPlayer("data-dir", request);
  ASSERT_EQ(r.status, 0) << Terminal(r);
  ASSERT_EQ(r.summary["outputs"]["files"].size(), 1u) << r.summary["outputs"];
  const fs::path photo = r.summary["outputs"]["files"][0].get<std::string>();
  EXPECT_EQ(photo.parent_path(), data / "photos");
  EXPECT_TRUE(fs::is_regular_file(photo));
  EXPECT_FALSE(fs::exists(r.out / "persistent"));
  EXPECT_FALSE(fs::exists(r.out / "streaming"));
  EXPECT_FALSE(fs::exists(data.parent_path() / "streaming"));
  fs::remove_all(data.parent_path());
}

TEST(PlayerEndToEnd, TheSummaryMeasuresTheRegistrationOfAVideoRecordedInABuiltInRoom) {
  // Turning at 90 degrees a second, off-centre intrinsics, a rotated camera mount, the default
  // lens distortion, 24 images a second under 60 engine frames; recording from 1 s to 2 s.
  const std::string sim = R"({"clock": "manual", "device": {"display": {"width": 320, "height": 180}},
    "tracking": {"initializing_s": 0.2}, "world": {"room": "office"},
    "head": {"type": "keyframes", "keys": [{"t_s": 0, "position": [0, 1.6, 0], "euler_deg": [-10, -60, 0]},
                                           {"t_s": 1, "euler_deg": [-10, 30, 0]}, {"t_s": 2, "euler_deg": [-10, 120, 0]}]},
    "camera": {"width": 640, "height": 360, "fps": 24, "intrinsics": {"fx": 500, "fy": 505, "cx": 310, "cy": 190},
               "pose": {"position": [0.03, 0.02, -0.01], "euler_deg": [5, -4, 3]}},
    "controller": {"count": 1, "type": "KELVRAONE", "handedness": "RIGHT", "script": [
      {"at_s": 0.95, "touch": [0.0, 0.1]}, {"at_s": 1.0, "touch": [0.0, 0.1], "buttons": ["TRIGGER"]},
      {"at_s": 1.05, "touch": [0.0, 0.1], "buttons": []}, {"at_s": 1.1, "touch": null},
      {"at_s": 1.95, "touch": [0.0, 0.1]}, {"at_s": 2.0, "touch": [0.0, 0.1], "buttons": ["TRIGGER"]},
      {"at_s": 2.05, "touch": [0.0, 0.1], "buttons": []}, {"at_s": 2.1, "touch": null}]}})";
  PlayerResult r = RunPlayer("registration", {std::string(kFixed) + "--scene RGBCamera-Record --seconds 2.4", sim});
  ASSERT_EQ(r.status, 0) << Terminal(r);
  const auto& reg = r.summary["registration"];
  ASSERT_TRUE(reg.is_object()) << r.summary.dump(2);
  EXPECT_GE(reg["frames"].get<int>(), 5);
  EXPECT_EQ(reg["lens_frames"], reg["frames"]) << "every frame went through the lens";
  EXPECT_GE(reg["points"].get<int>(), 40);
  EXPECT_LT(reg["error_px"]["p99"].get<double>(), 1.0) << reg.dump();
  EXPECT_LE(reg["error_px"]["p50"].get<double>(), reg["error_px"]["p99"].get<double>());
  EXPECT_TRUE(reg["images"].is_array());
}

TEST(PlayerEndToEnd, DefaultRunShowsTheScenesObjectsInBothEyesThroughout) {
  // `./dev run` as it is, stopped at points along its 240 frames (the head circles all the while).
  for (int frames : {60, 240}) {
    SCOPED_TRACE(frames);
    PlayerResult r = RunPlayer("view" + std::to_string(frames),
                               {std::string(kFixed) + "--frames " + std::to_string(frames) + " --sim " + kSession});
    ASSERT_EQ(r.status, 0) << Terminal(r);
    double left = 0, right = 0;
    ASSERT_TRUE(LitShares(r.out / "display.png", left, right));
    EXPECT_GT(left, 0.08) << "left eye";
    EXPECT_GT(right, 0.08) << "right eye";
  }
}

TEST(PlayerEndToEnd, FrameTimesHoldOneLinePerFrameWithWallSdkAndCompositorTimes) {
  // A folder that does not exist yet: the player makes it.
  const fs::path csv = fs::temp_directory_path() / ("lmsdk-frame-times-" + std::to_string(getpid())) / "t.csv";
  PlayerResult r = RunPlayer("frame-times", std::string(kFixed) + "--frames 90 --frame-times " + csv.string());
  ASSERT_EQ(r.status, 0) << Terminal(r);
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

TEST(PlayerEndToEnd, FatalErrorsShowTheirTipAndQuitOnConfirmation) {
  struct Case {
    const char* name;
    const char* sim;
    const char* tip;
    const char* confirmAfter;
  };
  // The device type cannot be read, so it is none of the project's target devices.
  const char* unsupported = R"({"faults": [{"function": "LMGlassesControlGetDeviceType", "result": "Failure"}]})";
  const Case cases[] = {
      {"native", R"({"faults": [{"function": "LMRenderingCreate", "result": "GlassesDisconnect"}]})", "Error Code-5",
       "0.5"},
      {"unsupported", unsupported, "App doesn't suppport to run on current glass!", "0.5"},
      // Confirmed at once: the app ends in its first frame.
      {"first-frame", unsupported, "App doesn't suppport to run on current glass!", "0"},
  };
  for (const Case& c : cases) {
    PlayerResult r = RunPlayer(c.name, {std::string(kFixed) + "--frames 600 --confirm-after " + c.confirmAfter, c.sim});
    EXPECT_EQ(r.status, 3) << c.name << ": " << Terminal(r);
    EXPECT_EQ(r.summary["exit_reason"], "quit_app") << c.name;
    if (std::string(c.confirmAfter) == "0") {
      EXPECT_EQ(r.summary["frames"], 1) << c.name;
    }
    ASSERT_TRUE(r.summary["error_tip"].is_string()) << c.name;
    EXPECT_NE(r.summary["error_tip"].get<std::string>().find(c.tip), std::string::npos) << c.name;
    EXPECT_LT(r.summary["frames"].get<int>(), 600) << c.name;
    ExpectInOrder(r.log, {"[LMSessionManager] Kernal error:", "[LMDevice] Start To Quit Application.",
                          "[LMDevice] ForceKill: release=True"});
    ExpectNoLiveHandles(r, c.name);
  }
}

// Whatever ends the app ends the run: at 0 s, in the last frame, or two at once (the first one
// names the exit). Exactly one summary is written, whole, and the terminal names it.
TEST(PlayerEndToEnd, EndingEventsWinOverTheFrameCountAndTheFirstNamesTheExit) {
  struct Case {
    const char* name;
    const char* events;
    const char* exitReason;
    int frames;
  };
  const Case cases[] = {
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
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PlayerResult r = RunPlayer(c.name, {std::string(kFixed) + "--frames " + std::to_string(c.frames),
                                        std::string(R"({"events": )") + c.events + "}"});
    EXPECT_EQ(r.status, 3) << Terminal(r);
    ASSERT_TRUE(r.summary.is_object()) << Terminal(r);
    EXPECT_EQ(r.summary["exit_reason"], c.exitReason);
    EXPECT_TRUE(TempFiles(r.out).empty()) << TempFiles(r.out)[0];
    EXPECT_EQ(Count(r.stdoutText, "summary " + (r.out / "summary.json").string()), 1u) << Terminal(r);
    EXPECT_NE(r.log.find("[LMDevice] ForceKill: release=True"), std::string::npos);
    EXPECT_EQ(Count(r.log, "[lmsdk-player] The app killed its process"), 1u);
    ExpectNoLiveHandles(r, c.name);
  }
}

// A controller the glasses report gone (scripted `connected: false`) no longer counts, so its laser
// goes off and a click is not taken; once it is back the laser points and clicks again. The run
// is stopped while it is gone and after it came back.
TEST(PlayerEndToEnd, AControllerThatGoesAwayStopsPointingUntilItComesBack) {
  // Composed whole (GCC 12 at -O3 misreads a replace() in a loop as an overlapping copy).
  auto clickAt = [](double t) {
    auto at = [t](int i) { return std::to_string(t + 0.1 * i); };
    return R"({"at_s": )" + at(0) + R"(, "touch": [0.0, 0.1]}, {"at_s": )" + at(1) +
           R"(, "buttons": ["TRIGGER"]}, {"at_s": )" + at(2) + R"(, "buttons": []}, {"at_s": )" + at(3) +
           R"(, "touch": null})";
  };
  const std::string sim = R"({"clock": "manual", "tracking": {"initializing_s": 0.5}, "controller": {"count": 1,
      "script": [)" + clickAt(1.0) +
                          R"(, {"at_s": 2.0, "connected": false}, )" + clickAt(2.2) +
                          R"(, {"at_s": 3.0, "connected": true}, )" + clickAt(3.2) + "]}}";
  struct Case {
    const char* seconds;
    int clicks;
    bool pointing;
  };
  for (const Case& c : {Case{"2.8", 1, false}, Case{"4", 2, true}}) {
    SCOPED_TRACE(c.seconds);
    PlayerResult r = RunPlayer(std::string("controller-away-") + c.seconds,
                               {std::string("--scene Input-Interaction --fixed-dt 0.02 --seconds ") + c.seconds, sim});
    ASSERT_EQ(r.status, 0) << Terminal(r);
    const auto& report = r.summary["scene_report"];
    EXPECT_EQ(report["clicks"], c.clicks) << report.dump();
    EXPECT_EQ(report["last_hit"].is_string(), c.pointing) << report.dump();
  }
}

// The user's own Quit from the home menu (opened with HOME: a click on the lower touchpad, then the
// laser on the orange Quit button) is an end the user chose: every output, no problem, and the
// exit reason names it. The app killed its process, so the status is the app's own end.
TEST(PlayerEndToEnd, TheHomeMenusQuitWritesEveryOutputAndNamesTheExit) {
  const char* sim = R"({"controller": {"count": 1, "script": [
      {"at_s": 1.0, "touch": [0, -0.7]}, {"at_s": 1.05, "buttons": ["TRIGGER"]}, {"at_s": 1.15, "buttons": []},
      {"at_s": 1.2, "touch": null},
      {"at_s": 1.3, "pose": {"position": [0.15, -0.35, -0.3], "euler_deg": [16.4, 17.9, 0]}},
      {"at_s": 1.6, "touch": [0, 0.1]}, {"at_s": 1.65, "buttons": ["TRIGGER"]}, {"at_s": 1.75, "buttons": []},
      {"at_s": 1.8, "touch": null}]}})";
  PlayerResult r = RunPlayer("home-quit", {std::string(kFixed) + "--scene HelloMR --frames 600", sim});
  EXPECT_EQ(r.status, 3) << Terminal(r);
  ExpectInOrder(r.log, {"[LMHomeMenu] Show", "[AppManager] QuitApplication", "[LMDevice] Start To Quit Application."});
  EXPECT_EQ(r.summary["exit_reason"], "home_menu_quit");
  EXPECT_EQ(r.summary["problems"], nlohmann::json::array()) << r.summary["problems"];
  EXPECT_LT(r.summary["frames"].get<int>(), 600);
  double left = 0, right = 0;
  ASSERT_TRUE(LitShares(r.out / "display.png", left, right)) << Terminal(r);
  EXPECT_GT(left, 0.02);
  EXPECT_GT(right, 0.02);
  EXPECT_NE(r.stdoutText.find("display " + (r.out / "display.png").string()), std::string::npos) << Terminal(r);
  EXPECT_TRUE(TempFiles(r.out).empty());
  ExpectNoLiveHandles(r, "home menu quit");
}

// A kill on the SDK's worker while the main thread goes on with its frames: the summary takes the
// scene's report (rewritten every frame by "Input-ControllerInfo") and the active scene as the
// main thread published them after a frame, whole (a ThreadSanitizer build sees any live read).
TEST(PlayerEndToEnd, AKillOffTheMainThreadWritesTheSceneReportTheMainThreadPublished) {
  nlohmann::json sim = nlohmann::json::parse(ReadFile(LMSDK_SOURCE_DIR "/examples/scenes/Input-Interaction.sim.json"));
  sim["events"] = nlohmann::json::parse(R"([{"at_s": 1.0, "kind": "GLASSES_DEVICE_DISCONNECT"}])");
  PlayerResult r = RunPlayer("kill-report", {"--scene Input-ControllerInfo --fixed-dt 0.02 --seconds 3", sim.dump()});
  ASSERT_EQ(r.status, 3) << Terminal(r);
  EXPECT_EQ(r.summary["exit_reason"], "glasses_disconnect");
  EXPECT_EQ(r.summary["scene_at_end"], "Input-ControllerInfo");
  const auto& report = r.summary["scene_report"];
  // As of the frames after the session's release: the controller has gone.
  EXPECT_EQ(report["controller_count"], 0) << report.dump();
  ASSERT_TRUE(report["slots"].is_array()) << report.dump();
  EXPECT_EQ(report["slots"].size(), 2u) << report.dump();
  EXPECT_EQ(Count(r.log, "[lmsdk-player] The app killed its process (glasses_disconnect)"), 1u);
}

// A failure to write an output is said on the terminal, gives 4, and leaves no temporary file.
TEST(PlayerEndToEnd, OutputsThatCannotBeWrittenGiveFourAndLeaveNoTemporaryFile) {
  struct Case {
    const char* name;
    const char* blocked;  // made a directory, where the player writes a file
    const char* message;
    bool summaryWritten;
  };
  const Case cases[] = {
      {"summary-dir", "summary.json", "the summary could not be written", false},
      {"display-dir", "display.png", "the display image could not be written", true},
      // The log is opened before the first frame: the run does not start.
      {"log-dir", "player.log", "cannot write the log file", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PlayerRun::Request request{std::string(kFixed) + "--frames 40 --sim " + kSession};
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
}

// A full disk: a tmpfs of 4 KiB and of 40 KiB when this process may mount one, else the same
// sizes as a file-size limit (writes past it fail with EFBIG).
TEST(PlayerEndToEnd, AFullDiskGivesFourAndSaysWhichOutputWasCut) {
  for (int kib : {4, 40}) {
    SCOPED_TRACE(std::to_string(kib) + " KiB");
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
    PlayerRun::Request request{std::string(kFixed) + "--frames 40 --sim " + kSession};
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
}

// A display that never got a frame, or tracking that never started, is named in "problems".
TEST(PlayerEndToEnd, ProblemsNameWhatAUserWouldWantToKnow) {
  struct Case {
    const char* function;
    std::vector<std::string> problems;
    bool posesCompared;
  };
  const Case cases[] = {
      {"LMFrameCreate", {"no frame was composed", "no display image"}, false},
      {"LMGlassesControlGetDeviceResolution", {"no frame was composed", "no display image"}, false},
      {"LMRenderingDoRenderEx", {"no frame was composed", "no display image"}, false},
      {"LMTrackingCreate", {"tracking never became ready"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.function);
    PlayerResult r =
        RunPlayer(c.function, {std::string(kFixed) + "--frames 90", std::string(R"({"faults": [{"function": ")") +
                                                                        c.function + R"(", "result": "Failure"}]})"});
    EXPECT_TRUE(r.status == 0 || r.status == 3) << Terminal(r);
    for (const std::string& p : c.problems) {
      EXPECT_TRUE(HasProblem(r.summary, p)) << p << " not in " << r.summary["problems"];
      EXPECT_NE(r.stdoutText.find("problem: " + p), std::string::npos) << Terminal(r);
    }
    // Nothing compared is no error of 0: it is null, and the count says why.
    EXPECT_EQ(r.summary["pose_samples"], 0);
    EXPECT_TRUE(r.summary["pose_error"].is_null()) << r.summary["pose_error"];
  }
}

// The camera scene taking one image a frame: a camera as fast as the frames loses none, one four
// times faster loses three in four (the glasses' clock follows the fixed steps, so both repeat
// exactly), and only that run names them.
TEST(PlayerEndToEnd, CameraImagesDroppedUntakenAreAProblemBeyondAFewInAHundred) {
  struct Case {
    const char* name;
    int fps;
    bool named;
  };
  const Case cases[] = {{"camera-as-fast", 60, false}, {"camera-four-times-faster", 240, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PlayerResult r =
        RunPlayer(c.name, {std::string(kFixed) + "--scene RGBCamera --frames 120",
                           R"({"camera": {"width": 320, "height": 180, "fps": )" + std::to_string(c.fps) + "}}"});
    ASSERT_EQ(r.status, 0) << Terminal(r);
    const auto& report = r.summary["scene_report"];
    ASSERT_GT(report["frames_shown"].get<int>(), 60) << report;
    EXPECT_EQ(HasProblem(r.summary, "camera images dropped"), c.named) << r.summary["problems"];
    if (c.named) {
      EXPECT_GT(report["dropped"].get<int>(), report["frames_shown"].get<int>()) << report;
      EXPECT_NE(r.stdoutText.find("camera images dropped"), std::string::npos) << Terminal(r);
    } else {
      EXPECT_EQ(report["dropped"], 0) << report;
      EXPECT_EQ(r.summary["problems"], nlohmann::json::array()) << r.summary["problems"];
    }
  }
}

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
    PlayerRun::Request request{std::string(kFixed) + "--frames 5 " + c.args};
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
