#pragma once
// Engine input at times of the run (--input FILE.json), so game scenes can be driven headless.
// The document is {"events": [...]} (or the array alone); each event has "at_s" (seconds of engine
// time since the run started) and one of:
//   {"key": "Space", "down": true}        a key (names: A-Z, 0-9, Space, Return, Escape, Tab,
//                                           Backspace, Delete, UpArrow, DownArrow, LeftArrow,
//                                           RightArrow, F1-F12, LeftShift, RightShift,
//                                           LeftControl, RightControl, LeftAlt, RightAlt)
//   {"button": "Jump", "down": true}      a named engine button
//   {"mouse_button": 0, "down": true}     0 left, 1 right, 2 middle
//   {"mouse": [x, y]}                     mouse position in screen pixels, origin bottom left
//   {"scroll": [dx, dy]}
//   {"click": [x, y]}                     mouse there, then a left click
//   {"action": "raycast_mode", "value": 1} an action of the window's debug panel, done the way the
//                                           window does it (DesktopControls::kActions; "value" an
//                                           integer, 0 when left out): raycast_mode 0 is the
//                                           laser, 1 the gaze, as the window's C key switches it
// Leaving out "down" on a key, button or mouse button taps it (down, then up "hold_s" later,
// 0.05 s by default). A key or button changes at most once a frame: a change due in the same frame
// as an earlier change of it waits for the next frame, so no press is lost.
#include <optional>
#include <string>
#include <vector>

#include "vexo/Input.h"

namespace Player {

class InputScript {
 public:
  // Null with `error` naming the file, the event and what is wrong.
  static std::optional<InputScript> Load(const std::string& path, std::string& error);
  static std::optional<InputScript> Parse(const std::string& text, std::string& error);

  // Feeds the engine every event due at `seconds` of run time; call once a frame before the
  // engine's input update.
  void FeedDue(double seconds);
  size_t EventCount() const { return m_Events.size(); }
  size_t FedCount() const { return m_Next; }

 private:
  struct Timed {
    double at;
    Vexo::InputEvent event;
    std::string action;  // a panel action in place of the engine event, when set
    int value = 0;
  };
  std::vector<Timed> m_Events;  // by time, stable
  size_t m_Next = 0;
};

}  // namespace Player
