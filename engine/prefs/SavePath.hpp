// Where the save file lives, and making sure its folder exists before anything is written there.
#pragma once
#include <string>

namespace engine {

// $XDG_DATA_HOME/sandsweep/save.sqlite when XDG_DATA_HOME is set, non-empty and absolute (the XDG base
// directory rules say to ignore a relative one), else $HOME/.local/share/sandsweep/save.sqlite.
std::string DefaultSavePath();

// The same rule over given values (null means unset). With no usable home either, answers a path
// in the working folder so the game can still save somewhere.
std::string SavePathFor(const char* xdgDataHome, const char* home);

// Creates every missing folder above path. On failure answers false and, when error is given, a
// one-line message naming the folder and the reason.
bool CreateParentFolders(const std::string& path, std::string* error);

}  // namespace engine
