// Runs the game in a desktop window: the SDL host, the ES 3.0 renderer, sound, pacing, the demo walk
// and screenshots.
#pragma once
#include <cstdio>

#include "app/Cli.hpp"

namespace app {

// Whether a window can be opened here (a display can be reached).
bool WindowAvailable();
// Answers the process exit status; the preference store is already installed.
int RunWindow(const Options& options, std::FILE* out);

}  // namespace app
