#pragma once
// The desktop window of the player (--window): shows what the glasses' display shows and works
// the simulated glasses by keyboard and mouse, through the simulator's own inputs (head pose,
// controller state, glasses events), so the SDK runs its real native paths. The display is
// composed at the window's size (half its width per eye), which keeps it at 60 Hz where the
// full-size lens pass could not. The keys are listed in README.md ("Trying a scene in a window").
// Main thread only.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "nlohmann/json.hpp"

namespace Vexo {
class X11Window;
}

namespace Player {

class DesktopWindow {
 public:
  static constexpr int kDefaultWidth = 1280;
  static constexpr int kDefaultHeight = 360;
  static constexpr const char* kTitle = "lmsdk-player";

  // Opens the window and sets the simulated display to its size; call before the first frame.
  static std::unique_ptr<DesktopWindow> Open(std::string outDir, int width, int height, std::string& error);
  ~DesktopWindow();

  // Before the engine's input update: window events to engine input and to the glasses.
  void BeforeFrame();
  // After the frame: the display into the window, paced to the display's refresh.
  void AfterFrame();
  bool CloseRequested() const;
  nlohmann::ordered_json Report() const;
  std::vector<std::string> Files() const { return m_Saved; }

 private:
  DesktopWindow() = default;
  void OnKey(int key, bool down);
  void PushHead();
  void PushController(bool withPose);
  void SaveDisplay();

  std::unique_ptr<Vexo::X11Window> m_Window;
  std::string m_OutDir;
  double m_LastFrameAt = 0;
  double m_RefreshSeconds = 1.0 / 60.0;
  long m_Presented = 0;
  std::vector<std::string> m_Saved;
  std::vector<uint8_t> m_Pixels;

  // Head (native space: right-handed, y up, looking along -z when yaw and pitch are 0).
  float m_HeadPos[3] = {0, 0, 0};
  float m_HeadYaw = 0, m_HeadPitch = 0;
  bool m_HeadDirty = true;
  // Controller aim and its resting position.
  float m_AimYaw = 0, m_AimPitch = 0;
  float m_ControllerPos[3] = {0.15f, -0.35f, -0.3f};
  bool m_Aiming = false;
  int m_LastX = -1, m_LastY = -1;
  // What holds the touchpad and its click: left button, APP, HOME, swipes.
  bool m_Trigger = false, m_App = false, m_Home = false, m_SwipeLeft = false, m_SwipeRight = false;
  uint32_t m_SentButtons = 0;
  int m_SentTouch = -1;  // index of the touch sent, -1 none
  bool m_Gesture = false, m_PutOff = false, m_Hot = false, m_Closing = false;
  bool m_Held[512] = {};
};

}  // namespace Player
