// A private X server for window tests: started by the test on a display of its own (Xvfb picks a
// free one and reports it), stopped by its process id when the test ends.
#pragma once
#include <fcntl.h>
#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace windowtest {

class XvfbServer {
public:
    // Whether Xvfb is installed; when it is not, tests skip, except in CI (SANDSWEEP_REQUIRE_XVFB=1).
    static bool Installed() { return std::system("command -v Xvfb >/dev/null 2>&1") == 0; }
    static bool Required() {
        const char* v = std::getenv("SANDSWEEP_REQUIRE_XVFB");
        return v && std::string(v) == "1";
    }

    XvfbServer() {
        int fds[2];
        if (pipe(fds) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            close(fds[0]);
            const int devnull = open("/dev/null", O_WRONLY);
            if (devnull >= 0) {
                dup2(devnull, 1);
                dup2(devnull, 2);
            }
            const std::string fd = std::to_string(fds[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
                   static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        if (pid_ < 0) {
            close(fds[0]);
            return;
        }
        // Xvfb writes its display number once it accepts clients.
        std::string number;
        char c = 0;
        while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        close(fds[0]);
        if (!number.empty()) {
            display_ = ":" + number;
            setenv("DISPLAY", display_.c_str(), 1);
        }
    }
    ~XvfbServer() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            int status = 0;
            waitpid(pid_, &status, 0);
        }
        unsetenv("DISPLAY");
    }
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;

    bool running() const { return !display_.empty(); }
    const std::string& display() const { return display_; }

private:
    pid_t pid_ = -1;
    std::string display_;
};

}  // namespace windowtest

// Starts a server for the test, or skips it (fails it in CI) when Xvfb is not installed.
#define START_XVFB_OR_SKIP(server)                                                                       \
    if (!windowtest::XvfbServer::Installed()) {                                                          \
        if (windowtest::XvfbServer::Required()) FAIL() << "Xvfb is required here but not installed";     \
        GTEST_SKIP() << "Xvfb is not installed (scripts/install-deps installs it): window test skipped"; \
    }                                                                                                    \
    windowtest::XvfbServer server;                                                                       \
    ASSERT_TRUE(server.running()) << "Xvfb did not start"
