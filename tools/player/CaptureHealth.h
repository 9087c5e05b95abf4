#pragma once
// What the SDK's capture objects say about their health, for the summary: read from any thread
// (a summary written on a kill), so only the objects' thread-safe counters are used.
#include <nlohmann/json.hpp>
#include <cstdint>
#include <string>
#include <vector>

namespace Player {

// Share of the camera's images the app may leave untaken before the summary names it.
inline constexpr uint64_t kMaxDroppedCameraPercent = 2;

// A camera that did not start, camera images the library could not describe, and more than
// kMaxDroppedCameraPercent of the camera's images dropped untaken.
std::vector<std::string> CameraProblems();

// The streams recorded in the run: losses, reconnects, frames dropped in the gaps, whether the
// last one was down at its end; null when nothing was streamed.
nlohmann::ordered_json StreamEntry();
// A stream lost and not back at the end.
std::vector<std::string> StreamProblems();

}  // namespace Player
