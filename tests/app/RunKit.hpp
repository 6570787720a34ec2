// Runs the sandsweep executable from a test: to the end with its output, or in the background with
// its process id, to read its progress line by line and signal it.
#pragma once
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <memory>
#include <string>

namespace runkit {

struct Result {
    int status = -1;
    std::string output;  // standard output and standard error together
};

inline std::string Quote(const std::string& s) { return "'" + s + "'"; }

inline std::string SourceFile(const std::string& relative) {
    return std::string(SANDSWEEP_SOURCE_DIR) + "/" + relative;
}

// The game with `args`, after the shell words in `environment` (e.g. "env -u DISPLAY XDG_DATA_HOME=...").
inline Result RunGame(const std::string& args, const std::string& environment = "") {
    Result r;
    const std::string command = environment + (environment.empty() ? "" : " ") + SANDSWEEP_BINARY + " " + args + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return r;
    std::array<char, 4096> buffer{};
    std::size_t n = 0;
    while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) r.output.append(buffer.data(), n);
    const int status = pclose(pipe);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

inline nlohmann::json ReadJson(const std::string& path) {
    std::ifstream file(path);
    if (!file) return nlohmann::json();
    return nlohmann::json::parse(file, nullptr, false);
}

// One run of the game in the background; its output is read through a pipe.
class Child {
public:
    pid_t pid = -1;
    std::string output;

    // `shell` runs before the game in the same shell (a trap, a limit).
    explicit Child(const std::string& args, const std::string& shell = "") {
        int fds[2];
        if (pipe(fds) != 0) return;
        pid = fork();
        if (pid == 0) {
            dup2(fds[1], 1);
            dup2(fds[1], 2);
            close(fds[0]);
            close(fds[1]);
            const std::string command = shell + "exec " + std::string(SANDSWEEP_BINARY) + " " + args;
            execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        fd_ = fds[0];
    }
    ~Child() {
        // A test that failed half-way still leaves no process of its own behind.
        if (pid > 0 && !reaped_) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        if (fd_ >= 0) close(fd_);
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    // Reads until the output holds the text; answers false when the run ended or the time ran out first.
    bool WaitForLine(const std::string& text, int seconds = 600) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (output.find(text) == std::string::npos) {
            if (std::chrono::steady_clock::now() > deadline || !ReadSome(500))
                return output.find(text) != std::string::npos;
        }
        return true;
    }
    // Answers the exit status, or 128 + the signal that ended it.
    int Wait() {
        while (ReadSome(500)) {}
        int status = 0;
        waitpid(pid, &status, 0);
        reaped_ = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }

private:
    // False once the pipe is closed.
    bool ReadSome(int milliseconds) {
        if (fd_ < 0) return false;
        pollfd p{fd_, POLLIN, 0};
        if (poll(&p, 1, milliseconds) <= 0) return true;
        char buffer[4096];
        const ssize_t n = read(fd_, buffer, sizeof buffer);
        if (n <= 0) {
            close(fd_);
            fd_ = -1;
            return false;
        }
        output.append(buffer, static_cast<std::size_t>(n));
        return true;
    }
    int fd_ = -1;
    bool reaped_ = false;
};

}  // namespace runkit
