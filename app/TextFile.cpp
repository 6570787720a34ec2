#include "app/TextFile.hpp"

#include <cstdio>
#include <fstream>
#include <sstream>

namespace app {

bool ReadTextFile(const std::string& path, const std::string& notText, std::string& text, std::string& error) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = path + ": cannot be read";
        return false;
    }
    std::ostringstream read;
    read << file.rdbuf();
    if (file.bad()) {
        error = path + ": cannot be read";
        return false;
    }
    text = read.str();
    if (text.find('\0') != std::string::npos) {
        error = path + ": " + notText;
        return false;
    }
    return true;
}

bool WriteTextFile(const std::string& path, const std::string& text, const std::string& what, std::string& error) {
    const std::string temporary = path + ".part";
    bool written = false;
    {
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        file << text;
        file.flush();
        written = static_cast<bool>(file);
    }
    if (!written || std::rename(temporary.c_str(), path.c_str()) != 0) {
        error = "cannot write the " + what + " " + path;
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

}  // namespace app
