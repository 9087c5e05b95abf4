// The controller state parsers fed raw touch and button words of any value, frame after frame:
// each frame's output holds only logical buttons, a button goes down before it goes up, and the
// button events that follow run without fault.
#include <cstring>
#include <memory>

#include "input/ControllerState.h"
#include "input/ControllerStateParseUtility.h"
#include "input/KelvraOneControllerStateParser.h"
#include "input/LMPhoneControllerStateParser.h"
#include "input/SystemInputState.h"
#include "targets/FuzzTargets.h"

namespace LMFuzz {
namespace {

// One frame of input: the raw words a provider copies from the native state.
struct RawFrame {
  uint32_t buttonsState, buttonsDown, buttonsUp;
  float touchX, touchY;
  uint8_t phoneButtons;  // the phone screen's logical buttons (bits 0..2)
  uint8_t flags;         // bit 0: isTouching
};
constexpr size_t kFrameSize = 3 * 4 + 2 * 4 + 2;

RawFrame ReadFrame(const uint8_t* p) {
  RawFrame f;
  std::memcpy(&f.buttonsState, p, 4);
  std::memcpy(&f.buttonsDown, p + 4, 4);
  std::memcpy(&f.buttonsUp, p + 8, 4);
  std::memcpy(&f.touchX, p + 12, 4);
  std::memcpy(&f.touchY, p + 16, 4);
  f.phoneButtons = p[20];
  f.flags = p[21];
  return f;
}

int g_triggerEvents = 0;
void CountTriggerEvent() { ++g_triggerEvents; }

}  // namespace

int ControllerState(const uint8_t* data, size_t size) {
  using LMKernal::ControllerButton;
  if (size < 1) return 0;
  // The first byte picks the parser: the glasses' own controller or the phone.
  std::unique_ptr<LMKernal::IControllerStateParser> parser;
  if (data[0] & 1)
    parser = std::make_unique<LMKernal::LMPhoneControllerStateParser>();
  else
    parser = std::make_unique<LMKernal::KelvraOneControllerStateParser>();
  LMKernal::SystemInputState& screen = LMKernal::SystemInputState::Shared();
  screen.Clear();

  LMKernal::ControllerState state;
  g_triggerEvents = 0;
  int triggerEdges = 0;
  state.AddButtonListener(LMKernal::ButtonEventType::Down, ControllerButton::TRIGGER, CountTriggerEvent);
  state.AddButtonListener(LMKernal::ButtonEventType::Up, ControllerButton::TRIGGER, CountTriggerEvent);
  bool held[3] = {false, false, false};
  float now = 0;
  for (size_t at = 1; at + kFrameSize <= size; at += kFrameSize) {
    const RawFrame f = ReadFrame(data + at);
    state.buttonsState = LMKernal::ButtonsFromBits(f.buttonsState);
    state.buttonsDown = LMKernal::ButtonsFromBits(f.buttonsDown);
    state.buttonsUp = LMKernal::ButtonsFromBits(f.buttonsUp);
    state.touchPos = Vexo::Vector2(f.touchX, f.touchY);
    state.isTouching = f.flags & 1;
    {
      std::lock_guard<std::mutex> guard(screen.lock);
      for (size_t i = 0; i < 3; ++i) screen.buttons[i] = (f.phoneButtons >> i) & 1;
    }
    parser->ParserControllerState(state);

    const uint32_t logical = 7;
    const auto bits = [](ControllerButton b) { return uint32_t(static_cast<int32_t>(b)); };
    LMFUZZ_CHECK((bits(state.buttonsState) & ~logical) == 0, "only logical buttons are held");
    LMFUZZ_CHECK((bits(state.buttonsDown) & ~logical) == 0, "only logical buttons go down");
    LMFUZZ_CHECK((bits(state.buttonsUp) & ~logical) == 0, "only logical buttons go up");
    for (uint32_t i = 0; i < 3; ++i) {
      const bool down = bits(state.buttonsDown) >> i & 1, up = bits(state.buttonsUp) >> i & 1;
      const bool nowHeld = bits(state.buttonsState) >> i & 1;
      LMFUZZ_CHECK(!(down && up), "a button does not go down and up in one frame");
      LMFUZZ_CHECK(!down || (!held[i] && nowHeld), "a button goes down only from up to held");
      LMFUZZ_CHECK(!up || (held[i] && !nowHeld), "a button goes up only from held to up");
      LMFUZZ_CHECK(down || up || held[i] == nowHeld, "a held button changes only with an edge");
      held[i] = nowHeld;
      if (i == 0) triggerEdges += int(down) + int(up);
    }
    now += 0.016f;
    state.UpdateDeltaTouch();
    state.CheckButtonEvents(now, 0.3f);
  }
  LMFUZZ_CHECK(g_triggerEvents == triggerEdges, "every trigger edge raises its one event");
  screen.Clear();
  return 0;
}

}  // namespace LMFuzz
