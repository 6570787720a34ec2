// Runs the game in a desktop window: the SDL host, the ES 3.0 renderer, sound, pacing, the demo walk
// and screenshots.
#pragma once
#include <cstdio>

#include "app/Cli.hpp"

namespace app {

// Whether a window can be opened here (a display can be reached).
bool WindowAvailable();
class RunDrivers;

// Answers the process exit status; the preference store is already installed. The drivers (a script,
// a replay, the bot, the record and the dump) work as on the headless host; the bot stands in for
// the demo walk.
int RunWindow(const Options& options, RunDrivers& drivers, std::FILE* out);

}  // namespace app
