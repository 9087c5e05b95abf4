// Runs the real player binary on the simulated glasses, as a user would, and checks what it
// leaves behind: exit status, summary, display image, log.
#include <gtest/gtest.h>
#include <png.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct PlayerResult {
  int status = -1;
  fs::path out;
  nlohmann::json summary;
  std::string log;
};

std::string ReadFile(const fs::path& p) {
  std::ifstream f(p);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

fs::path TestFolder();

// Runs lmsdk-player with `args` in a fresh output folder; `simJson` (if any) is written to a file
// there and passed with --sim.
PlayerResult RunPlayer(const std::string& name, const std::string& args, const std::string& simJson = "") {
  // The player is built next to this test binary.
  fs::path player = fs::read_symlink("/proc/self/exe").parent_path() / "lmsdk-player";
  PlayerResult r;
  r.out = TestFolder() / name;
  fs::remove_all(r.out);
  fs::create_directories(r.out);
  std::string cmd = player.string() + " --out " + r.out.string() + " " + args;
  if (!simJson.empty()) {
    std::ofstream(r.out / "sim.json") << simJson;
    cmd += " --sim " + (r.out / "sim.json").string();
  }
  cmd += " > " + (r.out / "stdout.txt").string() + " 2>&1";
  int raw = std::system(cmd.c_str());
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  if (fs::exists(r.out / "summary.json")) r.summary = nlohmann::json::parse(ReadFile(r.out / "summary.json"));
  r.log = ReadFile(r.out / "player.log");
  return r;
}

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

const char* kFixed = "--fixed-dt 0.0166667 ";

fs::path TestFolder() { return fs::temp_directory_path() / ("lmsdk-player-test-" + std::to_string(getpid())); }

// The runs' folders go when the test program ends, whatever the tests found.
class RemoveTestFolder : public ::testing::Environment {
 public:
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(TestFolder(), ec);
  }
};
const ::testing::Environment* const kRemoveTestFolder = ::testing::AddGlobalTestEnvironment(new RemoveTestFolder);

// The app, however it ended, leaves no object of the glasses library behind.
void ExpectNoLiveHandles(const PlayerResult& r, const std::string& what) {
  ASSERT_TRUE(r.summary.contains("live_handles")) << what;
  for (const auto& [kind, count] : r.summary["live_handles"].items()) EXPECT_EQ(count, 0) << what << ": " << kind;
}

}  // namespace

