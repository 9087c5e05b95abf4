#pragma once
// The desktop window's debug panel without its drawing: what it shows, read from the same places
// as the summary and --frame-times (RunFigures, FrameStats), and what its buttons do. Every action
// is a window input of type Action handed to the window, which records it into the session and
// applies it through DesktopControls like a key, so a replay does it again. Main thread only.
#include <cstdint>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "DesktopWindowControls.h"
#include "FrameStats.h"

namespace Player {

struct PanelState {
  std::string sessionState, trackingMode, trackingState;  // trackingState: "tracking" or the loss's reason
  bool headPoseReady = false;
  float headPosition[3] = {0, 0, 0};
  float headYaw = 0, headPitch = 0;  // degrees, the yaw from the last recentre
  bool glassesConnected = false;
  struct Controller {
    std::string hand, connection;
    uint32_t buttons = 0;
    bool touching = false;
    float touchX = 0, touchY = 0;
    int battery = 0;
    bool charging = false;
  };
  std::vector<Controller> controllers;
  struct Camera {
    bool exists = false, capturing = false;
    std::string format;
    int width = 0, height = 0;
    double fps = 0;
    uint64_t delivered = 0, dropped = 0;
  } camera;
  // The running scene's report, as the summary's "scene_report": a capture scene's photo mode,
  // recording, stream and its health.
  nlohmann::ordered_json sceneReport = nlohmann::ordered_json::object();
  // As the summary has them (FrameFiguresJson), and the last frames' rows of --frame-times.
  nlohmann::ordered_json frameFigures = nlohmann::ordered_json::object();
  std::vector<FrameTimes::Row> recentFrames;
  nlohmann::ordered_json liveHandles = nlohmann::ordered_json::object();
};

class DesktopWindowPanel {
 public:
  using Submit = std::function<void(const WindowInput&)>;
  explicit DesktopWindowPanel(Submit submit) : m_Submit(std::move(submit)) {}

  // The figures of the run: `stats` may be null (no frames yet to show). The camera's size and
  // rate come from the simulator's configuration, read at the first call after the panel is
  // shown and again when a capture starts (a running camera keeps what it started with), not
  // every frame.
  PanelState Read(const DesktopControls& controls, const FrameStats* stats);
  // The frame figures alone (the part that must match the summary and --frame-times).
  static void ReadFrames(const FrameStats& stats, PanelState& state);

  // Actions on the simulated glasses.
  void PutOn() { Act("put_on"); }
  void PutOff() { Act("put_off"); }
  void Disconnect() { Act("disconnect"); }
  void Reconnect() { Act("reconnect"); }
  void LoseTracking(int reason) { Act("lose_tracking", reason); }
  void GlassesKey(int key) { Act("glasses_key", key); }
  void SetBrightness(int level) { Act("brightness", level); }
  void SetControllerConnected(int index, bool connected) {
    Act(connected ? "controller_connect" : "controller_disconnect", index);
  }
  void SetControllerBattery(int level) { Act("controller_battery", level); }

  bool visible() const { return m_Visible; }
  void SetVisible(bool shown);
  // Times the simulator's configuration was read for the camera's settings.
  int CameraSettingsReads() const { return m_CameraReads; }

 private:
  void Act(const char* action, int value = 0);
  Submit m_Submit;
  bool m_Visible = false;
  // The camera's configured size and rate as last read; whether they must be read again.
  int m_CameraWidth = 0, m_CameraHeight = 0;
  double m_CameraFps = 0;
  bool m_CameraStale = true, m_WasCapturing = false;
  int m_CameraReads = 0;
};

}  // namespace Player
