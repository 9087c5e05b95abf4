/*
 * Turns a JSON document of timed input into a flat list of single changes and hands them out as
 * their time comes. Load reads the text and leaves the checking to Parse, which returns a whole
 * script or stops at the first fault with a message in `error`. FeedDue then walks the sorted list
 * with one cursor, m_Next, that only moves forward, so it should be called with times that do not
 * go back. Each entry goes either to the engine's input or, when it names a panel action, to
 * DesktopControls.
 */
#include "InputScript.h"

#include "DesktopWindowControls.h"
#include "KeyNames.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <tuple>

namespace Player {
namespace {

using json = nlohmann::json;
using Vexo::InputEvent;
using Vexo::KeyCode;

// The finite check follows the narrowing to float, so a number like 1e300, finite as a double, is
// still turned away. `out` may already be written when this returns false.
bool ReadPoint(const json& v, Vexo::Vector2& out) {
  if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number()) return false;
  out = Vexo::Vector2(v[0].get<float>(), v[1].get<float>());
  return std::isfinite(out.x) && std::isfinite(out.y);
}

// What a change touches, so that two changes of one thing never share a frame.
std::tuple<int, int, std::string> Target(const InputEvent& e, const std::string& action) {
  // The first number keeps the kinds apart, so key 0 and mouse button 0 do not collide. Actions
  // are tested first because their event is a default one whose type means nothing.
  if (!action.empty()) return {4, 0, action};
  switch (e.type) {
    case InputEvent::Type::Key:
      return {0, int(e.key), ""};
    case InputEvent::Type::MouseButton:
      return {1, e.button, ""};
    case InputEvent::Type::Button:
      return {2, 0, e.name};
    default:
      return {3, 0, ""};  // positions and scrolls merge freely
  }
}

}  // namespace

std::optional<InputScript> InputScript::Load(const std::string& path, std::string& error) {
  std::ifstream f(path);
  if (!f) {
    error = "cannot read the input script " + path;
    return std::nullopt;
  }
  std::stringstream text;
  text << f.rdbuf();
  auto script = Parse(text.str(), error);
  if (!script) error = "input script " + path + ": " + error;
  return script;
}

