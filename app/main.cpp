/*
 * Turns the command line into an exit status: a parse error prints its message and the usage to
 * stderr and gives 2, help prints to stdout and gives 0, and otherwise the reset or the run gives
 * the status.
 */
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/App.hpp"
#include "app/Cli.hpp"
#include "app/ResetProgress.hpp"
#include "engine/prefs/SavePath.hpp"

int main(int argc, char** argv) {
    // Leaves out argv[0], the program's own name.
    std::vector<std::string> args(argv + 1, argv + argc);
    app::ParseResult parsed = app::ParseCommandLine(args);
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "sandsweep: %s\n%s", parsed.error.c_str(), app::Usage().c_str());
        return 2;
    }
    if (parsed.options.help) {
        std::fputs(app::Usage().c_str(), stdout);
        return 0;
    }
    const app::Options& options = parsed.options;
    if (options.resetProgress) {
        app::ResetAsk ask;
        ask.inIsTerminal = isatty(0) == 1;
        ask.yes = options.yes;
        return app::ResetProgress(options.savePath.empty() ? engine::DefaultSavePath() : options.savePath, ask, stdout,
                                  stderr);
    }
    return app::Run(options);
}
