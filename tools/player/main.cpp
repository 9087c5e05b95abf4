// lmsdk-player: runs a scene of the build list on the simulated glasses, headless, and reports
// what happened (log, last display frame, JSON summary).
#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "PlayerOptions.h"
#include "PlayerRun.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string error;
  auto options = Player::ParsePlayerOptions(args, error);
  if (!options) {
    std::cerr << "lmsdk-player: " << error << "\n" << Player::PlayerUsage();
    return 2;
  }
  if (options->help) {
    std::cout << Player::PlayerUsage();
    return 0;
  }
  return Player::PlayerRun(*options).Execute();
}
