#pragma once
// Keyboard, mouse, touch and named buttons as seen during the current frame. Fed by calls
// (Feed*, from a window pump or a test) or by a script of events at given frames; what is fed
// takes effect at the next frame's input update, so "down" and "up" last exactly one frame.
// Named buttons: "Jump" (Space), "Submit" (Return), "Cancel" (Escape), "Fire1" (LeftControl,
// Mouse0), "Fire2" (LeftAlt, Mouse1), "Fire3" (LeftShift, Mouse2); FeedButton presses one directly.
// Main thread only.
#include <string>
#include <string_view>

#include "vexo/KeyCode.h"
#include "vexo/Touch.h"
#include "vexo/Vector3.h"

namespace Vexo {

struct InputEvent {
  enum class Type : int { Key, MouseButton, MousePosition, Touch, Button, MouseScroll };
  Type type = Type::Key;
  KeyCode key = KeyCode::None;
  int button = 0;     // mouse button
  bool down = false;  // key, mouse button or named button pressed
  Vector2 position;   // mouse or touch position; scroll delta
  int fingerId = 0;
  TouchPhase phase = TouchPhase::Began;
  std::string name;  // named button
};

class Input {
 public:
  static bool GetKey(KeyCode key);
  static bool GetKeyDown(KeyCode key);
  static bool GetKeyUp(KeyCode key);
  static bool anyKey();
  static bool anyKeyDown();

  static Vector3 mousePosition();
  static Vector2 mouseScrollDelta();
  static bool mousePresent() { return true; }
  static bool GetMouseButton(int button);
  static bool GetMouseButtonDown(int button);
  static bool GetMouseButtonUp(int button);

  static int touchCount();
  static Touch GetTouch(int index);  // an out-of-range index logs an error and gives a default
  static bool touchSupported() { return true; }

  static bool GetButton(std::string_view name);
  static bool GetButtonDown(std::string_view name);
  static bool GetButtonUp(std::string_view name);

  // Feeding. Each takes effect at the next frame's input update.
  static void Feed(InputEvent e);
  static void FeedKey(KeyCode key, bool down);
  static void FeedMouseButton(int button, bool down);
  static void FeedMousePosition(Vector2 position);
  static void FeedMouseScroll(Vector2 delta);
  // A touch for this finger: Began, Moved, Stationary, Ended or Canceled. An ended touch is
  // reported for one frame, then dropped.
  static void FeedTouch(int fingerId, TouchPhase phase, Vector2 position);
  static void FeedButton(std::string name, bool down);
  // Queues an event for the input update of frame `frame` (Time::frameCount()).
  static void ScheduleAt(int frame, InputEvent e);

 private:
  friend class Player;
  static void NewFrame();
  static void Reset();
};

}  // namespace Vexo
