#include "DesktopWindow.h"

#include <fmt/format.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <thread>

#include "DisplayCapture.h"
#include "hands/HandsManager.h"
#include "hands/HandState.h"
#include "input/LMInput.h"
#include "lm_sim.h"
#include "session/LMSessionManager.h"
#include "vexo/Debug.h"
#include "vexo/graphics/X11Window.h"
#include "vexo/Input.h"
#include "vexo/KeyCode.h"
#include "vexo/Screen.h"
#include "vexo/Time.h"

namespace Player {
namespace {

using Vexo::KeyCode;
constexpr float kLookDegreesPerPixel = 0.15f;
constexpr float kMoveMetresPerSecond = 1.0f;
constexpr float kDeg = 3.14159265f / 180.0f;

double Now() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

// Yaw about +y, then pitch about +x (degrees), as a quaternion (x, y, z, w).
LMApiVector4f YawPitch(float yawDeg, float pitchDeg) {
  const float hy = yawDeg * kDeg * 0.5f, hp = pitchDeg * kDeg * 0.5f;
  const float cy = std::cos(hy), sy = std::sin(hy), cp = std::cos(hp), sp = std::sin(hp);
  // (0, sy, 0, cy) * (sp, 0, 0, cp)
  return LMApiVector4f{cy * sp, sy * cp, -sy * sp, cy * cp};
}

void Event(LMSimEventKind kind, int32_t value = 0, int32_t value2 = 0) {
  LMSimScheduleEvent(kind, LMSimGetTimeNanos(), value, value2);
}

// The touchpad positions the SDK's parser reads as TRIGGER (centre), APP (upper area), HOME (lower
// area), and the hub's swipes.
constexpr float kTouch[5][2] = {{0.0f, 0.1f}, {0.0f, 0.7f}, {0.0f, -0.8f}, {-0.9f, 0.0f}, {0.9f, 0.0f}};

}  // namespace

std::unique_ptr<DesktopWindow> DesktopWindow::Open(std::string outDir, int width, int height, std::string& error) {
  std::unique_ptr<DesktopWindow> w(new DesktopWindow());
  w->m_OutDir = std::move(outDir);
  w->m_Window = Vexo::X11Window::Open(kTitle, width, height, error);
  if (!w->m_Window) return nullptr;
  // The glasses' display composed at the window's size: half the width per eye.
  std::vector<char> text(size_t(LMSimGetConfigJson(nullptr, 0)) + 1);
  LMSimGetConfigJson(text.data(), int32_t(text.size()));
  nlohmann::json config = nlohmann::json::parse(text.data(), nullptr, false);
  if (config.is_discarded()) {
    error = "cannot read the simulator's configuration";
    return nullptr;
  }
  config["device"]["display"]["width"] = std::max(2, width / 2);
  config["device"]["display"]["height"] = height;
  if (LMSimConfigure(config.dump().c_str()) != LM_SUCCESS) {
    char message[512];
    LMSimGetLastError(message, sizeof(message));
    error = std::string("the simulator refused the window's display size: ") + message;
    return nullptr;
  }
  if (config.contains("device") && config["device"].contains("refresh_hz") &&
      config["device"]["refresh_hz"].is_number())
    w->m_RefreshSeconds = 1.0 / std::max(1.0, config["device"]["refresh_hz"].get<double>());
  const auto& pose = config["controller"]["pose"]["position"];
  if (pose.is_array() && pose.size() == 3)
    for (int i = 0; i < 3; ++i) w->m_ControllerPos[i] = pose[size_t(i)].get<float>();
  // The head starts where the configured motion has it.
  LMApiMat4f head{};
  if (LMSimGetHeadTruthPose(LMSimGetTimeNanos(), LM_SIM_POSE_MODEL, &head) == LM_SUCCESS) {
    w->m_HeadPos[0] = head.column3.X;
    w->m_HeadPos[1] = head.column3.Y;
    w->m_HeadPos[2] = head.column3.Z;
    // Forward is -z of the head: the third column negated.
    w->m_HeadYaw = std::atan2(head.column2.X, head.column2.Z) / kDeg;
    w->m_HeadPitch = std::asin(std::clamp(-head.column2.Y, -1.0f, 1.0f)) / kDeg;
  }
  // The engine's screen is one eye: a mouse over either half of the window points the same way.
  Vexo::Screen::SetResolution(std::max(1, width / 2), height, false);
  w->m_LastFrameAt = Now();
  w->PushHead();
  return w;
}

DesktopWindow::~DesktopWindow() {
  LMSimSetLiveHeadPose(0, nullptr, nullptr);
  if (m_Gesture) LMKernal::LMInput::Hands().ClearHandStates();
}

bool DesktopWindow::CloseRequested() const { return m_Closing || m_Window->CloseRequested(); }

void DesktopWindow::PushHead() {
  const LMApiVector3f p{m_HeadPos[0], m_HeadPos[1], m_HeadPos[2]};
  const LMApiVector4f q = YawPitch(m_HeadYaw, m_HeadPitch);
  LMSimSetLiveHeadPose(1, &p, &q);
  m_HeadDirty = false;
}

void DesktopWindow::PushController(bool withPose) {
  LMSimControllerInput in{};
  const uint32_t buttons = (m_Trigger || m_App || m_Home) ? uint32_t(LM_CONTROLLER_BUTTON_TRIGGER) : 0u;
  // The latest holder of the touchpad decides where the finger is.
  int touch = -1;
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
  if (in.fields && LMSimPushControllerInput(0, &in) != LM_SUCCESS)
    Vexo::Debug::LogWarning("[DesktopWindow] The simulated controller refused the input.");
}

void DesktopWindow::OnKey(int key, bool down) {
  if (key <= 0 || key >= 512) return;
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
      LMKernal::LMSessionManager::Instance().Recenter();
      break;
    case KeyCode::L:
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
    case KeyCode::F12:
      SaveDisplay();
      break;
    default:
      break;
  }
}

