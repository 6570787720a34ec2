// The files the tools read and write: input read with a clear error and a size limit, output written
// whole or not at all, and only over a plain file.
#pragma once
#include <cstddef>
#include <string>

namespace app {

// A script or a record is a few hundred kilobytes at most; anything past this is not one.
constexpr std::size_t kMaxInputBytes = 4u << 20;

// The file's text, read line by line; false with "<path>: cannot be read", "<path>: is not a file"
// (a folder, a device, a pipe), "<path>: is larger than 4 MB", or "<path>: <notText>" when it holds
// a NUL byte (a binary file handed in by mistake).
bool ReadTextFile(const std::string& path, const std::string& notText, std::string& text, std::string& error);

// Whether the run may write the <what> at path once it ends: its folder is there and writable, and
// the path is either free or a plain file that may be written (never a device, a link, a folder or
// a read-only file). False with one line saying what is wrong.
bool CanWriteOutput(const std::string& path, const std::string& what, std::string& error);

// Writes the bytes to a fresh file beside path, syncs them and moves the file into place, so a failed
// write leaves the old file as it was; checks the path as CanWriteOutput does. False with
// "cannot write the <what> <path>: why".
bool WriteOutputFile(const std::string& path, const std::string& bytes, const std::string& what, std::string& error);
bool WriteTextFile(const std::string& path, const std::string& text, const std::string& what, std::string& error);

}  // namespace app
