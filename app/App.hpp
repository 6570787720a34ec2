// Runs the game on the chosen host with the chosen save.
#pragma once
#include <cstdio>

#include "app/Cli.hpp"

namespace app {

// Answers the process exit status.
int Run(const Options& options, std::FILE* out = stdout);

}  // namespace app
