/*
 * Runs the desktop window one frame at a time. BeforeFrame queues the window's events, takes one
 * frame's share off the queue and passes each input to Handle, which gives it to the window's own
 * keys, to the debug panel, or to both the recorder and the controls. Actions from the panel join
 * the same queue and so follow the same path. AfterFrame presents the latest display pixels and
 * sleeps until the next refresh is due. The lists of written files have a mutex because they are
 * also used off the main thread.
 */
#include "DesktopWindow.h"

#include <fmt/format.h>

#include <chrono>
#include <filesystem>
#include <iostream>
#include <set>
#include <thread>

#include "DesktopWindowPanelView.h"
#include "DisplayCapture.h"
#include "lm_sim.h"
#include "vexo/Debug.h"
#include "vexo/graphics/X11Window.h"
#include "vexo/KeyCode.h"
#include "vexo/Time.h"
#include "vexo/ui/BitmapFont.h"

namespace Player {
namespace {

using Vexo::KeyCode;

// A steady clock, so a change of the system time cannot stretch or skip a frame's wait.
double Now() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

nlohmann::json SimConfig() {
  // The first call only asks for the length; the extra byte leaves room for the closing zero.
  std::vector<char> text(size_t(LMSimGetConfigJson(nullptr, 0)) + 1);
  LMSimGetConfigJson(text.data(), int32_t(text.size()));
  // Parses without exceptions: unreadable text comes back discarded, and the caller gets an empty
  // object.
  nlohmann::json config = nlohmann::json::parse(text.data(), nullptr, false);
  return config.is_discarded() ? nlohmann::json::object() : config;
}

// Keys the window keeps to itself: they are neither engine input nor recorded.
bool IsWindowKey(KeyCode k) { return k == KeyCode::F1 || k == KeyCode::F2 || k == KeyCode::F9 || k == KeyCode::F10; }

}  // namespace

const char* DesktopWindow::KeysHelp() {
  return "keys: mouse look | right drag: aim the controller | left button: trigger\n"
         "W A S D Q E: move | R: recentre | H: HOME | J: APP | arrows: swipe | G: system gesture\n"
         "C: raycast laser/gaze | P: put off/on | L: lose tracking | K: disconnect | X: quit app\n"
         "Z: sleep | N B: brightness | M: mode key | T: hot/normal | F12: save display\n"
         "F9: start/stop recording | F10: snapshot | F2: debug panel | F1: this help | Escape: close";
}

std::unique_ptr<DesktopWindow> DesktopWindow::Open(Settings settings, int width, int height, std::string& error) {
  std::unique_ptr<DesktopWindow> w(new DesktopWindow());
  w->m_Settings = std::move(settings);
  w->m_Window = Vexo::X11Window::Open(kTitle, width, height, error);
  if (!w->m_Window) return nullptr;
  // Edges are paced here, one a frame, and fed to the engine by the controls.
  w->m_Window->SetRaw(true);
  Session header;
  header.sim = SimConfig();  // as the run configured it, before the window's display size
  if (!w->m_Controls.SetUp(width, height, error)) return nullptr;
  header.scene = w->m_Settings.scene;
  header.width = width;
  header.height = height;
  // RefreshSeconds takes its value from the configuration SetUp reads, so this has to follow
  // SetUp.
  header.stepSeconds = w->m_Settings.fixedDt.value_or(w->m_Controls.RefreshSeconds());
  header.params = w->m_Settings.params;
  // The recorder exists whether or not recording is on, and gets every input from the first frame.
  // That is what lets F9 start late and still write the run from its beginning.
  w->m_Recorder = std::make_unique<SessionRecorder>(std::move(header));
  w->m_Recording = !w->m_Settings.recordDir.empty();
  w->m_LastFrameAt = Now();
  std::cout << "lmsdk-player: window " << width << "x" << height << "; " << KeysHelp() << "\n" << std::flush;
  return w;
}

// Defined here, where the window and panel view classes are complete, because their unique_ptr
// members need that to delete them.
DesktopWindow::~DesktopWindow() = default;

bool DesktopWindow::CloseRequested() const { return m_Closing || m_Window->CloseRequested(); }

// Stops at the second change of the same key or button. With A down, A up, B down queued, this
// frame takes A down; the next takes A up and B down. The engine thus sees a quick tap as a press
// in one frame and a release in a later one.
std::vector<WindowInput> DesktopWindow::TakeFrameInputs() {
  std::vector<WindowInput> taken;
  std::set<std::pair<int, int>> changed;  // (0 key | 1 button, which)
  while (!m_Pending.empty()) {
    const WindowInput& in = m_Pending.front();
    if (in.type == WindowInput::Type::Key || in.type == WindowInput::Type::MouseButton) {
      // The first number keeps key codes and button numbers apart, so key 1 and button 1 do not
      // block each other.
      const auto target = in.type == WindowInput::Type::Key ? std::pair{0, int(in.key)} : std::pair{1, in.button};
      if (!changed.insert(target).second) break;  // its next edge, and all after it, next frame
    }
    // Moves between other inputs add up: the last one stands for them.
    if (in.type == WindowInput::Type::MouseMove && !taken.empty() && taken.back().type == WindowInput::Type::MouseMove)
      taken.back() = in;
    else
      taken.push_back(in);
    m_Pending.pop_front();
  }
  return taken;
}

// The order matters: window keys leave first, then what the panel takes, and only the rest is
// recorded and applied. Recorder and controls therefore get the same inputs in the same order,
// which a replay depends on.
void DesktopWindow::Handle(const WindowInput& in) {
  if (in.type == WindowInput::Type::Key && IsWindowKey(in.key)) {
    // The release is swallowed as well, so the engine does not see a release without its press.
    if (!in.down) return;
    if (in.key == KeyCode::F1) m_Help = !m_Help;
    if (in.key == KeyCode::F2) {
      m_Panel.SetVisible(!m_Panel.visible());
      // Created when the panel is first shown and kept while it is hidden.
      if (m_Panel.visible() && !m_PanelView) m_PanelView = std::make_unique<DesktopWindowPanelView>();
    }
    if (in.key == KeyCode::F9) ToggleRecording();
    if (in.key == KeyCode::F10) {
      std::string name;
      if (!m_Recording)
        Vexo::Debug::LogWarning("[DesktopWindow] F10: not recording (F9 starts); no snapshot taken.");
      else if (m_Recorder->Snapshot(name))
        Vexo::Debug::Log("[DesktopWindow] Snapshot " + name + " at frame " + std::to_string(m_Recorder->Frame()));
      else
        Vexo::Debug::LogWarning("[DesktopWindow] No display to snapshot yet.");
    }
    return;
  }
  if (PanelTakes(in)) return;
  // Escape also goes on to the recorder and the controls below; m_Closing keeps the log line to
  // one.
  if (in.type == WindowInput::Type::Key && in.key == KeyCode::Escape && in.down && !m_Closing) {
    Vexo::Debug::Log("[DesktopWindow] Escape: closing.");
    m_Closing = true;
  }
  m_Recorder->Add(in);
  m_Controls.Apply(in);
  // A recentre puts the pointer where the view is ahead (the controls took it as there).
  if (in.type == WindowInput::Type::Key && in.key == KeyCode::R && in.down)
    m_Window->WarpPointer(m_Controls.CentreX(), m_Controls.CentreY());
  if (in.type == WindowInput::Type::Key && in.key == KeyCode::F12 && in.down) SaveDisplay();
}

bool DesktopWindow::PanelTakes(const WindowInput& in) {
  using T = WindowInput::Type;
  const bool shown = m_Panel.visible() && m_PanelView;
  // Moves reach an existing view even while the panel is hidden, so its pointer position is
  // current when it is shown again.
  if (in.type == T::MouseMove && m_PanelView) m_PanelView->MouseMove(in.x, in.y);
  if (in.type == T::MouseButton && in.button >= 0 && in.button < 3) {
    // A button goes up where it went down.
    bool& toPanel = m_ButtonToPanel[in.button];
    bool& toControls = m_ButtonToControls[in.button];
    if (in.down) {
      // The press decides for the whole drag: pressed on the panel and released outside it, the
      // button still goes up in the panel, and the controls see neither edge.
      toPanel = shown && m_PanelView->WantsMouse();
      toControls = !toPanel;
    }
    // Worked out before the flags are cleared, since a release needs to know where its press went.
    const bool panel = toPanel && !toControls;
    if (!in.down) toPanel = toControls = false;
    if (panel) m_PanelView->MouseButton(in.button, in.down);
    return panel;
  }
  // Keys are not taken here: even with the pointer over the panel they fall through to the last
  // line, which returns true only for moves.
  if (!shown || !m_PanelView->WantsMouse()) return false;
  if (in.type == T::Scroll) {
    m_PanelView->Scroll(in.scroll);
    return true;
  }
  // Over the panel, the pointer works the panel; a drag the controls hold keeps looking.
  return in.type == T::MouseMove && !m_ButtonToControls[0] && !m_ButtonToControls[1] && !m_ButtonToControls[2];
}

// Starting only sets the flag, as the recorder has been filling all along; stopping writes a
// session.
void DesktopWindow::ToggleRecording() {
  if (!m_Recording) {
    m_Recording = true;
    Vexo::Debug::Log("[DesktopWindow] Recording (from the run's first frame; F10 marks snapshots, F9 stops).");
    std::cout << "lmsdk-player: recording; F10 marks a snapshot, F9 stops\n" << std::flush;
    return;
  }
  m_Recording = false;
  // Numbers start at session-001 and a failed write uses its number up, so a later attempt goes to
  // another directory.
  const std::string dir = fmt::format("{}/session-{:03}", m_Settings.outDir, ++m_SessionsWritten);
  std::string error;
  if (m_Recorder->Write(dir, error)) {
    // Locked only once the session is written, so readers of the lists do not wait for the disk.
    std::lock_guard lock(m_FilesMutex);
    m_Sessions.push_back(dir + "/session.jsonl");
    Vexo::Debug::Log("[DesktopWindow] Wrote the session " + dir + "/session.jsonl");
    std::cout << "lmsdk-player: wrote the session " << dir << "/session.jsonl\n" << std::flush;
  } else {
    Vexo::Debug::LogWarning("[DesktopWindow] Could not write the session " + dir + ": " + error);
  }
}

void DesktopWindow::WriteRecording() {
  // Depends on recordDir alone: turning recording off with F9 does not stop the whole run from
  // being written here.
  if (m_Settings.recordDir.empty()) return;
  std::string error;
  if (m_Recorder->Write(m_Settings.recordDir, error)) {
    std::lock_guard lock(m_FilesMutex);
    m_Sessions.push_back(m_Settings.recordDir + "/session.jsonl");
  } else {
    Vexo::Debug::LogWarning("[DesktopWindow] Could not write the session " + m_Settings.recordDir + ": " + error);
  }
}

void DesktopWindow::BeforeFrame() {
  // The recorder's frame begins before any input is handled, so what Handle adds belongs to this
  // frame.
  m_Recorder->BeginFrame(Vexo::Time::unscaledDeltaTime());
  for (const auto& e : m_Window->Pump()) {
    using T = Vexo::X11Window::Event::Type;
    WindowInput in;
    in.x = e.x;
    in.y = e.y;
    switch (e.type) {
      case T::Key:
        // Also keeps the key inside the 512 entries of m_QueuedDown.
        if (e.key == KeyCode::None || int(e.key) >= 512) continue;
        // Auto-repeat of a held key: a press of a key already down.
        if (e.down && m_QueuedDown[int(e.key)]) continue;
        // Follows the edges as queued, not as handled, so a repeat is recognised while the first
        // press still waits in m_Pending.
        m_QueuedDown[int(e.key)] = e.down;
        in.type = WindowInput::Type::Key;
        in.key = e.key;
        in.down = e.down;
        break;
      case T::MouseButton:
        in.type = WindowInput::Type::MouseButton;
        in.button = e.button;
        in.down = e.down;
        break;
      case T::MouseMove:
        in.type = WindowInput::Type::MouseMove;
        break;
      case T::Scroll:
        in.type = WindowInput::Type::Scroll;
        in.scroll = e.scroll;
        break;
      default:
        continue;
    }
    // Positions outside the window are pulled to its edge: in a window 1280 wide, x = 1290 becomes
    // 1279.
    in.x = std::clamp(in.x, 0, m_Controls.Width() - 1);
    in.y = std::clamp(in.y, 0, m_Controls.Height() - 1);
    m_Pending.push_back(in);
  }
  // TakeFrameInputs returns its own list, so an action pushed onto m_Pending while this loop runs
  // waits for the next frame.
  for (const WindowInput& in : TakeFrameInputs()) Handle(in);
  m_Controls.EndOfInputs(Vexo::Time::unscaledDeltaTime());
}

void DesktopWindow::DrawHelp(std::vector<uint8_t>& rgba, int width, int height) const {
  // Over the left eye, dimmed behind the text so it reads over any scene.
  const int scale = std::max(1, width / 1280 + 1);
  // Measured at scale 1 and multiplied; the 8 gives a margin of 4 pixels on each side. An image
  // 1280 wide gets scale 2.
  const int tw = Vexo::BitmapFont::MeasureWidth(KeysHelp()) * scale + 8,
            th = Vexo::BitmapFont::MeasureHeight(KeysHelp()) * scale + 8;
  std::vector<uint8_t> mask;
  Vexo::BitmapFont::Rasterize(KeysHelp(), scale, 4, 4, tw, th, mask);
  for (int y = 0; y < std::min(th, height); ++y)
    for (int x = 0; x < std::min(tw, width); ++x) {
      uint8_t* p = &rgba[(size_t(y) * width + x) * 4];
      const uint8_t m = mask[size_t(y) * tw + x];
      // The background drops to a quarter and the text wins where it is brighter: 200 becomes 50
      // where the mask is 0.
      for (int c = 0; c < 3; ++c) p[c] = uint8_t(std::max<int>(p[c] / 4, m));
    }
}

void DesktopWindow::AfterFrame() {
  int w = 0, h = 0;
  // The display read last frame, while this one's is asked for: the main thread never waits for
  // the render thread here.
  if (TakeDisplayPixelsAsync(m_Pixels, w, h)) {
    // The size check keeps DrawHelp's indexing inside the buffer.
    if (m_Help && size_t(w) * h * 4 == m_Pixels.size()) DrawHelp(m_Pixels, w, h);
    // Left empty while the panel is hidden. As a callback it reads the panel's state at the moment
    // it draws.
    std::function<void()> overlay;
    if (m_Panel.visible() && m_PanelView)
      overlay = [this] {
        const PanelState state = m_Panel.Read(m_Controls, m_Stats);
        m_PanelView->Draw(state, m_Panel, m_Window->width(), m_Window->height(), float(m_Controls.RefreshSeconds()));
      };
    if (m_Window->Present(m_Pixels.data(), w, h, overlay)) ++m_Presented;
  }
  // The display's refresh paces the window; a slow frame is not made up for.
  const double next = m_LastFrameAt + m_Controls.RefreshSeconds();
  const double now = Now();
  if (next > now) std::this_thread::sleep_for(std::chrono::duration<double>(next - now));
  // At 60 Hz, a frame done after 10 ms sleeps 6.7 ms and counts as ending at 16.7. One done after
  // 30 ms does not sleep and counts from 30, so no burst of short frames follows a slow one.
  m_LastFrameAt = std::max(next, now);
}

void DesktopWindow::SaveDisplay() {
  std::error_code ec;
  // With ec a failure does not throw; it shows as a failed write below.
  std::filesystem::create_directories(m_Settings.outDir, ec);
  // Taken before the path is made, because the file number comes from the size of m_Saved. A
  // failed save adds nothing, so its number is used again.
  std::lock_guard lock(m_FilesMutex);
  const std::string path = fmt::format("{}/window-{:03}.png", m_Settings.outDir, m_Saved.size() + 1);
  std::string error;
  if (WriteDisplayPng(path, error)) {
    m_Saved.push_back(path);
    Vexo::Debug::Log("[DesktopWindow] Saved the display image " + path);
  } else {
    Vexo::Debug::LogWarning("[DesktopWindow] Could not save the display image " + path +
                            (error.empty() ? "" : " (" + error + ")"));
  }
}

std::vector<std::string> DesktopWindow::SavedImages() const {
  std::lock_guard lock(m_FilesMutex);
  return m_Saved;
}

std::vector<std::string> DesktopWindow::Sessions() const {
  std::lock_guard lock(m_FilesMutex);
  return m_Sessions;
}

std::vector<std::string> DesktopWindow::Files() const {
  // One lock over both lists, so the result is a single consistent state.
  std::lock_guard lock(m_FilesMutex);
  std::vector<std::string> files = m_Saved;
  files.insert(files.end(), m_Sessions.begin(), m_Sessions.end());
  return files;
}

// Must not hold m_FilesMutex itself: SavedImages and Sessions each lock it, and a std::mutex
// cannot be locked twice by one thread.
nlohmann::ordered_json DesktopWindow::Report() const {
  return {{"width", m_Window->width()},           {"height", m_Window->height()},    {"presented_frames", m_Presented},
          {"saved_images", SavedImages()},        {"sessions", Sessions()},          {"recording", m_Recording},
          {"snapshots", m_Recorder->Snapshots()}, {"panel_shown", m_Panel.visible()}};
}

}  // namespace Player