TEST(PlayerEndToEnd, SessionSceneRunsComposesThePosesRenderedAndLogsTheScriptedClick) {
  // The configuration `./dev run` uses: the head orbits, the controller clicks once.
  PlayerResult r = RunPlayer("session", std::string(kFixed) + "--frames 150 --sim " LMSDK_SOURCE_DIR
                                        "/tools/player/configs/session.json");
  ASSERT_EQ(r.status, 0) << ReadFile(r.out / "stdout.txt");
  EXPECT_EQ(r.summary["frames"], 150);
  EXPECT_EQ(r.summary["exit_reason"], "frames_done");
  EXPECT_EQ(r.summary["session_state"], "Running");
  EXPECT_TRUE(r.summary["error_tip"].is_null());
  EXPECT_NEAR(r.summary["sim_seconds"].get<double>(), 2.5, 0.01);
  // Composition runs on the render thread at most a frame behind the main thread.
  EXPECT_GE(r.summary["compositor_frames"].get<int>(), 100);
  EXPECT_LE(r.summary["pose_error"]["max_m"].get<double>(), 1e-4);
  EXPECT_LE(r.summary["pose_error"]["max_deg"].get<double>(), 0.01);
  for (const char* key : {"wall_seconds", "frame_ms", "sdk_main_thread_us", "outputs"})
    EXPECT_TRUE(r.summary.contains(key)) << key;
  unsigned w = 0, h = 0;
  ASSERT_TRUE(PngSize(r.out / "display.png", w, h));
  EXPECT_EQ(w, 2u * 1920u);
  EXPECT_EQ(h, 1080u);
  ExpectInOrder(r.log, {"[SessionBehaviour]", "[LMSessionManager] Create tracking : Tracking6Dof",
                        "[LMSessionManager] Start session after initialized", "[LMSessionManager] Start tracking",
                        "[LMRender] StartUp Finish"});
  ExpectInOrder(r.log, {"[ControllerButtonEventLogger] Down TRIGGER Right", "[ControllerButtonEventLogger] Up TRIGGER Right",
                        "[ControllerButtonEventLogger] Click TRIGGER Right"});
  ExpectNoLiveHandles(r, "after the run");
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

TEST(PlayerEndToEnd, DefaultRunShowsTheScenesObjectsInBothEyesThroughout) {
  // `./dev run` as it is, stopped at points along its 240 frames (the head circles all the while).
  for (int frames : {60, 240}) {
    SCOPED_TRACE(frames);
    PlayerResult r = RunPlayer("view" + std::to_string(frames),
                               std::string(kFixed) + "--frames " + std::to_string(frames) +
                                   " --sim " LMSDK_SOURCE_DIR "/tools/player/configs/session.json");
    ASSERT_EQ(r.status, 0) << ReadFile(r.out / "stdout.txt");
    double left = 0, right = 0;
    ASSERT_TRUE(LitShares(r.out / "display.png", left, right));
    EXPECT_GT(left, 0.08) << "left eye";
    EXPECT_GT(right, 0.08) << "right eye";
  }
}

TEST(PlayerEndToEnd, FatalErrorsShowTheirTipAndQuitOnConfirmation) {
  struct Case {
    const char* name;
    const char* sim;
    const char* tip;
  };
  const Case cases[] = {
      {"native", R"({"faults": [{"function": "LMRenderingCreate", "result": "GlassesDisconnect"}]})", "Error Code-5"},
      // The device type cannot be read, so it is none of the project's target devices.
      {"unsupported", R"({"faults": [{"function": "LMGlassesControlGetDeviceType", "result": "Failure"}]})",
       "App doesn't suppport to run on current glass!"},
  };
  for (const Case& c : cases) {
    PlayerResult r = RunPlayer(c.name, std::string(kFixed) + "--frames 600 --confirm-after 0.5", c.sim);
    EXPECT_EQ(r.status, 3) << c.name << ": " << ReadFile(r.out / "stdout.txt");
    EXPECT_EQ(r.summary["exit_reason"], "quit_app") << c.name;
    ASSERT_TRUE(r.summary["error_tip"].is_string()) << c.name;
    EXPECT_NE(r.summary["error_tip"].get<std::string>().find(c.tip), std::string::npos) << c.name;
    EXPECT_LT(r.summary["frames"].get<int>(), 600) << c.name;
    ExpectInOrder(r.log, {"[LMSessionManager] Kernal error:", "[LMDevice] Start To Quit Application.",
                          "[LMDevice] ForceKill: release=True"});
    ExpectNoLiveHandles(r, c.name);
  }
}

TEST(PlayerEndToEnd, DisconnectionAndQuitRequestFromTheGlassesEndTheProcess) {
  struct Case {
    const char* kind;
    const char* exitReason;
  };
  for (const Case& c : {Case{"GLASSES_DEVICE_DISCONNECT", "glasses_disconnect"},
                        Case{"NOTIFY_TO_QUIT_APP", "glasses_quit_request"}}) {
    PlayerResult r = RunPlayer(c.kind, std::string(kFixed) + "--frames 600",
                               std::string(R"({"events": [{"at_s": 1.0, "kind": ")") + c.kind + "\"}]}");
    EXPECT_EQ(r.status, 3) << c.kind << ": " << ReadFile(r.out / "stdout.txt");
    EXPECT_EQ(r.summary["exit_reason"], c.exitReason);
    EXPECT_LT(r.summary["frames"].get<int>(), 600) << c.kind;
    ExpectInOrder(r.log, {"[LMDevice] OnGlassesDisconnectEvent:", c.kind, "[LMDevice] ForceKill: release=True"});
    ExpectNoLiveHandles(r, c.kind);
  }
}

TEST(PlayerEndToEnd, BadArgumentsAndUnknownScenesExitWithTwo) {
  EXPECT_EQ(RunPlayer("badarg", "--frames zero").status, 2);
  EXPECT_EQ(RunPlayer("noscene", "--scene Nowhere --frames 1").status, 2);
  PlayerResult badSim = RunPlayer("badsim", "--frames 1", R"({"camera": {"fps": "fast"}})");
  EXPECT_EQ(badSim.status, 2);
  EXPECT_NE(ReadFile(badSim.out / "stdout.txt").find("camera.fps"), std::string::npos);
}
