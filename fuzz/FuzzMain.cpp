// The coverage-guided fuzzer's entry: every input is opened as a save; a broken promise aborts, which
// the fuzzer reports with the input that did it.
#include <cstdio>
#include <cstdlib>

#include "engine/core/Log.hpp"
#include "fuzz/SaveCheck.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::Log::SetEcho(false);
    const std::string broke = save_fuzz::CheckOneSave(data, size);
    if (!broke.empty()) {
        std::fprintf(stderr, "broken promise: %s\n", broke.c_str());
        std::abort();
    }
    return 0;
}
