// A setting the store has acknowledged must survive the game being killed at any moment.
#include "engine/prefs/sqlite/SqlitePrefStore.hpp"
#include "tests/testkit/TempFolder.hpp"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace {
using engine::SqlitePrefStore;

std::string Labelled(const char* label, int i) {
    // Appending rather than "label" + string keeps GCC 12's false -Wrestrict warning quiet at -O3.
    std::string text = label;
    text += std::to_string(i);
    return text;
}
std::string Key(int i) { return Labelled("k", i); }

// Mixes the kinds so every write path is exercised, and rewrites earlier keys so updates are too.
void Write(SqlitePrefStore& store, int i) {
    switch (i % 3) {
        case 0:
            store.SetInt(Key(i), i * 7 - 1000);
            break;
        case 1:
            store.SetFloat(Key(i), static_cast<float>(i) / 3.0f);
            break;
        default:
            store.SetString(Key(i), Labelled("value-", i));
            break;
    }
}

void ExpectWritten(const SqlitePrefStore& store, int i) {
    switch (i % 3) {
        case 0:
            EXPECT_EQ(store.GetInt(Key(i), INT32_MIN), i * 7 - 1000) << Key(i);
            break;
        case 1:
            EXPECT_EQ(store.GetFloat(Key(i), -1.0f), static_cast<float>(i) / 3.0f) << Key(i);
            break;
        default:
            EXPECT_EQ(store.GetString(Key(i)), Labelled("value-", i)) << Key(i);
            break;
    }
}

bool ReadFully(int fd, void* buffer, std::size_t size) {
    auto* bytes = static_cast<char*>(buffer);
    while (size > 0) {
        const ssize_t got = read(fd, bytes, size);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        bytes += got;
        size -= static_cast<std::size_t>(got);
    }
    return true;
}

// The child writes until it is killed, telling the parent each index once its setter has returned.
[[noreturn]] void WriteUntilKilled(const std::string& path, int ackFd) {
    auto store = SqlitePrefStore::Open(path);
    if (!store) _exit(2);
    for (int i = 0;; ++i) {
        Write(*store, i);
        if (write(ackFd, &i, sizeof i) != static_cast<ssize_t>(sizeof i)) _exit(3);
    }
}

std::string IntegrityOf(const std::string& path) {
    sqlite3* db = nullptr;
    std::string verdict = "cannot open";
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* check = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &check, nullptr) == SQLITE_OK &&
            sqlite3_step(check) == SQLITE_ROW)
            verdict = reinterpret_cast<const char*>(sqlite3_column_text(check, 0));
        sqlite3_finalize(check);
    }
    sqlite3_close(db);
    return verdict;
}

TEST(SqliteKillSafety, AcknowledgedWritesSurviveSigkill) {
    sandsweep_test::TempFolder folder;
    const std::string path = folder.File("save.sqlite");
    // Kill after different amounts of work, some past the log's automatic checkpoint (about a
    // thousand pages), so the kill lands in different phases of writing. Each round reopens the same
    // file, so later rounds start from what the killed ones left.
    const int acknowledgementsPerRound[] = {40, 300, 1200, 2600};
    for (const int wanted : acknowledgementsPerRound) {
        SCOPED_TRACE("round killed after " + std::to_string(wanted) + " acknowledgements");
        int pipeFds[2];
        ASSERT_EQ(pipe(pipeFds), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(pipeFds[0]);
            WriteUntilKilled(path, pipeFds[1]);
        }
        close(pipeFds[1]);
        int last = -1;
        for (int n = 0; n < wanted; ++n) {
            int index = -1;
            if (!ReadFully(pipeFds[0], &index, sizeof index)) break;
            EXPECT_EQ(index, last + 1);
            last = index;
        }
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        close(pipeFds[0]);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "child ended early, status " << status;
        ASSERT_EQ(last, wanted - 1);

        std::string notice = "unset";
        auto store = SqlitePrefStore::Open(path, &notice);
        ASSERT_NE(store, nullptr);
        EXPECT_EQ(notice, "");
        for (int i = 0; i <= last; ++i) ExpectWritten(*store, i);
        store.reset();
        EXPECT_EQ(IntegrityOf(path), "ok");
    }
}

}  // namespace
