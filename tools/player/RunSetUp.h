#pragma once
// A run's set-up from its options, before the first frame: the scene and log level checked, the
// simulated glasses configured (a refused configuration leaves nothing behind), the output
// folders made, the log opened, and the engine, the phone and the scenes set as the run asks.
// Main thread.
#include <string>

#include "PlayerOptions.h"
#include "PlayerOutputs.h"

namespace Player {

// Takes LM_SIM_CONFIG into the options unless --sim was given, and out of the environment: the
// player reads it itself, so a refused file is refused like --sim (and the library does not load
// it on its own first).
void TakeSimConfigFromEnvironment(PlayerOptions& options);

// 0 when set up; else the exit status, with `error` saying why.
int SetUpRun(const PlayerOptions& options, LogFile& log, std::string& error);

}  // namespace Player
