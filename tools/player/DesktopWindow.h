#pragma once
// The desktop window of the player (--window): shows what the glasses' display shows and works
// the simulated glasses by keyboard and mouse (DesktopControls). The display is composed at the
// window's size (half its width per eye), which keeps it at 60 Hz where the full-size lens pass
// could not. Every key and button edge reaches the engine and the glasses in order, one edge of
// each a frame, so taps quicker than a frame are not lost. The window records its session
// (SessionRecorder) for a headless replay. The keys are listed in README.md ("Trying a scene in
// a window") and printed when it opens. Main thread only, but for WriteRecording.
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "DesktopWindowControls.h"
#include "DesktopWindowPanel.h"
#include "SessionRecording.h"
#include "nlohmann/json.hpp"

namespace Vexo {
class X11Window;
}

namespace Player {

class DesktopWindowPanelView;
class FrameStats;

class DesktopWindow {
 public:
  static constexpr int kDefaultWidth = 1280;
  static constexpr int kDefaultHeight = 360;
  static constexpr const char* kTitle = "lmsdk-player";

  struct Settings {
    std::string outDir;
    std::string scene;
    std::map<std::string, std::string> params;
    std::optional<double> fixedDt;
    std::string recordDir;  // --record DIR: the whole run, written when it ends
  };

  // Opens the window and sets the simulated display to its size; call before the first frame.
  static std::unique_ptr<DesktopWindow> Open(Settings settings, int width, int height, std::string& error);
  ~DesktopWindow();

  // Before the engine's input update: window events to engine input and to the glasses.
  void BeforeFrame();
  // After the frame: the display into the window, paced to the display's refresh.
  void AfterFrame();
  bool CloseRequested() const;
  nlohmann::ordered_json Report() const;
  std::vector<std::string> Files() const;
  std::vector<std::string> SavedImages() const;
  std::vector<std::string> Sessions() const;
  // At the run's end, from any thread: the --record session.
  void WriteRecording();
  // The run's frame figures, for the debug panel (F2); set before the first frame.
  void SetFrameStats(const FrameStats* stats) { m_Stats = stats; }

  // The keys, as printed when the window opens and shown by F1.
  static const char* KeysHelp();

 private:
  DesktopWindow() = default;
  // Takes the events of this frame off the queue: in order, up to the first edge of a key or
  // button that already changed in this frame.
  std::vector<WindowInput> TakeFrameInputs();
  void Handle(const WindowInput& input);
  void SaveDisplay();
  void ToggleRecording();
  void DrawHelp(std::vector<uint8_t>& rgba, int width, int height) const;
  // A pointer input the shown panel takes (it is then neither engine input nor recorded).
  bool PanelTakes(const WindowInput& input);

  std::unique_ptr<Vexo::X11Window> m_Window;
  DesktopControls m_Controls;
  Settings m_Settings;
  std::unique_ptr<SessionRecorder> m_Recorder;
  bool m_Recording = false, m_Help = false;
  int m_SessionsWritten = 0;
  std::deque<WindowInput> m_Pending;
  bool m_QueuedDown[512] = {};  // the last edge queued of each key
  double m_LastFrameAt = 0;
  long m_Presented = 0;
  std::vector<std::string> m_Saved, m_Sessions;  // images, session files
  mutable std::mutex m_FilesMutex;               // m_Saved is read by a summary written off the main thread
  std::vector<uint8_t> m_Pixels;
  bool m_Closing = false;
  // The debug panel: its actions join the inputs of the next frame, so they are recorded.
  const FrameStats* m_Stats = nullptr;
  DesktopWindowPanel m_Panel{[this](const WindowInput& in) { m_Pending.push_back(in); }};
  std::unique_ptr<DesktopWindowPanelView> m_PanelView;
  bool m_ButtonToPanel[3] = {}, m_ButtonToControls[3] = {};
};

}  // namespace Player
