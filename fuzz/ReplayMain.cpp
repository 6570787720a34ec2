// Replays save probes through the open check: the ones made in code (--probes), files given on the
// command line and every file of a folder given there. With --write DIR it writes the made probes
// into DIR as a starting corpus for the fuzzer instead. Exits 1 when any promise broke.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/core/Log.hpp"
#include "fuzz/SaveCheck.hpp"

namespace fs = std::filesystem;

namespace {

int failures = 0;
int checked = 0;

void Check(const std::string& name, const std::string& bytes) {
    ++checked;
    const std::string broke = save_fuzz::CheckOneSave(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    if (broke.empty()) return;
    ++failures;
    std::fprintf(stderr, "%s: %s\n", name.c_str(), broke.c_str());
}

std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

int main(int argc, char** argv) {
    engine::Log::SetEcho(false);
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 2 && args[0] == "--write") {
        fs::create_directories(args[1]);
        for (const auto& probe : save_fuzz::MakeProbes()) {
            std::ofstream out(fs::path(args[1]) / probe.name, std::ios::binary | std::ios::trunc);
            out.write(probe.bytes.data(), static_cast<std::streamsize>(probe.bytes.size()));
        }
        return 0;
    }
    for (const std::string& arg : args) {
        if (arg == "--probes") {
            for (const auto& probe : save_fuzz::MakeProbes()) Check(probe.name, probe.bytes);
        } else if (fs::is_directory(arg)) {
            for (const auto& entry : fs::directory_iterator(arg))
                if (entry.is_regular_file()) Check(entry.path().string(), Read(entry.path()));
        } else {
            Check(arg, Read(arg));
        }
    }
    std::printf("save probes: %d checked, %d broke a promise\n", checked, failures);
    return failures == 0 && checked > 0 ? 0 : 1;
}
