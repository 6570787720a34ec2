// Whole text files for the tools: read with a clear error, written whole or not at all.
#pragma once
#include <string>

namespace app {

// The file's text; false with "<path>: cannot be read", or "<path>: <notText>" when it holds a NUL
// byte (a binary file handed in by mistake).
bool ReadTextFile(const std::string& path, const std::string& notText, std::string& text, std::string& error);

// Writes the text beside the file first and moves it into place, so a failed write leaves the old file
// as it was; false with "cannot write the <what> <path>".
bool WriteTextFile(const std::string& path, const std::string& text, const std::string& what, std::string& error);

}  // namespace app
