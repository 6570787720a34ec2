/*
 * Works out where the save file goes and creates the folders above it. DefaultSavePath reads the
 * environment and hands it to SavePathFor, which only builds the path and leaves the disk alone.
 */
#include "engine/prefs/SavePath.hpp"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace engine {
namespace fs = std::filesystem;

std::string SavePathFor(const char* xdgDataHome, const char* home) {
    if (xdgDataHome && *xdgDataHome && fs::path(xdgDataHome).is_absolute())
        return (fs::path(xdgDataHome) / "sandsweep" / "save.sqlite").string();
    if (home && *home) return (fs::path(home) / ".local" / "share" / "sandsweep" / "save.sqlite").string();
    return (fs::path("sandsweep") / "save.sqlite").string();
}

std::string DefaultSavePath() { return SavePathFor(std::getenv("XDG_DATA_HOME"), std::getenv("HOME")); }

bool CreateParentFolders(const std::string& path, std::string* error) {
    const fs::path folder = fs::path(path).parent_path();
    // A bare name such as save.sqlite has no parent, so nothing needs creating.
    if (folder.empty()) return true;
    std::error_code ec;
    fs::create_directories(folder, ec);
    // create_directories also answers false for a folder that already exists, so the error code
    // decides.
    if (!ec) return true;
    if (error) *error = "Could not create folder '" + folder.string() + "' for '" + path + "': " + ec.message();
    return false;
}

}  // namespace engine
