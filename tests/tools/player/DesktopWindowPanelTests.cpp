// The debug panel's actions reach the simulated glasses through the window's controls and are
// recorded like keys; what it shows of the frames is what the summary and --frame-times show.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <sstream>
#include <thread>
#include <tuple>

#include "DesktopWindowPanel.h"
#include "FrameStats.h"
#include "RunFigures.h"
#include "SessionFile.h"
#include "SessionRecording.h"
#include "lm_api.h"
#include "lm_sim.h"

namespace {

using Player::DesktopWindowPanel;
using Player::WindowInput;

// Polls `done` for at most 500 sleeps of 10 ms, about 5 seconds, and asks once more at the end.
// `done` is therefore called again after it has been true and must bear repeated calls.
template <typename F>
bool WaitFor(F&& done) {
  for (int i = 0; i < 500 && !done(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  return done();
}

// Joins the panel to real window controls, so that an action takes the same path as in the window:
// panel, submitted input, DesktopControls, simulator. Tests fill in the handles they need, and
// TearDown releases those.
class PanelActions : public ::testing::Test {
 protected:
  void SetUp() override {
    LMSimReset();
    // With the manual clock, time moves only when a test moves it, so the times at which states
    // are read are exact.
    ASSERT_EQ(LMSimConfigure(R"({"clock": "manual", "controller": {"count": 1}})"), LM_SUCCESS);
    std::string error;
    ASSERT_TRUE(controls.SetUp(1280, 360, error)) << error;
  }
  // Zero means a handle was never created, which lets a test stop at any failed assertion. The
  // controller's state goes before its controller, and the handles go before the simulator is
  // reset beneath them.
  void TearDown() override {
    if (state) LMControllerStateDestroy(state);
    if (controller) LMControllerDestroy(controller);
    if (tracking) LMTrackingDestroy(tracking);
    if (glasses) LMGlassesControlDestroy(glasses);
    LMSimReset();
  }
  // Moves the glasses to an absolute time and then refreshes the controller state, which must have
  // been created. What the panel changed is read from this refreshed state.
  void Update(uint64_t atNanos) {
    ASSERT_EQ(LMSimSetTimeNanos(atNanos), LM_SUCCESS);
    ASSERT_EQ(LMControllerStateUpdate(state), LM_SUCCESS);
  }

  Player::DesktopControls controls;
  std::vector<WindowInput> submitted;
  // The sink keeps a copy of each input before applying it. It uses `submitted` and `controls`
  // through `this`, so both are declared ahead of the panel and outlive it.
  DesktopWindowPanel panel{[this](const WindowInput& in) {
    submitted.push_back(in);
    controls.Apply(in);
  }};
  uint64_t controller = 0, state = 0, tracking = 0, glasses = 0;
};

TEST_F(PanelActions, ReachTheGlasses) {
  ASSERT_EQ(LMControllerCreate(&controller), LM_SUCCESS);
  ASSERT_EQ(LMControllerStart(controller), LM_SUCCESS);
  ASSERT_EQ(LMControllerStateCreate(controller, 0, &state), LM_SUCCESS);
  Update(1000000000ull);

  panel.SetControllerBattery(42);
  panel.SetControllerConnected(0, false);
  Update(1100000000ull);
  int32_t level = 0;
  LMControllerConnectionState connection{};
  ASSERT_EQ(LMControllerStateGetBatteryLevel(state, &level), LM_SUCCESS);
  ASSERT_EQ(LMControllerStateGetConnectionState(state, &connection), LM_SUCCESS);
  EXPECT_EQ(level, 42);
  EXPECT_EQ(connection, LM_CONTROLLER_CONNECTION_STATE_DISCONNECTED);
  // The way back is checked too: the same call with true has to undo the disconnect by the next
  // update.
  panel.SetControllerConnected(0, true);
  Update(1200000000ull);
  ASSERT_EQ(LMControllerStateGetConnectionState(state, &connection), LM_SUCCESS);
  EXPECT_EQ(connection, LM_CONTROLLER_CONNECTION_STATE_CONNECTED);

  ASSERT_EQ(LMGlassesControlCreate(&glasses), LM_SUCCESS);
  ASSERT_EQ(LMGlassesControlStart(glasses), LM_SUCCESS);
  ASSERT_EQ(LMTrackingCreate(&tracking), LM_SUCCESS);
  ASSERT_EQ(LMTrackingStart(tracking), LM_SUCCESS);
  ASSERT_EQ(LMSimAdvanceTimeNanos(10000000000ull), LM_SUCCESS);  // tracking has started
  ASSERT_EQ(LMSimGetTrackingReasonAt(LMSimGetTimeNanos()), LM_TRACKING_REASON_NONE);
  panel.LoseTracking(LM_TRACKING_REASON_INSUFFICIENT_FEATURES);
  // Asked for 1 ms after the present, a moment at which the loss just requested has to be in
  // force.
  EXPECT_EQ(LMSimGetTrackingReasonAt(LMSimGetTimeNanos() + 1000000), LM_TRACKING_REASON_INSUFFICIENT_FEATURES);

  // The manual clock hands glasses events out with its next move.
  const int due = LMSimGetDueEventCount();
  // The count taken above is the baseline, so events that were due before the panel's actions do
  // not matter.
  panel.Disconnect();
  // Advancing by zero leaves the time as it is but still counts as a move of the clock, which is
  // what hands the events out.
  ASSERT_EQ(LMSimAdvanceTimeNanos(0), LM_SUCCESS);
  // The connection may change after the call has returned, so it is polled rather than read once.
  EXPECT_TRUE(WaitFor([] { return LMSimIsGlassesConnected() == 0; }));
  panel.Reconnect();
  ASSERT_EQ(LMSimAdvanceTimeNanos(0), LM_SUCCESS);
  EXPECT_TRUE(WaitFor([] { return LMSimIsGlassesConnected() != 0; }));
  panel.PutOff();
  panel.PutOn();
  panel.GlassesKey(LM_GLASSES_KEY_MODE);
  panel.SetBrightness(6);
  ASSERT_EQ(LMSimAdvanceTimeNanos(0), LM_SUCCESS);
  // Six events for six actions: disconnect, reconnect, put off, put on, the key and the
  // brightness. A failure prints how many did arrive.
  EXPECT_TRUE(WaitFor([due] { return LMSimGetDueEventCount() == due + 6; })) << LMSimGetDueEventCount() - due;
}

TEST_F(PanelActions, AreRecordedIntoTheSessionInOrder) {
  Player::Session header;
  header.scene = "HelloMR";
  header.width = 1280;
  header.height = 360;
  Player::SessionRecorder recorder(header);
  // This panel's sink feeds the recorder in place of the controls, so the actions are written down
  // without being applied to the glasses.
  DesktopWindowPanel recorded([&](const WindowInput& in) {
    submitted.push_back(in);
    recorder.Add(in);
  });
  // Inputs belong to the frame begun last. PutOff falls into frame 0, and the three actions after
  // the second BeginFrame fall into frame 1.
  recorder.BeginFrame(header.stepSeconds);
  recorded.PutOff();
  recorder.BeginFrame(header.stepSeconds);
  recorded.LoseTracking(LM_TRACKING_REASON_EXCESSIVE_MOTION);
  recorded.SetControllerConnected(0, false);
  recorded.SetControllerBattery(15);
  // The process id keeps test processes running side by side out of each other's folder.
  const auto dir = std::filesystem::temp_directory_path() / ("panel-session-" + std::to_string(::getpid()));
  std::string error;
  ASSERT_TRUE(recorder.Write(dir.string(), error)) << error;
  const auto session = Player::LoadSession((dir / "session.jsonl").string(), error);
  // Removed before the session is checked, so a failed load leaves no folder behind; the session
  // is already in memory.
  std::filesystem::remove_all(dir);
  ASSERT_TRUE(session) << error;
  std::vector<WindowInput> read;
  for (const auto& [frame, f] : session->byFrame) read.insert(read.end(), f.inputs.begin(), f.inputs.end());
  // Equality covers order and content: the frames' inputs strung together must be what the panel
  // submitted.
  EXPECT_EQ(read, submitted);
  ASSERT_EQ(session->byFrame.count(1), 1u);
  EXPECT_EQ(session->byFrame.at(1).inputs.size(), 3u);
}

// The camera's size and rate shown are what the running capture started with: the simulator's
// configuration is read when the panel is first shown and again when a capture starts, not at
// every frame, so a change made while the camera runs shows once it starts again.
TEST_F(PanelActions, ShowTheCamerasSizeAndRateAsItsCaptureStarted) {
  auto configure = [](int width, int fps) {
    const std::string doc = R"({"clock": "manual", "controller": {"count": 1}, "camera": {"width": )" +
                            std::to_string(width) + R"(, "height": 240, "fps": )" + std::to_string(fps) + "}}";
    ASSERT_EQ(LMSimConfigure(doc.c_str()), LM_SUCCESS);
  };
  configure(320, 15);
  uint64_t camera = 0;
  ASSERT_EQ(LMRGBCameraCreate(&camera), LM_SUCCESS);
  ASSERT_EQ(LMRGBCameraStartCapture(camera), LM_SUCCESS);
  panel.SetVisible(true);
  // Reads the panel as a frame would and keeps only the three values compared here.
  auto read = [&] {
    const Player::PanelState s = panel.Read(controls, nullptr);
    return std::tuple<bool, int, double>(s.camera.capturing, s.camera.width, s.camera.fps);
  };
  using Shown = std::tuple<bool, int, double>;
  EXPECT_EQ(read(), Shown(true, 320, 15.0));
  configure(640, 30);
  // The simulator now says 640 at 30, yet repeated reads keep 320 at 15, and the read count stays
  // at the one made when the panel was shown.
  for (int frame = 0; frame < 3; ++frame) EXPECT_EQ(read(), Shown(true, 320, 15.0));
  EXPECT_EQ(panel.CameraSettingsReads(), 1);
  ASSERT_EQ(LMRGBCameraStopCapture(camera), LM_SUCCESS);
  // Stopping changes only the capturing flag. The new size waits for the next start.
  EXPECT_EQ(read(), Shown(false, 320, 15.0));
  ASSERT_EQ(LMRGBCameraStartCapture(camera), LM_SUCCESS);
  EXPECT_EQ(read(), Shown(true, 640, 30.0));
  EXPECT_EQ(read(), Shown(true, 640, 30.0));
  EXPECT_EQ(panel.CameraSettingsReads(), 2);
  // Hidden and shown again: read once more.
  panel.SetVisible(false);
  panel.SetVisible(true);
  EXPECT_EQ(read(), Shown(true, 640, 30.0));
  EXPECT_EQ(panel.CameraSettingsReads(), 3);
  ASSERT_EQ(LMRGBCameraStopCapture(camera), LM_SUCCESS);
  ASSERT_EQ(LMRGBCameraDestroy(camera), LM_SUCCESS);
}

// A recentre makes the view ahead the one at the recentre, with the pointer at the eye's centre:
// the move there (the window warps the pointer) turns nothing.
TEST_F(PanelActions, MouseLookIsRelativeToTheLastRecentre) {
  // Positions are absolute window coordinates, not distances moved.
  auto move = [&](int x, int y) {
    WindowInput in;
    in.type = WindowInput::Type::MouseMove;
    in.x = x;
    in.y = y;
    controls.Apply(in);
  };
  auto key = [&](Vexo::KeyCode k, bool down) {
    WindowInput in;
    in.key = k;
    in.down = down;
    controls.Apply(in);
  };
  // Starting from the centre makes the next move exactly 100 pixels to the right, which turns the
  // head to a negative yaw.
  move(controls.CentreX(), controls.CentreY());
  move(controls.CentreX() + 100, controls.CentreY());
  const float turned = controls.HeadYaw();
  EXPECT_LT(turned, -5.0f);
  key(Vexo::KeyCode::R, true);
  key(Vexo::KeyCode::R, false);
  EXPECT_FLOAT_EQ(controls.HeadYaw(), 0.0f);
  move(controls.CentreX(), controls.CentreY());
  EXPECT_FLOAT_EQ(controls.HeadYaw(), 0.0f);
  move(controls.CentreX() + 100, controls.CentreY());
  // The same 100 pixels give the same angle as before, so the recentre moved the origin and left
  // the scale alone.
  EXPECT_FLOAT_EQ(controls.HeadYaw(), turned);
}

// Splits plain comma-separated text without quoting and drops the header, so rows[i] is frame i.
std::vector<std::vector<std::string>> CsvRows(const std::string& csv) {
  std::vector<std::vector<std::string>> rows;
  std::istringstream in(csv);
  std::string line;
  std::getline(in, line);  // header
  while (std::getline(in, line)) {
    std::vector<std::string> cells;
    std::string cell;
    std::istringstream l(line);
    while (std::getline(l, cell, ',')) cells.push_back(cell);
    // getline yields no cell after a final comma: "4,20,112," gives three cells. The empty fourth
    // is added so that csv[3] exists for a frame without a compositor time.
    if (!line.empty() && line.back() == ',') cells.push_back("");
    rows.push_back(cells);
  }
  return rows;
}

TEST(PanelFigures, AreTheSummarysAndTheFrameTimesFiles) {
  Player::FrameStats stats(true);
  // 37 frames more than the recent list holds, so its oldest entries must have been dropped while
  // the file keeps all n.
  const size_t n = Player::FrameStats::kRecentFrames + 37;
  for (size_t i = 0; i < n; ++i) {
    Player::FrameSample f;
    // Cycles through 16 to 22 ms, which is where the maximum of 22 below comes from.
    f.wallMs = 16.0 + double(i % 7);
    f.sdkUs = 100.0 + double(i % 13) * 3;
    f.engineUs = 400.0 + double(i % 5);
    // A negative time marks a frame in which no composition ended; every fourth frame is one.
    f.compositorUs = i % 4 == 0 ? -1 : 900.0 + double(i);
    f.composed = i;
    stats.Add(f);
  }
  Player::PanelState panel;
  DesktopWindowPanel::ReadFrames(stats, panel);
  // The figures as the summary writes them.
  const nlohmann::ordered_json summary = Player::FrameFiguresJson(stats.Read());
  EXPECT_EQ(panel.frameFigures, summary);
  EXPECT_EQ(panel.frameFigures["frames"], long(n));
  EXPECT_DOUBLE_EQ(panel.frameFigures["frame_ms"]["max"].get<double>(), 22.0);
  // The graph's rows are the last rows of --frame-times.
  const auto rows = CsvRows(stats.FrameTimesCsv());
  ASSERT_EQ(rows.size(), n);
  ASSERT_EQ(panel.recentFrames.size(), Player::FrameStats::kRecentFrames);
  for (size_t i = 0; i < panel.recentFrames.size(); ++i) {
    // Lines the two up at their ends: entry 0 of the recent frames is row 37 of the file.
    const auto& csv = rows[n - panel.recentFrames.size() + i];
    const auto& r = panel.recentFrames[i];
    // The file holds rounded decimal text, so values are compared within a tolerance. Cell 0 is
    // the frame number.
    EXPECT_NEAR(std::stod(csv[1]), r.wallMs, 1e-4) << i;
    EXPECT_NEAR(std::stod(csv[2]), r.sdkUs, 1e-2) << i;
    if (r.compositorUs < 0)
      EXPECT_EQ(csv[3], "") << i;
    else
      EXPECT_NEAR(std::stod(csv[3]), r.compositorUs, 1e-2) << i;
  }
}

}  // namespace
