// A body run in a child process, for the store's tests that must end a process mid-write or hold a
// lock in another one.
#pragma once
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

namespace prefs_test {

// Runs body in a child process and answers its exit code; a check that fails there exits with its
// own code, so the parent can say which one it was.
inline int RunInChild(const std::function<int()>& body) {
    const pid_t pid = fork();
    if (pid < 0) return -1;
    if (pid == 0) _exit(body());
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace prefs_test
