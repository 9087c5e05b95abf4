#pragma once
// What the SDK's capture objects say about their health, for the summary: read from any thread
// (a summary written on a kill), so only the objects' thread-safe counters are used.
#include <string>
#include <vector>

namespace Player {

// A camera that did not start, and camera images the library could not describe.
std::vector<std::string> CameraProblems();

}  // namespace Player
