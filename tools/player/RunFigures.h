#pragma once
// Figures the summary and the window's debug panel both show, made in one place so the two agree:
// the frame times' spread, the session's state and the glasses library's live handles.
#include <nlohmann/json.hpp>
#include <string>

#include "FrameStats.h"

namespace Player {

// "frames", "frame_ms", "sdk_main_thread_us" and "engine_update_us" as the summary has them.
nlohmann::ordered_json FrameFiguresJson(const FrameStats::Figures& figures);
// The SDK session's state, by name.
std::string SessionStateName();
// Live handles of the glasses library by kind, and "total".
nlohmann::ordered_json LiveHandleCounts();

}  // namespace Player
