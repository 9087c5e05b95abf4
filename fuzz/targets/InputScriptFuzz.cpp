// The --input script reader: a refused script says why; an accepted one has as many events as it
// listed, or more (a tap is a press and a release).
#include <nlohmann/json.hpp>
#include <string>

#include "InputScript.h"
#include "targets/FuzzTargets.h"

namespace LMFuzz {

int InputScript(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::string error;
  const auto script = Player::InputScript::Parse(text, error);
  if (!script) {
    LMFUZZ_CHECK(!error.empty(), "a refused script says why");
    return 0;
  }
  const auto doc = nlohmann::json::parse(text, nullptr, false);
  LMFUZZ_CHECK(!doc.is_discarded(), "an accepted script is JSON");
  const auto& events = doc.is_object() ? doc["events"] : doc;
  LMFUZZ_CHECK(script->EventCount() >= events.size(), "every listed event is kept");
  LMFUZZ_CHECK(script->FedCount() == 0, "nothing is fed before the run");
  return 0;
}

}  // namespace LMFuzz
