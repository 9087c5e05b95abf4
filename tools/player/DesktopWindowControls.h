#pragma once
// What the desktop window does with its keyboard and mouse, without the window: each input turns
// into engine input (keys, buttons, the mouse over one eye) and into the simulated glasses' own
// inputs (head pose, controller state, glasses events). The window feeds it what X11 delivered;
// a replay feeds it what a session recorded, so both runs take the same path. Main thread only.
#include <cstdint>
#include <functional>
#include <string>

#include "vexo/KeyCode.h"

namespace Player {

// One input as the window delivered it (window pixels, origin at the top left), or an action of
// the debug panel.
struct WindowInput {
  enum class Type { Key, MouseButton, MouseMove, Scroll, Action };
  Type type = Type::Key;
  Vexo::KeyCode key = Vexo::KeyCode::None;
  bool down = false;
  int button = 0;  // 0 left, 1 right, 2 middle
  int x = 0, y = 0;
  int scroll = 0;      // +1 up, -1 down
  std::string action;  // see DesktopControls::kActions
  int value = 0;

  bool operator==(const WindowInput&) const = default;
};

class DesktopControls {
 public:
  // Panel actions and what their value means.
  static constexpr const char* kActions =
      "put_on, put_off, disconnect, reconnect, lose_tracking (value: reason, for 2 s), "
      "glasses_key (value: key), brightness (value), raycast_mode (value: 0 laser, 1 gaze), "
      "controller_connect, controller_disconnect (value: controller index), controller_battery (value: 0-100)";
  static bool IsAction(const std::string& name);
  // One of those actions on the simulated glasses and the SDK, as the window does it; also for
  // drivers without a window (an input script). An unknown name does nothing.
  static void ApplyAction(const std::string& action, int value);

  // Sets the simulated display to a window of `width` x `height` (half the width per eye) and
  // takes the head's start from the configured motion. False with `error` when the simulator
  // refuses it.
  bool SetUp(int width, int height, std::string& error);
  ~DesktopControls();

  // One input, now: engine input and the glasses'.
  void Apply(const WindowInput& input);
  // After the frame's inputs: movement by the held keys over `dt` seconds, pose pushes.
  void EndOfInputs(float dt);

  double RefreshSeconds() const { return m_RefreshSeconds; }
  int Width() const { return m_Width; }
  int Height() const { return m_Height; }
  bool Held(Vexo::KeyCode key) const { return int(key) > 0 && int(key) < 512 && m_Held[int(key)]; }
  // The head's yaw and pitch in degrees, the yaw relative to the last recentre (a recentre keeps
  // the pitch).
  float HeadYaw() const { return m_HeadYaw - m_RecentreYaw; }
  float HeadPitch() const { return m_HeadPitch; }
  const float* HeadPosition() const { return m_HeadPos; }
  // Where the pointer rests after a recentre: the left eye's centre.
  int CentreX() const { return m_Width / 4; }
  int CentreY() const { return m_Height / 2; }

 private:
  void OnKey(int key, bool down);
  void OnMouseMove(int x, int y);
  void OnAction(const std::string& action, int value);
  void PushHead();
  void PushController(bool withPose);
  void Recenter();

  int m_Width = 0, m_Height = 0;
  double m_RefreshSeconds = 1.0 / 60.0;
  // Head (native space: right-handed, y up, looking along -z when yaw and pitch are 0).
  float m_HeadPos[3] = {0, 0, 0};
  float m_HeadYaw = 0, m_HeadPitch = 0;
  float m_RecentreYaw = 0;  // m_HeadYaw at the last recentre
  bool m_HeadDirty = true;
  // Controller aim and its resting position.
  float m_AimYaw = 0, m_AimPitch = 0;
  float m_ControllerPos[3] = {0.15f, -0.35f, -0.3f};
  bool m_Aiming = false, m_AimMoved = false;
  int m_LastX = -1, m_LastY = -1;
  // What holds the touchpad and its click: left button, APP, HOME, swipes.
  bool m_Trigger = false, m_App = false, m_Home = false, m_SwipeLeft = false, m_SwipeRight = false;
  uint32_t m_SentButtons = 0;
  int m_SentTouch = -1;  // index of the touch sent, -1 none
  bool m_Gesture = false, m_PutOff = false, m_Hot = false, m_LiveHead = false;
  bool m_Held[512] = {};
};

}  // namespace Player