void DesktopWindow::BeforeFrame() {
  const float dt = std::clamp(Vexo::Time::unscaledDeltaTime(), 0.0f, 0.1f);
  bool aimMoved = false;
  for (const auto& e : m_Window->Pump()) {
    using T = Vexo::X11Window::Event::Type;
    switch (e.type) {
      case T::Key:
        if (e.key == KeyCode::Escape && e.down && !m_Closing) {
          Vexo::Debug::Log("[DesktopWindow] Escape: closing.");
          m_Closing = true;
        }
        OnKey(int(e.key), e.down);
        break;
      case T::MouseButton:
        if (e.button == 0) {
          m_Trigger = e.down;
          PushController(false);
        } else if (e.button == 1) {
          m_Aiming = e.down;
        }
        break;
      case T::MouseMove: {
        if (m_LastX >= 0) {
          const float dx = float(e.x - m_LastX) * kLookDegreesPerPixel,
                      dy = float(e.y - m_LastY) * kLookDegreesPerPixel;
          if (m_Aiming) {
            m_AimYaw -= dx;
            m_AimPitch = std::clamp(m_AimPitch - dy, -80.0f, 80.0f);
            aimMoved = true;
          } else {
            m_HeadYaw -= dx;
            m_HeadPitch = std::clamp(m_HeadPitch - dy, -85.0f, 85.0f);
            m_HeadDirty = true;
          }
        }
        m_LastX = e.x;
        m_LastY = e.y;
        const int eye = std::max(1, m_Window->width() / 2);
        Vexo::Input::FeedMousePosition(Vexo::Vector2(float(e.x % eye), float(m_Window->height() - 1 - e.y)));
        break;
      }
      default:
        break;
    }
  }
  // W/A/S/D along the ground in the looking direction, Q/E down and up.
  const float yaw = m_HeadYaw * kDeg;
  const float fwd[3] = {-std::sin(yaw), 0, -std::cos(yaw)}, right[3] = {std::cos(yaw), 0, -std::sin(yaw)};
  float move[3] = {0, 0, 0};
  auto held = [this](KeyCode k) { return m_Held[int(k)] ? 1.0f : 0.0f; };
  const float f = held(KeyCode::W) - held(KeyCode::S), r = held(KeyCode::D) - held(KeyCode::A),
              u = held(KeyCode::E) - held(KeyCode::Q);
  for (int i = 0; i < 3; ++i) move[i] = (fwd[i] * f + right[i] * r) * kMoveMetresPerSecond * dt;
  move[1] += u * kMoveMetresPerSecond * dt;
  if (move[0] != 0 || move[1] != 0 || move[2] != 0) {
    for (int i = 0; i < 3; ++i) m_HeadPos[i] += move[i];
    m_HeadDirty = true;
  }
  if (m_HeadDirty) PushHead();
  if (aimMoved) PushController(true);
}

void DesktopWindow::AfterFrame() {
  int w = 0, h = 0;
  // The display read last frame, while this one's is asked for: the main thread never waits for
  // the render thread here.
  if (TakeDisplayPixelsAsync(m_Pixels, w, h) && m_Window->Present(m_Pixels.data(), w, h)) ++m_Presented;
  // The display's refresh paces the window; a slow frame is not made up for.
  const double next = m_LastFrameAt + m_RefreshSeconds;
  const double now = Now();
  if (next > now) std::this_thread::sleep_for(std::chrono::duration<double>(next - now));
  m_LastFrameAt = std::max(next, now);
}

void DesktopWindow::SaveDisplay() {
  std::error_code ec;
  std::filesystem::create_directories(m_OutDir, ec);
  const std::string path = fmt::format("{}/window-{:03}.png", m_OutDir, m_Saved.size() + 1);
  std::string error;
  if (WriteDisplayPng(path, error)) {
    m_Saved.push_back(path);
    Vexo::Debug::Log("[DesktopWindow] Saved the display image " + path);
  } else {
    Vexo::Debug::LogWarning("[DesktopWindow] Could not save the display image " + path +
                            (error.empty() ? "" : " (" + error + ")"));
  }
}

nlohmann::ordered_json DesktopWindow::Report() const {
  return {{"width", m_Window->width()},
          {"height", m_Window->height()},
          {"presented_frames", m_Presented},
          {"saved_images", m_Saved}};
}

}  // namespace Player
