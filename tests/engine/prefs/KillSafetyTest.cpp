// A process killed in the middle of its writes leaves a sound store holding one of the values it wrote.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <random>

#include "engine/core/Log.h"
#include "engine/prefs/PreferenceStore.h"
#include "tests/support/TestPaths.h"

namespace {

constexpr int kWritesPerChild = 100000;

// Runs in the forked child: counts on from the stored value, telling the parent after the first write.
[[noreturn]] void WriteCounterUntilKilled(const std::filesystem::path& file, int readyFd) {
    std::optional<engine::PreferenceStore> store = engine::PreferenceStore::Open(file);
    if (!store) {
        _exit(2);
    }
    const int start = store->GetInt("counter", 0);
    for (int i = 1; i <= kWritesPerChild; ++i) {
        store->SetInt("counter", start + i);
        // Written after the counter, in its own transaction: it may lag by one, never lead.
        store->SetInt("mirror", start + i);
        if (i == 1) {
            const char ready = 1;
            if (write(readyFd, &ready, 1) != 1) {
                _exit(3);
            }
        }
    }
    _exit(0);
}

TEST(KillSafetyTest, KilledWriterLeavesASoundStore) {
    engine::LogCapture log;
    test::TempDir dir;
    const std::filesystem::path file = dir.path() / "progress.db";
    std::mt19937 random(std::random_device{}());
    std::uniform_int_distribution<int> delayUs(0, 20000);

    int expectedAtLeast = 1;
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(round);
        int pipeFds[2];
        ASSERT_EQ(pipe(pipeFds), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(pipeFds[0]);
            WriteCounterUntilKilled(file, pipeFds[1]);
        }
        close(pipeFds[1]);
        char ready = 0;
        const bool started = read(pipeFds[0], &ready, 1) == 1;
        close(pipeFds[0]);
        usleep(static_cast<useconds_t>(delayUs(random)));
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(started) << "the writer did not start, status " << status;
        // Either the kill landed or the writer finished its bounded loop first.
        ASSERT_TRUE((WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) ||
                    (WIFEXITED(status) && WEXITSTATUS(status) == 0))
            << status;

        std::optional<engine::PreferenceStore> store = engine::PreferenceStore::Open(file);
        ASSERT_TRUE(store.has_value());
        EXPECT_EQ(store->IntegrityCheck(), "ok");
        const int counter = store->GetInt("counter", -1);
        const int mirror = store->GetInt("mirror", -1);
        EXPECT_GE(counter, expectedAtLeast);
        EXPECT_LE(counter, expectedAtLeast - 1 + kWritesPerChild);
        EXPECT_TRUE(mirror == counter || mirror == counter - 1) << counter << " " << mirror;
        expectedAtLeast = counter + 1;
    }
    // Nothing was found damaged along the way.
    EXPECT_EQ(log.Count("not a usable store"), 0);
}

}  // namespace
