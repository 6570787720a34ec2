/*
 * Reads whole text files under a size limit and replaces output files in one step. Reading builds
 * the text aside and hands it over only after the last check. Writing runs the same path check a
 * caller can make beforehand, fills a temporary file in the target's folder and renames it over
 * the target. Failures come back as false with one line in error.
 */
#include "app/TextFile.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace app {
namespace {

std::string FolderOf(const std::string& path) {
    // A bare name such as "out.json" has no parent, so the current folder stands in for it.
    const std::string folder = std::filesystem::path(path).parent_path().string();
    return folder.empty() ? "." : folder;
}

}  // namespace

bool ReadTextFile(const std::string& path, const std::string& notText, std::string& text, std::string& error) {
    // Looked at before it is opened: opening a pipe would wait for a writer, and a device never ends.
    struct stat info {};
    // stat follows links, so a link to a plain file can be read, unlike on the output side.
    if (::stat(path.c_str(), &info) != 0) {
        error = path + ": cannot be read";
        return false;
    }
    if (!S_ISREG(info.st_mode)) {
        error = path + ": is not a file";
        return false;
    }
    const std::string tooLarge = path + ": is larger than " + std::to_string(kMaxInputBytes >> 20) + " MB";
    // A file of exactly 4194304 bytes still passes.
    if (static_cast<std::uintmax_t>(info.st_size) > kMaxInputBytes) {
        error = tooLarge;
        return false;
    }
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = path + ": cannot be read";
        return false;
    }
    std::string read;
    // Line by line with the limit checked as it goes: the file may grow while it is read.
    for (std::string line; std::getline(file, line);) {
        // The 1 on the left counts a newline, and the 1 on the right makes up for a last line
        // without one: 4194304 bytes with no newline give 4194305, which isn't over the bound.
        if (read.size() + line.size() + 1 > kMaxInputBytes + 1) {
            error = tooLarge;
            return false;
        }
        read += line;
        // getline reaches the end of the file only on a last line without a newline, so "a\nb"
        // comes back without an added one.
        if (!file.eof()) read += '\n';
    }
    // The loop's normal end sets the fail bit too; only the bad bit tells of a read error.
    if (file.bad()) {
        error = path + ": cannot be read";
        return false;
    }
    if (read.find('\0') != std::string::npos) {
        error = path + ": " + notText;
        return false;
    }
    text = std::move(read);
    return true;
}

bool CanWriteOutput(const std::string& path, const std::string& what, std::string& error) {
    const std::string folder = FolderOf(path);
    struct stat info {};
    if (::stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        error = "cannot write the " + what + " " + path + ": the folder '" + folder + "' does not exist";
        return false;
    }
    // Creating and renaming a file changes the folder, which takes both write and search
    // permission.
    if (::access(folder.c_str(), W_OK | X_OK) != 0) {
        error = "cannot write the " + what + " " + path + ": the folder '" + folder + "' is not writable";
        return false;
    }
    // lstat looks at a link itself, so a link is refused below even if it leads to a plain file. A
    // failed call counts as a free path.
    if (::lstat(path.c_str(), &info) != 0) return true;
    if (!S_ISREG(info.st_mode)) {
        error = "will not write the " + what + " " + path + ": it is there and is not a plain file (" +
                (S_ISLNK(info.st_mode)   ? "a link"
                 : S_ISDIR(info.st_mode) ? "a folder"
                                         : "a device or a pipe") +
                ")";
        return false;
    }
    // For root, access grants writing whatever the mode, so a file with no write bit, such as
    // 0444, is caught by the second test.
    if (::access(path.c_str(), W_OK) != 0 || (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) {
        error = "will not write the " + what + " " + path + ": it is there and is read-only";
        return false;
    }
    return true;
}

bool WriteOutputFile(const std::string& path, const std::string& bytes, const std::string& what, std::string& error) {
    // Checked again: the run may have lasted long enough for the place to change.
    if (!CanWriteOutput(path, what, error)) return false;
    // A name of its own, made by the system: nothing already standing there is written through.
    std::string temporary = path + ".part-XXXXXX";
    // mkstemp puts the real name into the string, which the rename and the clean-up then use.
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0) {
        error = "cannot write the " + what + " " + path + ": " + std::strerror(errno);
        return false;
    }
    std::string why;
    std::size_t done = 0;
    // One write may take only part of the bytes, so the loop goes on from done. A result of 0
    // counts as a failure, or it could spin forever.
    while (done < bytes.size() && why.empty()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0)
            why = n < 0 ? std::strerror(errno) : "nothing was written";
        else
            done += static_cast<std::size_t>(n);
    }
    // mkstemp creates the file as 0600; this lets others read it. From here each step is skipped
    // once why is set, so the first cause is reported.
    if (why.empty() && ::fchmod(fd, 0644) != 0) why = std::strerror(errno);
    // Synced before the rename, so the final name isn't given to data still on its way to the
    // disk.
    if (why.empty() && ::fsync(fd) != 0) why = std::strerror(errno);
    // close stands first in the condition so that the descriptor is released after an earlier
    // failure too.
    if (::close(fd) != 0 && why.empty()) why = std::strerror(errno);
    if (why.empty() && std::rename(temporary.c_str(), path.c_str()) != 0) why = std::strerror(errno);
    if (!why.empty()) {
        ::unlink(temporary.c_str());
        error = "cannot write the " + what + " " + path + ": " + why;
        return false;
    }
    return true;
}

bool WriteTextFile(const std::string& path, const std::string& text, const std::string& what, std::string& error) {
    return WriteOutputFile(path, text, what, error);
}

}  // namespace app
