// Opening a save made of arbitrary bytes, and what must hold whatever the bytes are: either the
// store opens and its file checks whole, or the file is moved aside or refused with a message;
// nothing crashes. Shared by the coverage-guided fuzzer and the plain driver that replays probes.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace save_fuzz {

// Writes the bytes as a save in a folder of its own and opens it. Answers an empty string when
// every promise held, otherwise what broke.
std::string CheckOneSave(const std::uint8_t* data, std::size_t size);

struct Probe {
    std::string name;
    std::string bytes;
};

// The probes a hostile player would try: real saves cut at every page edge and one byte short of
// it, damaged key indexes, schemas that are not ours, and byte mutations of a real save.
std::vector<Probe> MakeProbes();

}  // namespace save_fuzz
