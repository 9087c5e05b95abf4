/*
 * Translates between key names and key codes through a single table, searched by name in one
 * direction and by code in the other.
 */
#include "KeyNames.h"

#include <fmt/format.h>

#include <map>

namespace Player {
namespace {

using Vexo::KeyCode;

// Built on the first call, which C++ makes safe between threads, and only read afterwards.
const std::map<std::string, KeyCode>& AllKeyNames() {
  static const std::map<std::string, KeyCode> names = [] {
    std::map<std::string, KeyCode> m = {
        {"Space", KeyCode::Space},
        {"Return", KeyCode::Return},
        {"Escape", KeyCode::Escape},
        {"Tab", KeyCode::Tab},
        {"Backspace", KeyCode::Backspace},
        {"Delete", KeyCode::Delete},
        {"UpArrow", KeyCode::UpArrow},
        {"DownArrow", KeyCode::DownArrow},
        {"LeftArrow", KeyCode::LeftArrow},
        {"RightArrow", KeyCode::RightArrow},
        {"LeftShift", KeyCode::LeftShift},
        {"RightShift", KeyCode::RightShift},
        {"LeftControl", KeyCode::LeftControl},
        {"RightControl", KeyCode::RightControl},
        {"LeftAlt", KeyCode::LeftAlt},
        {"RightAlt", KeyCode::RightAlt},
    };
    // The three loops rely on consecutive codes within each run: i = 2 gives "C" and A + 2, and i
    // = 11 in the last gives "F12".
    for (int i = 0; i < 26; ++i) m[std::string(1, char('A' + i))] = KeyCode(int(KeyCode::A) + i);
    for (int i = 0; i < 10; ++i) m[std::string(1, char('0' + i))] = KeyCode(int(KeyCode::Alpha0) + i);
    for (int i = 0; i < 12; ++i) m[fmt::format("F{}", i + 1)] = KeyCode(int(KeyCode::F1) + i);
    return m;
  }();
  return names;
}

}  // namespace

// The pointer is into the static table, so callers need not copy it.
const char* KeyName(KeyCode key) {
  for (const auto& [name, code] : AllKeyNames())
    if (code == key) return name.c_str();
  return nullptr;
}

// The match is exact, case included: "space" finds nothing.
std::optional<KeyCode> KeyFromName(const std::string& name) {
  auto it = AllKeyNames().find(name);
  if (it == AllKeyNames().end()) return std::nullopt;
  return it->second;
}

}  // namespace Player
