#pragma once
// A desktop window on X11 that shows images through its own EGL window surface and OpenGL ES
// context, and feeds the engine's keyboard and mouse input. The context lives on the thread that
// opened the window (the main thread); it shares nothing with the render thread's context, so
// presenting takes pixels (RGBA, rows top to bottom) and scales them to the window.
// Main thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "vexo/KeyCode.h"

namespace Vexo {

class X11Window {
 public:
  // What the window saw in one pump, for callers that map it further (the engine's Input is fed
  // already). Mouse positions are window pixels, origin at the top left.
  struct Event {
    enum class Type { Key, MouseButton, MouseMove, Scroll, Close } type = Type::Key;
    KeyCode key = KeyCode::None;
    bool down = false;
    int button = 0;  // 0 left, 1 right, 2 middle
    int x = 0, y = 0;
    int scroll = 0;  // +1 up, -1 down
  };

  // Null with `error` when there is no X display (DISPLAY), no EGL on it, or no window.
  static std::unique_ptr<X11Window> Open(const std::string& title, int width, int height, std::string& error);
  ~X11Window();
  X11Window(const X11Window&) = delete;
  X11Window& operator=(const X11Window&) = delete;

  // Reads every pending X event, feeds the engine's Input (keys, mouse position with the origin
  // at the bottom left, buttons, scroll) and returns them. A key or button released in the same
  // pump that pressed it is released at the next pump, so a quick tap lasts a frame.
  std::vector<Event> Pump();
  // Raw: Pump feeds nothing to the engine and defers nothing; it returns the events in the order
  // they came, for a caller that paces the edges itself. Auto-repeat then comes as presses
  // without releases (detectable auto-repeat), so a quick release and press is never dropped.
  void SetRaw(bool raw);
  // Draws the image over the whole window, then `overlay` (on the window's context, viewport the
  // whole window) when given, and swaps buffers. False when the window is gone.
  bool Present(const uint8_t* rgba, int width, int height, const std::function<void()>& overlay = {});
  // Moves the pointer to window pixel (x, y); its motion event comes with the next pump.
  void WarpPointer(int x, int y);
  bool CloseRequested() const { return m_CloseRequested; }
  int width() const { return m_Width; }
  int height() const { return m_Height; }
  // The X window id (for tools that look for it).
  unsigned long NativeId() const;

 private:
  X11Window() = default;
  struct Impl;
  std::unique_ptr<Impl> m_Impl;
  int m_Width = 0, m_Height = 0;
  bool m_CloseRequested = false;
  bool m_Raw = false;
  std::vector<Event> m_Deferred;
};

}  // namespace Vexo