std::optional<InputScript> InputScript::Parse(const std::string& text, std::string& error) {
  // With exceptions switched off, bad text comes back as a discarded value instead of a throw.
  json doc = json::parse(text, nullptr, false);
  if (doc.is_discarded()) {
    error = "not valid JSON";
    return std::nullopt;
  }
  const json* events = &doc;
  if (doc.is_object()) {
    if (!doc.contains("events") || doc.size() != 1) {
      error = "expected {\"events\": [...]}";
      return std::nullopt;
    }
    events = &doc["events"];
  }
  if (!events->is_array()) {
    error = "\"events\" must be an array";
    return std::nullopt;
  }
  InputScript script;
  for (size_t i = 0; i < events->size(); ++i) {
    const json& e = (*events)[i];
    const std::string where = "event " + std::to_string(i);
    // Returning nullopt from the lambda lets each check set the message and leave Parse in one
    // statement.
    auto fail = [&](const std::string& what) {
      error = where + ": " + what;
      return std::nullopt;
    };
    if (!e.is_object()) return fail("must be an object");
    if (!e.contains("at_s") || !e["at_s"].is_number()) return fail("needs \"at_s\" (seconds)");
    const double at = e["at_s"].get<double>();
    if (!std::isfinite(at) || at < 0) return fail("\"at_s\" must be a non-negative number");
    double hold = 0.05;
    if (e.contains("hold_s")) {
      if (!e["hold_s"].is_number() || !std::isfinite(e["hold_s"].get<double>()) || e["hold_s"].get<double>() < 0)
        return fail("\"hold_s\" must be a non-negative number");
      hold = e["hold_s"].get<double>();
    }
    // Three states: unset makes a tap, true or false a single change.
    std::optional<bool> down;
    if (e.contains("down")) {
      if (!e["down"].is_boolean()) return fail("\"down\" must be true or false");
      down = e["down"].get<bool>();
    }
    static const char* kKinds[] = {"key", "button", "mouse_button", "mouse", "scroll", "click", "action"};
    int kinds = 0;
    for (const char* k : kKinds) kinds += e.contains(k) ? 1 : 0;
    if (kinds != 1) return fail("needs exactly one of key, button, mouse_button, mouse, scroll, click, action");
    for (auto it = e.begin(); it != e.end(); ++it) {
      static const std::set<std::string> kKnown = {"at_s",  "hold_s", "down",  "key",    "button", "mouse_button",
                                                   "mouse", "scroll", "click", "action", "value"};
      // A misspelt optional key such as "hold" is reported here instead of being silently ignored.
      if (!kKnown.count(it.key())) return fail("unknown key \"" + it.key() + "\"");
    }
    if (e.contains("value") && !e.contains("action")) return fail("\"value\" goes with an \"action\"");
    if (e.contains("action")) {
      if (!e["action"].is_string() || !DesktopControls::IsAction(e["action"].get<std::string>()))
        return fail("unknown action " + e["action"].dump() + " (actions: " + DesktopControls::kActions + ")");
      if (e.contains("down") || e.contains("hold_s")) return fail("\"down\" and \"hold_s\" do not apply to an action");
      int value = 0;
      if (e.contains("value")) {
        if (!e["value"].is_number_integer() || e["value"].get<int64_t>() < INT32_MIN ||
            e["value"].get<int64_t>() > INT32_MAX)
          return fail("\"value\" must be an integer");
        value = static_cast<int>(e["value"].get<int64_t>());
      }
      // The event stays a default one; the non-empty action name is what FeedDue goes by.
      script.m_Events.push_back({at, InputEvent{}, e["action"].get<std::string>(), value});
      continue;
    }
    InputEvent ev;
    // Pushes one entry when "down" is given, else two: a tap at 1.0 with the default hold becomes
    // down at 1.0 and up at 1.05.
    auto press = [&](InputEvent base) {
      if (down) {
        base.down = *down;
        script.m_Events.push_back({at, base, {}, 0});
        return;
      }
      base.down = true;
      script.m_Events.push_back({at, base, {}, 0});
      base.down = false;
      script.m_Events.push_back({at + hold, base, {}, 0});
    };
    if (e.contains("key")) {
      if (!e["key"].is_string() || !KeyFromName(e["key"].get<std::string>()))
        return fail("unknown key name " + e["key"].dump());
      ev.type = InputEvent::Type::Key;
      ev.key = *KeyFromName(e["key"].get<std::string>());
      press(ev);
    } else if (e.contains("button")) {
      if (!e["button"].is_string() || e["button"].get<std::string>().empty())
        return fail("\"button\" must be a button name");
      ev.type = InputEvent::Type::Button;
      ev.name = e["button"].get<std::string>();
      press(ev);
    } else if (e.contains("mouse_button")) {
      if (!e["mouse_button"].is_number_integer() || e["mouse_button"].get<int>() < 0 ||
          e["mouse_button"].get<int>() > 2)
        return fail("\"mouse_button\" must be 0, 1 or 2");
      ev.type = InputEvent::Type::MouseButton;
      ev.button = e["mouse_button"].get<int>();
      press(ev);
    } else if (e.contains("mouse") || e.contains("scroll") || e.contains("click")) {
      const char* key = e.contains("mouse") ? "mouse" : (e.contains("scroll") ? "scroll" : "click");
      if (!ReadPoint(e[key], ev.position)) return fail(std::string("\"") + key + "\" must be [x, y]");
      if (down && std::string(key) != "click") return fail("\"down\" does not apply here");
      ev.type = std::string(key) == "scroll" ? InputEvent::Type::MouseScroll : InputEvent::Type::MousePosition;
      // The move is pushed before the click's button, and the sort keeps that order at equal
      // times, so the press lands at the new position.
      script.m_Events.push_back({at, ev, {}, 0});
      if (std::string(key) == "click") {
        InputEvent b;
        b.type = InputEvent::Type::MouseButton;
        b.button = 0;
        press(b);
      }
    }
  }
  // Taps push their release early: one at 1.0 held for 2 s puts its up at 3.0 ahead of a later
  // event at 1.5. Stability keeps document order at equal times, and with a hold of 0 it keeps
  // down before up.
  std::stable_sort(script.m_Events.begin(), script.m_Events.end(),
                   [](const Timed& a, const Timed& b) { return a.at < b.at; });
  return script;
}

void InputScript::FeedDue(double seconds) {
  std::set<std::tuple<int, int, std::string>> changed;
  // The small slack lets an event count as due when rounding leaves the frame time a hair below
  // it.
  while (m_Next < m_Events.size() && m_Events[m_Next].at <= seconds + 1e-9) {
    const Timed& due = m_Events[m_Next];
    auto target = Target(due.event, due.action);
    // Breaks instead of skipping, so nothing later overtakes the held-back change. With down at
    // 1.00 and up at 1.05 both due in a frame at 1.1, the down is fed, the up finds its target
    // taken, and m_Next stays on it for the next call.
    if (std::get<0>(target) != 3 && !changed.insert(target).second) break;  // next frame
    if (due.action.empty())
      Vexo::Input::Feed(due.event);
    else
      DesktopControls::ApplyAction(due.action, due.value);
    ++m_Next;
  }
}

}  // namespace Player
