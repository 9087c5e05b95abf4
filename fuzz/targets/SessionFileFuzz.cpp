// The recorded session reader: a refused file names its line (or says it is empty); an accepted one
// keeps every entry inside its frames and window, and writes out as a file that reads back the same.
#include <string>

#include "SessionFile.h"
#include "targets/FuzzTargets.h"

namespace LMFuzz {

int SessionFile(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::string error;
  const auto session = Player::ParseSession(text, error);
  if (!session) {
    LMFUZZ_CHECK(error.rfind("line ", 0) == 0 || error.rfind("empty", 0) == 0, "a refusal names its line");
    return 0;
  }
  LMFUZZ_CHECK(session->frames >= 1 && session->frames <= Player::Session::kMaxFrames, "frames within range");
  for (const auto& [frame, f] : session->byFrame) {
    LMFUZZ_CHECK(frame >= 0 && frame < session->frames, "entries inside the frames");
    for (const auto& in : f.inputs)
      if (in.type == Player::WindowInput::Type::MouseMove)
        LMFUZZ_CHECK(in.x >= 0 && in.x < session->width && in.y >= 0 && in.y < session->height,
                     "the pointer inside the window");
    for (const auto& name : f.snapshots)
      LMFUZZ_CHECK(name.find('/') == std::string::npos && name[0] != '.', "snapshot names stay beside the file");
  }
  const std::string written = Player::FormatSession(*session);
  const auto back = Player::ParseSession(written, error);
  LMFUZZ_CHECK(back.has_value(), "what is written reads back");
  LMFUZZ_CHECK(Player::FormatSession(*back) == written, "and writes out the same");
  return 0;
}

}  // namespace LMFuzz
