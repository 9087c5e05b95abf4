#pragma once
// The debug panel drawn with Dear ImGui on the desktop window's GL ES 3 context, after the
// display image and before the swap. It shows a PanelState and turns its buttons into
// DesktopWindowPanel actions. The window feeds it the pointer while the panel is shown. Main
// thread (the window's context is current there).
#include <memory>

#include "DesktopWindowPanel.h"

struct ImGuiContext;

namespace Player {

class DesktopWindowPanelView {
 public:
  DesktopWindowPanelView();
  ~DesktopWindowPanelView();
  DesktopWindowPanelView(const DesktopWindowPanelView&) = delete;
  DesktopWindowPanelView& operator=(const DesktopWindowPanelView&) = delete;

  // The pointer in window pixels; buttons 0 left, 1 right, 2 middle.
  void MouseMove(int x, int y);
  void MouseButton(int button, bool down);
  void Scroll(int steps);
  // Whether the pointer is over the panel (as of its last drawing): its input is the panel's.
  bool WantsMouse() const;

  // On the window's context, inside X11Window::Present's overlay.
  void Draw(const PanelState& state, DesktopWindowPanel& actions, int width, int height, float dt);

 private:
  ImGuiContext* m_Context = nullptr;
  bool m_BackendReady = false;
  int m_Reason = 2, m_GlassesKey = 0, m_Brightness = 4, m_Battery = 85, m_Controller = 0;
};

}  // namespace Player
