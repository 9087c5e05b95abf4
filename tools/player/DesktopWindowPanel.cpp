/*
 * Collects one picture of the simulator, the SDK and the run's figures into a PanelState, and
 * turns panel actions into window inputs. The two directions do not touch each other: Read fills a
 * fresh state by querying, while Act builds a WindowInput and hands it to the submit callback
 * without applying anything itself. Between calls only the camera's configured size and rate are
 * kept, with flags that decide when the configuration is parsed again.
 */
#include "DesktopWindowPanel.h"

#include "ExampleScenes.h"
#include "RunFigures.h"
#include "input/LMInput.h"
#include "lm_sim.h"
#include "tracking/LMFrame.h"

namespace Player {
namespace {

const char* TrackingModeName(LMTrackingMode mode) {
  switch (mode) {
    case LM_TRACKING_MODE_6DOF:
      return "6DoF";
    case LM_TRACKING_MODE_3DOF:
      return "3DoF";
    case LM_TRACKING_MODE_0DOF:
      return "0DoF";
    case LM_TRACKING_MODE_0DOF_STAB:
      return "0DoF stabilised";
    default:
      return "unknown";
  }
}

const char* TrackingStateName(LMLostTrackingReason reason) {
  switch (reason) {
    case LM_TRACKING_REASON_NONE:
      return "tracking";
    case LM_TRACKING_REASON_PRE_INITIALIZING:
      return "lost: pre-initialising";
    case LM_TRACKING_REASON_INITIALIZING:
      return "lost: initialising";
    case LM_TRACKING_REASON_EXCESSIVE_MOTION:
      return "lost: excessive motion";
    case LM_TRACKING_REASON_INSUFFICIENT_FEATURES:
      return "lost: insufficient features";
    case LM_TRACKING_REASON_RELOCALIZING:
      return "lost: relocalising";
    case LM_TRACKING_REASON_ENTER_VRMODE:
      return "lost: VR mode";
    // A reason without a case of its own still reads as a loss, not as tracking.
    default:
      return "lost";
  }
}

nlohmann::json SimConfig() {
  // The call with a null buffer gives the length to allocate; the extra zeroed byte leaves room
  // for a terminator and keeps the buffer non-empty.
  std::vector<char> text(size_t(LMSimGetConfigJson(nullptr, 0)) + 1);
  LMSimGetConfigJson(text.data(), int32_t(text.size()));
  // Exceptions are off, so malformed text gives a discarded value. It becomes an empty object, on
  // which the lookups in Read fall back to their defaults.
  nlohmann::json config = nlohmann::json::parse(text.data(), nullptr, false);
  return config.is_discarded() ? nlohmann::json::object() : config;
}

}  // namespace

void DesktopWindowPanel::SetVisible(bool shown) {
  // What changed while nothing was shown is read again once.
  if (shown && !m_Visible) m_CameraStale = true;
  m_Visible = shown;
}

void DesktopWindowPanel::Act(const char* action, int value) {
  WindowInput in;
  in.type = WindowInput::Type::Action;
  in.action = action;
  in.value = value;
  m_Submit(in);
}

void DesktopWindowPanel::ReadFrames(const FrameStats& stats, PanelState& state) {
  state.frameFigures = FrameFiguresJson(stats.Read());
  state.recentFrames = stats.Recent();
}

PanelState DesktopWindowPanel::Read(const DesktopControls& controls, const FrameStats* stats) {
  PanelState s;
  s.sessionState = SessionStateName();
  s.trackingMode = TrackingModeName(LMSimGetTrackingMode());
  s.trackingState = TrackingStateName(LMSimGetTrackingReasonAt(LMSimGetTimeNanos()));
  s.headPoseReady = LMKernal::LMFrame::isHeadPoseReady();
  const auto& head = LMKernal::LMFrame::HeadPose().position;
  s.headPosition[0] = head.x;
  s.headPosition[1] = head.y;
  s.headPosition[2] = head.z;
  // The position above is the SDK's, but the angles are the controls' own: a head yaw of 50 with
  // the last recentre at 30 shows as 20.
  s.headYaw = controls.HeadYaw();
  s.headPitch = controls.HeadPitch();
  s.glassesConnected = LMSimIsGlassesConnected() != 0;
  for (auto hand : {LMKernal::ControllerHandEnum::Right, LMKernal::ControllerHandEnum::Left}) {
    const LMKernal::ControllerState& c = LMKernal::LMInput::GetControllerState(hand);
    PanelState::Controller row;
    row.hand = LMKernal::ToString(hand);
    row.connection = LMKernal::ToString(c.connectionState);
    row.buttons = uint32_t(c.buttonsState);
    row.touching = c.isTouching;
    row.touchX = c.touchPos.x;
    row.touchY = c.touchPos.y;
    row.battery = c.batteryLevel;
    row.charging = c.isCharging;
    s.controllers.push_back(row);
  }
  LMCameraImageFormat format = LM_IMAGE_FORMAT_RGB_888;
  int32_t capturing = 0;
  s.camera.exists = LMSimGetCameraCapture(&format, &capturing) == LM_SUCCESS;
  if (s.camera.exists) {
    s.camera.capturing = capturing != 0;
    s.camera.format = format == LM_IMAGE_FORMAT_YUV_420_888 ? "YUV_420_888" : "RGB_888";
    // A start takes the configuration as it is then.
    if (m_CameraStale || (s.camera.capturing && !m_WasCapturing)) {
      // Calls that see capturing as 0, 1, 1 parse at the first, because the flag starts stale, and
      // at the second, because a capture began, but not at the third. Without a camera this is not
      // reached, so a stale flag waits until one exists.
      const nlohmann::json config = SimConfig();
      const nlohmann::json camera = config.value("camera", nlohmann::json::object());
      m_CameraWidth = camera.value("width", 0);
      m_CameraHeight = camera.value("height", 0);
      m_CameraFps = camera.value("fps", 0.0);
      m_CameraStale = false;
      ++m_CameraReads;
    }
    s.camera.width = m_CameraWidth;
    s.camera.height = m_CameraHeight;
    s.camera.fps = m_CameraFps;
    LMSimCameraStats stats{};
    if (LMSimGetCameraStats(&stats) == LM_SUCCESS) {
      s.camera.delivered = stats.delivered;
      s.camera.dropped = stats.dropped;
    }
  }
  // Set after the comparison above, which needs the previous call's value. A missing camera counts
  // as not capturing, so one that comes back already capturing is read as a new start.
  m_WasCapturing = s.camera.exists && s.camera.capturing;
  s.sceneReport = Examples::SceneReport().values;
  if (stats) ReadFrames(*stats, s);
  s.liveHandles = LiveHandleCounts();
  return s;
}

}  // namespace Player
