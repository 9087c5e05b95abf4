/*
 * Turns window inputs into two things at once: engine input through Vexo::Input, and the state of
 * the simulated glasses, controller and hand through the simulator's calls. SetUp has to run
 * first, as it sets the display size and takes the starting head and controller positions from the
 * simulator. Apply then handles inputs one by one, sending buttons and events straight away but
 * only noting head and aim movement. EndOfInputs adds walking and sends those poses once a frame.
 * The destructor gives back the live head pose and the hand state.
 */
#include "DesktopWindowControls.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <vector>

#include "hands/HandsManager.h"
#include "hands/HandState.h"
#include "input/LMInput.h"
#include "lm_sim.h"
#include "session/LMSessionManager.h"
#include "vexo/Debug.h"
#include "vexo/Input.h"
#include "vexo/Screen.h"

namespace Player {
namespace {

using Vexo::KeyCode;
// A drag of 600 pixels turns the view by 90 degrees.
constexpr float kLookDegreesPerPixel = 0.15f;
constexpr float kMoveMetresPerSecond = 1.0f;
constexpr float kDeg = 3.14159265f / 180.0f;

// Yaw about +y, then pitch about +x (degrees), as a quaternion (x, y, z, w).
LMApiVector4f YawPitch(float yawDeg, float pitchDeg) {
  // Quaternions take half angles: a yaw of 90 with no pitch gives about (0, 0.707, 0, 0.707).
  const float hy = yawDeg * kDeg * 0.5f, hp = pitchDeg * kDeg * 0.5f;
  const float cy = std::cos(hy), sy = std::sin(hy), cp = std::cos(hp), sp = std::sin(hp);
  // (0, sy, 0, cy) * (sp, 0, 0, cp)
  return LMApiVector4f{cy * sp, sy * cp, -sy * sp, cy * cp};
}

void Event(LMSimEventKind kind, int32_t value = 0, int32_t value2 = 0) {
  // Scheduled for the simulator's own current time, so the event is due at once.
  LMSimScheduleEvent(kind, LMSimGetTimeNanos(), value, value2);
}

// The touchpad positions the SDK's parser reads as TRIGGER (centre), APP (upper area), HOME (lower
// area), and the hub's swipes.
constexpr float kTouch[5][2] = {{0.0f, 0.1f}, {0.0f, 0.7f}, {0.0f, -0.8f}, {-0.9f, 0.0f}, {0.9f, 0.0f}};

// Has to match the branches of ApplyAction: IsAction answers from this list alone, and ApplyAction
// passes over a name it does not know without a message.
const char* const kActionNames[] = {"put_on",
                                    "put_off",
                                    "disconnect",
                                    "reconnect",
                                    "lose_tracking",
                                    "glasses_key",
                                    "brightness",
                                    "raycast_mode",
                                    "controller_connect",
                                    "controller_disconnect",
                                    "controller_battery"};

}  // namespace

bool DesktopControls::IsAction(const std::string& name) {
  return std::find(std::begin(kActionNames), std::end(kActionNames), name) != std::end(kActionNames);
}

bool DesktopControls::SetUp(int width, int height, std::string& error) {
  m_Width = width;
  m_Height = height;
  std::vector<char> text(size_t(LMSimGetConfigJson(nullptr, 0)) + 1);
  LMSimGetConfigJson(text.data(), int32_t(text.size()));
  nlohmann::json config = nlohmann::json::parse(text.data(), nullptr, false);
  if (config.is_discarded()) {
    error = "cannot read the simulator's configuration";
    return false;
  }
  // The glasses' display composed at the window's size: half the width per eye.
  config["device"]["display"]["width"] = std::max(2, width / 2);
  // A 1280 x 360 window gives each eye 640 x 360.
  config["device"]["display"]["height"] = height;
  // The configuration goes back whole with only the display size changed, so the run's other
  // settings stay as they were.
  if (LMSimConfigure(config.dump().c_str()) != LM_SUCCESS) {
    char message[512];
    LMSimGetLastError(message, sizeof(message));
    error = std::string("the simulator refused the window's display size: ") + message;
    return false;
  }
  // Without a numeric refresh_hz the member keeps its initial value. The floor of 1 Hz rules out a
  // division by zero and limits the frame time to one second.
  if (config.contains("device") && config["device"].contains("refresh_hz") &&
      config["device"]["refresh_hz"].is_number())
    m_RefreshSeconds = 1.0 / std::max(1.0, config["device"]["refresh_hz"].get<double>());
  // A missing entry reads as null here, fails the array test and leaves the controller's initial
  // position.
  const auto& pose = config["controller"]["pose"]["position"];
  if (pose.is_array() && pose.size() == 3)
    for (int i = 0; i < 3; ++i) m_ControllerPos[i] = pose[size_t(i)].get<float>();
  // The head starts where the configured motion has it.
  LMApiMat4f head{};
  if (LMSimGetHeadTruthPose(LMSimGetTimeNanos(), LM_SIM_POSE_MODEL, &head) == LM_SUCCESS) {
    m_HeadPos[0] = head.column3.X;
    m_HeadPos[1] = head.column3.Y;
    m_HeadPos[2] = head.column3.Z;
    // Forward is -z of the head: the third column negated.
    m_HeadYaw = std::atan2(head.column2.X, head.column2.Z) / kDeg;
    // With YawPitch's order the third column is (sin yaw * cos pitch, -sin pitch, cos yaw * cos
    // pitch), so atan2 and asin undo it. The clamp keeps a rounded value such as 1.0000001 from
    // turning asin into NaN.
    m_HeadPitch = std::asin(std::clamp(-head.column2.Y, -1.0f, 1.0f)) / kDeg;
  }
  m_RecentreYaw = m_HeadYaw;  // tracking starts with the head ahead
  // The engine's screen is one eye: a mouse over either half of the window points the same way.
  Vexo::Screen::SetResolution(std::max(1, width / 2), height, false);
  // Sent even though nothing has moved yet: from here on the live pose drives the head.
  PushHead();
  return true;
}

DesktopControls::~DesktopControls() {
  // Only what was switched on is undone, so an object whose SetUp failed early leaves the
  // simulator's head alone.
  if (m_LiveHead) LMSimSetLiveHeadPose(0, nullptr, nullptr);
  if (m_Gesture) LMKernal::LMInput::Hands().ClearHandStates();
}

void DesktopControls::PushHead() {
  const LMApiVector3f p{m_HeadPos[0], m_HeadPos[1], m_HeadPos[2]};
  const LMApiVector4f q = YawPitch(m_HeadYaw, m_HeadPitch);
  LMSimSetLiveHeadPose(1, &p, &q);
  m_LiveHead = true;
  m_HeadDirty = false;
}

// Sends only what changed. Buttons and touch are compared with what was last sent, and the pose
// goes along only on request, so a button edge does not carry a new aim.
void DesktopControls::PushController(bool withPose) {
  LMSimControllerInput in{};
  // Trigger, App and Home all press the same button; the touch position below tells them apart.
  const uint32_t buttons = (m_Trigger || m_App || m_Home) ? uint32_t(LM_CONTROLLER_BUTTON_TRIGGER) : 0u;
  // The latest holder of the touchpad decides where the finger is.
  int touch = -1;
  // Later lines overwrite earlier ones: with J and H both held, touch ends as 2, at (0, -0.8),
  // whichever went down first.
  if (m_SwipeLeft) touch = 3;
  if (m_SwipeRight) touch = 4;
  if (m_Trigger) touch = 0;
  if (m_App) touch = 1;
  if (m_Home) touch = 2;
  if (buttons != m_SentButtons || touch != m_SentTouch) {
    in.fields |= LM_SIM_INPUT_BUTTONS | LM_SIM_INPUT_TOUCH;
    in.buttons = buttons;
    in.touching = touch >= 0;
    if (touch >= 0) {
      in.touch_x = kTouch[touch][0];
      in.touch_y = kTouch[touch][1];
    }
    m_SentButtons = buttons;
    m_SentTouch = touch;
  }
  if (withPose) {
    in.fields |= LM_SIM_INPUT_POSE;
    in.position = {m_ControllerPos[0], m_ControllerPos[1], m_ControllerPos[2]};
    in.rotation = YawPitch(m_AimYaw, m_AimPitch);
  }
  // With no field set there is nothing to push, as when H goes up and down to a state already
  // sent.
  if (in.fields && LMSimPushControllerInput(0, &in) != LM_SUCCESS)
    Vexo::Debug::LogWarning("[DesktopWindow] The simulated controller refused the input.");
}

void DesktopControls::Apply(const WindowInput& input) {
  using T = WindowInput::Type;
  switch (input.type) {
    case T::Key:
      if (input.key != KeyCode::None) Vexo::Input::FeedKey(input.key, input.down);
      OnKey(int(input.key), input.down);
      break;
    case T::MouseButton:
      Vexo::Input::FeedMouseButton(input.button, input.down);
      if (input.button == 0) {
        m_Trigger = input.down;
        PushController(false);
      } else if (input.button == 1) {
        // Sends nothing itself: it only makes the following mouse moves turn the controller
        // instead of the head.
        m_Aiming = input.down;
      }
      break;
    case T::MouseMove:
      OnMouseMove(input.x, input.y);
      break;
    case T::Scroll:
      Vexo::Input::FeedMouseScroll(Vexo::Vector2(0, float(input.scroll)));
      break;
    case T::Action:
      OnAction(input.action, input.value);
      break;
  }
}

void DesktopControls::OnMouseMove(int x, int y) {
  // A negative m_LastX means there is no earlier position, so the first move sets the reference
  // and does not swing the view.
  if (m_LastX >= 0) {
    const float dx = float(x - m_LastX) * kLookDegreesPerPixel, dy = float(y - m_LastY) * kLookDegreesPerPixel;
    if (m_Aiming) {
      m_AimYaw -= dx;
      m_AimPitch = std::clamp(m_AimPitch - dy, -80.0f, 80.0f);
      m_AimMoved = true;
    } else {
      // Positive yaw turns left, hence the minus: 100 pixels to the right lower the yaw by 15
      // degrees. Window y grows downwards, so moving down lowers the pitch, which stops short of
      // straight up or down.
      m_HeadYaw -= dx;
      m_HeadPitch = std::clamp(m_HeadPitch - dy, -85.0f, 85.0f);
      m_HeadDirty = true;
    }
  }
  m_LastX = x;
  m_LastY = y;
  const int eye = std::max(1, m_Width / 2);
  // Both halves map to one eye and y is flipped to count from the bottom: in a 1280 x 360 window,
  // (700, 0) becomes (60, 359).
  Vexo::Input::FeedMousePosition(Vexo::Vector2(float(x % eye), float(m_Height - 1 - y)));
}

void DesktopControls::Recenter() {
  LMKernal::LMSessionManager::Instance().Recenter();
  // The view ahead is now this yaw, and the pointer goes to the eye's centre (the window warps
  // it there): the centre is ahead, and the move to it turns nothing.
  m_RecentreYaw = m_HeadYaw;
  m_LastX = CentreX();
  m_LastY = CentreY();
}

void DesktopControls::OnAction(const std::string& action, int value) {
  // Keeps m_PutOff in step with actions, so the next P press toggles from the state they left.
  if (action == "put_on" || action == "put_off") m_PutOff = action == "put_off";
  ApplyAction(action, value);
}

// What value means depends on the action: a loss reason, a key, a brightness, a controller's index
// or a battery level. The put_on, put_off, disconnect and reconnect branches ignore it.
void DesktopControls::ApplyAction(const std::string& action, int value) {
  const uint64_t now = LMSimGetTimeNanos();
  if (action == "put_on" || action == "put_off") {
    Event(action == "put_off" ? LM_SIM_EVENT_PUT_OFF : LM_SIM_EVENT_PUT_ON);
  } else if (action == "disconnect") {
    Event(LM_SIM_EVENT_GLASSES_DEVICE_DISCONNECT);
  } else if (action == "reconnect") {
    Event(LM_SIM_EVENT_GLASSES_DEVICE_CONNECT);
  } else if (action == "lose_tracking") {
    // The simulator has no regain: a loss lasts its two seconds.
    if (LMSimInjectTrackingLoss(now, now + 2000000000ull, LMLostTrackingReason(value)) != LM_SUCCESS)
      Vexo::Debug::LogWarning("[DesktopWindow] The simulator refused a tracking loss of reason " +
                              std::to_string(value) + ".");
  } else if (action == "glasses_key") {
    Event(LM_SIM_EVENT_KEY, value, LM_GLASSES_KEY_CLICK);
  } else if (action == "brightness") {
    Event(LM_SIM_EVENT_BRIGHTNESS, value);
  } else if (action == "raycast_mode") {
    // Any value but zero selects gaze.
    LMKernal::LMInput::SetRaycastMode(value ? LMKernal::RaycastModeEnum::Gaze : LMKernal::RaycastModeEnum::Laser);
  } else if (action == "controller_connect" || action == "controller_disconnect") {
    if (LMSimSetControllerConnected(value, action == "controller_connect") != LM_SUCCESS)
      Vexo::Debug::LogWarning("[DesktopWindow] The simulator has no controller " + std::to_string(value) + ".");
  } else if (action == "controller_battery") {
    // The level is for controller 0 and is brought into range first, so 130 is sent as 100.
    if (LMSimSetControllerBattery(0, std::clamp(value, 0, 100), 0) != LM_SUCCESS)
      Vexo::Debug::LogWarning("[DesktopWindow] The simulator refused the battery level " + std::to_string(value) + ".");
  }
}

// Works in two passes: the first switch follows both edges of keys that act while held, the second
// runs only on a fresh press.
void DesktopControls::OnKey(int key, bool down) {
  // Codes outside this range are dropped before they index m_Held.
  if (key <= 0 || key >= 512) return;
  // Read before it is overwritten, as it tells a fresh press from a repeated one.
  const bool was = m_Held[key];
  m_Held[key] = down;
  const bool pressed = down && !was;
  switch (KeyCode(key)) {
    case KeyCode::H:
      m_Home = down;
      PushController(false);
      break;
    case KeyCode::J:
      m_App = down;
      PushController(false);
      break;
    case KeyCode::LeftArrow:
      m_SwipeLeft = down;
      PushController(false);
      break;
    case KeyCode::RightArrow:
      m_SwipeRight = down;
      PushController(false);
      break;
    case KeyCode::G:
      // Acts only on a change. The release sends an untracked hand, which ends the gesture.
      if (down != m_Gesture) {
        m_Gesture = down;
        LMKernal::HandState hand;
        hand.isTracked = down;
        hand.systemGesture = down;
        LMKernal::LMInput::Hands().SetHandState(LMKernal::ControllerHandEnum::Right, hand);
      }
      break;
    default:
      break;
  }
  if (!pressed) return;
  const uint64_t now = LMSimGetTimeNanos();
  switch (KeyCode(key)) {
    case KeyCode::R:
      Recenter();
      break;
    case KeyCode::L:
      // The loss ends by itself one second, 1000000000 ns, after the press.
      LMSimInjectTrackingLoss(now, now + 1000000000ull, LM_TRACKING_REASON_EXCESSIVE_MOTION);
      break;
    case KeyCode::K:
      Event(LM_SIM_EVENT_GLASSES_DEVICE_DISCONNECT);
      break;
    case KeyCode::X:
      Event(LM_SIM_EVENT_NOTIFY_TO_QUIT_APP);
      break;
    case KeyCode::Z:
      Event(LM_SIM_EVENT_NOTIFY_GOTO_SLEEP);
      break;
    case KeyCode::P:
      m_PutOff = !m_PutOff;
      Event(m_PutOff ? LM_SIM_EVENT_PUT_OFF : LM_SIM_EVENT_PUT_ON);
      break;
    case KeyCode::N:
      Event(LM_SIM_EVENT_KEY, LM_GLASSES_KEY_BRIGHTNESS_UP, LM_GLASSES_KEY_CLICK);
      break;
    case KeyCode::B:
      Event(LM_SIM_EVENT_KEY, LM_GLASSES_KEY_BRIGHTNESS_DOWN, LM_GLASSES_KEY_CLICK);
      break;
    case KeyCode::M:
      Event(LM_SIM_EVENT_KEY, LM_GLASSES_KEY_MODE, LM_GLASSES_KEY_CLICK);
      break;
    case KeyCode::T:
      m_Hot = !m_Hot;
      Event(LM_SIM_EVENT_TEMPERATURE, m_Hot ? LM_TEMPERATURE_HOT : LM_TEMPERATURE_NORMAL, m_Hot ? 52 : 35);
      break;
    case KeyCode::C:
      // Goes through OnAction like a recorded action; 1 asks for gaze, so each press switches to
      // the other mode.
      OnAction("raycast_mode", LMKernal::LMInput::RaycastMode() == LMKernal::RaycastModeEnum::Laser ? 1 : 0);
      break;
    default:
      break;
  }
}

void DesktopControls::EndOfInputs(float dt) {
  // After a stall of 0.5 s a held key moves the head 0.1 m, not 0.5 m.
  dt = std::clamp(dt, 0.0f, 0.1f);
  // W/A/S/D along the ground in the looking direction, Q/E down and up.
  const float yaw = m_HeadYaw * kDeg;
  // Yaw 0 gives forward (0, 0, -1) and right (1, 0, 0); yaw 90 gives (-1, 0, 0) and (0, 0, -1).
  // Pitch is left out, so looking down neither slows the walk nor sinks the head.
  const float fwd[3] = {-std::sin(yaw), 0, -std::cos(yaw)}, right[3] = {std::cos(yaw), 0, -std::sin(yaw)};
  float move[3] = {0, 0, 0};
  auto held = [this](KeyCode k) { return m_Held[int(k)] ? 1.0f : 0.0f; };
  // Opposite keys held together cancel to 0.
  const float f = held(KeyCode::W) - held(KeyCode::S), r = held(KeyCode::D) - held(KeyCode::A),
              u = held(KeyCode::E) - held(KeyCode::Q);
  for (int i = 0; i < 3; ++i) move[i] = (fwd[i] * f + right[i] * r) * kMoveMetresPerSecond * dt;
  move[1] += u * kMoveMetresPerSecond * dt;
  if (move[0] != 0 || move[1] != 0 || move[2] != 0) {
    for (int i = 0; i < 3; ++i) m_HeadPos[i] += move[i];
    m_HeadDirty = true;
  }
  // Comes after the walking step, so mouse look and movement of one frame go out as a single pose.
  if (m_HeadDirty) PushHead();
  // However many mouse moves the frame had, the aim is sent once.
  if (m_AimMoved) PushController(true);
  m_AimMoved = false;
}

}  // namespace Player
