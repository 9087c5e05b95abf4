#pragma once
// The names of keys in input scripts and session files ("Space", "A", "F12", "LeftArrow"), one
// table for both readers and the recorder. Any thread.
#include <optional>
#include <string>

#include "vexo/KeyCode.h"

namespace Player {

const char* KeyName(Vexo::KeyCode key);  // null for a key without a name here
std::optional<Vexo::KeyCode> KeyFromName(const std::string& name);

}  // namespace Player
