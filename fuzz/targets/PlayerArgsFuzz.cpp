// The player's command line: the input is its arguments, separated by NUL bytes. Parsing either
// refuses with a message or yields options within their ranges.
#include <cmath>
#include <string>
#include <vector>

#include "PlayerOptions.h"
#include "targets/FuzzTargets.h"

namespace LMFuzz {

int PlayerArgs(const uint8_t* data, size_t size) {
  std::vector<std::string> args;
  std::string current;
  // Each NUL ends an argument, even an empty one: the bytes a, NUL, NUL, b give "a", "" and "b".
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == 0) {
      args.push_back(current);
      current.clear();
    } else {
      current.push_back(char(data[i]));
    }
  }
  // The last argument needs no closing NUL, and a closing NUL adds no empty argument after it.
  if (!current.empty()) args.push_back(current);

  std::string error;
  const auto options = Player::ParsePlayerOptions(args, error);
  if (!options) {
    LMFUZZ_CHECK(!error.empty(), "a refused command line says why");
    return 0;
  }
  LMFUZZ_CHECK(!options->frames || *options->frames > 0, "a frame count is positive");
  // An unset option passes. Infinity is above zero, so finiteness needs its own test.
  LMFUZZ_CHECK(!options->seconds || (std::isfinite(*options->seconds) && *options->seconds > 0),
               "a run time is positive");
  LMFUZZ_CHECK(!options->fixedDt || (std::isfinite(*options->fixedDt) && *options->fixedDt > 0),
               "a fixed step is positive");
  // Unlike the options above, this one has a value in every accepted result, and zero is allowed.
  LMFUZZ_CHECK(std::isfinite(options->confirmAfter) && options->confirmAfter >= 0,
               "the confirmation delay is not negative");
  LMFUZZ_CHECK(!(options->frames && options->seconds), "frames and seconds are not both set");
  LMFUZZ_CHECK(!options->summaryPath.empty() && !options->displayPng.empty(), "output paths are set");
  return 0;
}

}  // namespace LMFuzz
