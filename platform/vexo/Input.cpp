/*
 * Turns a stream of input events into a fixed picture of keyboard, mouse, touches and named
 * buttons for one frame. The Feed calls only append to a queue, and ScheduleAt stores an event
 * with its frame number. NewFrame makes them take effect: it ages the touches, moves due script
 * events into the queue, applies the queue to the fed state, then derives held, down and up by
 * comparing that with the previous held state. The queries read the derived values, so their
 * answers do not change between one NewFrame and the next unless Reset is called.
 */
#include "vexo/Input.h"

#include <fmt/format.h>

#include <array>
#include <bitset>
#include <vector>

#include "vexo/Debug.h"
#include "vexo/Time.h"

namespace Vexo {
namespace {

struct ButtonBinding {
  const char* name;
  KeyCode keys[2];
};
// KeyCode::None marks an unused second slot, which BindingHeld skips.
constexpr ButtonBinding kBindings[] = {
    {"Jump", {KeyCode::Space, KeyCode::None}},      {"Submit", {KeyCode::Return, KeyCode::None}},
    {"Cancel", {KeyCode::Escape, KeyCode::None}},   {"Fire1", {KeyCode::LeftControl, KeyCode::Mouse0}},
    {"Fire2", {KeyCode::LeftAlt, KeyCode::Mouse1}}, {"Fire3", {KeyCode::LeftShift, KeyCode::Mouse2}},
};

struct NamedButton {
  std::string name;
  // fedHeld is the latest fed state; the other three change only in NewFrame.
  bool held = false, down = false, up = false, fedHeld = false;
};

struct State {
  // Indexed by key code, with mouse buttons sharing the same bits. Events write fed; the key and
  // mouse button queries read the other three.
  std::bitset<kKeyCodeCount> fed, held, down, up;
  Vector2 fedMouse, mouse, fedScroll, scroll;
  std::vector<Touch> touches;     // this frame's
  std::vector<Touch> fedTouches;  // latest fed state per finger
  std::vector<NamedButton> buttons;
  std::vector<InputEvent> queue;  // fed since the last update
  std::vector<std::pair<int, InputEvent>> script;
};

// A function-local static is built on first use, so Input does not depend on the initialization
// order of other globals.
State& S() {
  static State s;
  return s;
}

// None and codes outside the table map to 0. Apply drops key events with index 0 and the GetKey
// family tests the index too, so such codes read as not pressed.
int KeyIndex(KeyCode k) {
  int i = int(k);
  return i > 0 && i < kKeyCodeCount ? i : 0;
}

// The result points into a vector that Apply may grow, so it must not be kept across updates.
NamedButton* FindButton(std::string_view name) {
  for (auto& b : S().buttons)
    if (b.name == name) return &b;
  return nullptr;
}

void Apply(const InputEvent& e) {
  State& s = S();
  switch (e.type) {
    case InputEvent::Type::Key:
      if (int i = KeyIndex(e.key)) s.fed[size_t(i)] = e.down;
      break;
    case InputEvent::Type::MouseButton:
      if (e.button >= 0 && e.button < 3) s.fed[size_t(int(KeyCode::Mouse0) + e.button)] = e.down;
      break;
    case InputEvent::Type::MousePosition:
      s.fedMouse = e.position;
      break;
    case InputEvent::Type::MouseScroll:
      // Scroll adds up within a frame, unlike the position above: deltas of 1 and 2 fed before one
      // update are reported as 3.
      s.fedScroll += e.position;
      break;
    case InputEvent::Type::Touch: {
      Touch* t = nullptr;
      for (auto& f : s.fedTouches)
        if (f.fingerId == e.fingerId) t = &f;
      if (!t) {
        s.fedTouches.push_back(Touch{e.fingerId, e.position, {}, e.phase, 1});
        t = &s.fedTouches.back();
      }
      // Sums all moves of the frame, since NewFrame clears the delta first: from x = 10, moves to
      // 12 and then 15 give 5. A new touch starts at its own position, so its delta is 0.
      t->deltaPosition = t->deltaPosition + (e.position - t->position);
      t->position = e.position;
      // Began and Ended within one frame must both be seen: keep Began, note the end below.
      if (!(t->phase == TouchPhase::Began && e.phase != TouchPhase::Began) || e.phase == TouchPhase::Ended ||
          e.phase == TouchPhase::Canceled)
        t->phase = e.phase;
      break;
    }
    case InputEvent::Type::Button: {
      NamedButton* b = FindButton(e.name);
      if (!b) {
        s.buttons.push_back(NamedButton{e.name});
        b = &s.buttons.back();
      }
      b->fedHeld = e.down;
      break;
    }
  }
}

// The same lookup serves the held, down and up sets, so each bound key contributes its own edges.
bool BindingHeld(const std::bitset<kKeyCodeCount>& bits, std::string_view name) {
  for (auto& b : kBindings)
    if (name == b.name)
      for (KeyCode k : b.keys)
        if (k != KeyCode::None && bits[size_t(KeyIndex(k))]) return true;
  return false;
}

}  // namespace

void Input::NewFrame() {
  State& s = S();
  // Touches that ended last frame go away; the rest become stationary until moved.
  std::erase_if(s.fedTouches,
                [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; });
  // This must run before the queue is applied, otherwise it would overwrite the phases and deltas
  // of the new events.
  for (auto& t : s.fedTouches) {
    t.phase = (t.phase == TouchPhase::Began || t.phase == TouchPhase::Moved) ? TouchPhase::Stationary : t.phase;
    t.deltaPosition = {};
  }
  // Script events go behind the fed ones, so for the same key in the same frame the scripted state
  // wins.
  int frame = Time::frameCount();
  for (auto& [at, e] : s.script)
    if (at == frame) s.queue.push_back(e);
  // An entry scheduled for a frame that has already passed is dropped here without being applied.
  std::erase_if(s.script, [frame](const auto& p) { return p.first <= frame; });
  for (const InputEvent& e : s.queue) Apply(e);
  s.queue.clear();

  // Both edges need the previous held bits, so held is overwritten last. Only the state left after
  // the whole queue is compared.
  s.down = s.fed & ~s.held;
  s.up = s.held & ~s.fed;
  s.held = s.fed;
  s.mouse = s.fedMouse;
  s.scroll = s.fedScroll;
  // Scroll is an amount per frame and starts again from zero, while fedMouse keeps its value until
  // the next position event.
  s.fedScroll = {};
  s.touches.assign(s.fedTouches.begin(), s.fedTouches.end());
  for (auto& b : s.buttons) {
    b.down = b.fedHeld && !b.held;
    b.up = !b.fedHeld && b.held;
    b.held = b.fedHeld;
  }
}

void Input::Reset() {
  State& s = S();
  // Also discards queued and scheduled events. Held keys vanish without an up edge.
  s = State();
}

bool Input::GetKey(KeyCode k) { return S().held[size_t(KeyIndex(k))] && KeyIndex(k); }
bool Input::GetKeyDown(KeyCode k) { return S().down[size_t(KeyIndex(k))] && KeyIndex(k); }
bool Input::GetKeyUp(KeyCode k) { return S().up[size_t(KeyIndex(k))] && KeyIndex(k); }
bool Input::anyKey() { return S().held.any(); }
bool Input::anyKeyDown() { return S().down.any(); }

Vector3 Input::mousePosition() { return Vector3(S().mouse.x, S().mouse.y, 0.0f); }
Vector2 Input::mouseScrollDelta() { return S().scroll; }
// Relies on the codes of the three mouse buttons being consecutive from Mouse0. The range check
// comes first, so a bad button number never reaches the bitset.
bool Input::GetMouseButton(int b) { return b >= 0 && b < 3 && S().held[size_t(int(KeyCode::Mouse0) + b)]; }
bool Input::GetMouseButtonDown(int b) { return b >= 0 && b < 3 && S().down[size_t(int(KeyCode::Mouse0) + b)]; }
bool Input::GetMouseButtonUp(int b) { return b >= 0 && b < 3 && S().up[size_t(int(KeyCode::Mouse0) + b)]; }

int Input::touchCount() { return int(S().touches.size()); }
Touch Input::GetTouch(int index) {
  if (index < 0 || index >= touchCount()) {
    Debug::LogError(fmt::format("Input::GetTouch({}) is out of range ({} touches this frame).", index, touchCount()));
    return Touch{};
  }
  return S().touches[size_t(index)];
}

// A button is held when either its directly fed state or one of its bound keys is held.
bool Input::GetButton(std::string_view name) {
  const NamedButton* b = FindButton(name);
  return (b && b->held) || BindingHeld(S().held, name);
}
bool Input::GetButtonDown(std::string_view name) {
  const NamedButton* b = FindButton(name);
  return (b && b->down) || BindingHeld(S().down, name);
}
bool Input::GetButtonUp(std::string_view name) {
  const NamedButton* b = FindButton(name);
  return (b && b->up) || BindingHeld(S().up, name);
}

void Input::Feed(InputEvent e) { S().queue.push_back(std::move(e)); }
void Input::FeedKey(KeyCode key, bool down) {
  InputEvent e;
  e.type = InputEvent::Type::Key;
  e.key = key;
  e.down = down;
  Feed(std::move(e));
}
void Input::FeedMouseButton(int button, bool down) {
  InputEvent e;
  e.type = InputEvent::Type::MouseButton;
  e.button = button;
  e.down = down;
  Feed(std::move(e));
}
void Input::FeedMousePosition(Vector2 p) {
  InputEvent e;
  e.type = InputEvent::Type::MousePosition;
  e.position = p;
  Feed(std::move(e));
}
void Input::FeedMouseScroll(Vector2 d) {
  InputEvent e;
  e.type = InputEvent::Type::MouseScroll;
  e.position = d;
  Feed(std::move(e));
}
void Input::FeedTouch(int fingerId, TouchPhase phase, Vector2 p) {
  InputEvent e;
  e.type = InputEvent::Type::Touch;
  e.fingerId = fingerId;
  e.phase = phase;
  e.position = p;
  Feed(std::move(e));
}
void Input::FeedButton(std::string name, bool down) {
  InputEvent e;
  e.type = InputEvent::Type::Button;
  e.name = std::move(name);
  e.down = down;
  Feed(std::move(e));
}
void Input::ScheduleAt(int frame, InputEvent e) { S().script.emplace_back(frame, std::move(e)); }

}  // namespace Vexo
