// Damaged saves: every kind of damage is found at open, the damaged file is kept aside, the last good
// copy comes back, and the player is told once; a save that cannot be written plays on in memory.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/prefs/SaveBackup.h"
#include "tests/engine/prefs/FaultyVfs.h"
#include "tests/support/TestPaths.h"

namespace {

namespace fs = std::filesystem;
using engine::PreferenceStore;
using test::FilesWith;
using test::ReadBytes;
using test::WriteBytes;

constexpr size_t kPageSize = 4096;

void FlipBytes(const fs::path& file, size_t offset, size_t count) {
    std::string bytes = ReadBytes(file);
    ASSERT_LE(offset + count, bytes.size()) << file;
    for (size_t i = offset; i < offset + count; ++i) {
        bytes[i] = static_cast<char>(~static_cast<unsigned char>(bytes[i]));
    }
    WriteBytes(file, bytes);
}

std::optional<PreferenceStore> Open(const fs::path& file) {
    std::string error;
    std::optional<PreferenceStore> store = PreferenceStore::Open(file, &error);
    EXPECT_TRUE(store.has_value()) << error;
    return store;
}

// A save as the game leaves it after a few launches: the copy holds launch 2's progress (level 12),
// the file itself launch 3's (level 13).
struct Save {
    explicit Save(const fs::path& folder) : file(folder / "progress.db") {
        Open(file)->SetInt("IsFirst", 1);
        {
            std::optional<PreferenceStore> store = Open(file);
            store->SetInt("Level", 12);
            store->SetInt("Money", 340);
            store->SetInt("CardNum", 2);
            store->SetInt("RoleFlag1", 1);
            store->SetString("LevelData", "3|0|7|27|9|2|27|10");
        }
        Open(file)->SetInt("Level", 13);  // opening took the copy at level 12
    }
    fs::path file;
};

enum class Outcome {
    Restored,      // found damaged: moved aside, the copy (level 12) put back
    Intact,        // no damage to find: the file's own progress (level 13)
    IntactOrCopy,  // a change SQLite may or may not notice: level 13 untouched, or the copy restored
};

struct DamageCase {
    const char* name;
    void (*damage)(const Save& save);
    Outcome outcome;
};

void Truncate(const fs::path& file, size_t size) {
    WriteBytes(file, ReadBytes(file).substr(0, size));
}

// Replaces the first `from` in the file's bytes (the schema's SQL text is stored verbatim on page 1)
// with `to`, of the same length.
void ReplaceText(const fs::path& file, std::string_view from, std::string_view to) {
    std::string bytes = ReadBytes(file);
    const size_t at = bytes.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    bytes.replace(at, from.size(), to);
    WriteBytes(file, bytes);
}

const DamageCase kCases[] = {
    {"truncated to nothing", [](const Save& s) { Truncate(s.file, 0); }, Outcome::Restored},
    {"truncated inside the header", [](const Save& s) { Truncate(s.file, 50); }, Outcome::Restored},
    {"truncated to the first page", [](const Save& s) { Truncate(s.file, kPageSize); }, Outcome::Restored},
    {"truncated mid page", [](const Save& s) { Truncate(s.file, kPageSize + 1000); }, Outcome::Restored},
    {"header magic flipped", [](const Save& s) { FlipBytes(s.file, 0, 16); }, Outcome::Restored},
    {"header page size flipped", [](const Save& s) { FlipBytes(s.file, 16, 2); }, Outcome::Restored},
    {"header format versions flipped", [](const Save& s) { FlipBytes(s.file, 18, 2); }, Outcome::Restored},
    {"header schema version flipped", [](const Save& s) { FlipBytes(s.file, 60, 4); }, Outcome::Restored},
    {"header reserved bytes flipped", [](const Save& s) { FlipBytes(s.file, 72, 20); },
     Outcome::IntactOrCopy},
    {"schema page flipped", [](const Save& s) { FlipBytes(s.file, 100, 8); }, Outcome::Restored},
    {"table page header flipped", [](const Save& s) { FlipBytes(s.file, kPageSize, 8); }, Outcome::Restored},
    {"table page cell pointers flipped", [](const Save& s) { FlipBytes(s.file, kPageSize + 8, 6); },
     Outcome::Restored},
    {"not a database", [](const Save& s) { WriteBytes(s.file, "Level=13\nMoney=340\n"); }, Outcome::Restored},
    // SQLite reads the schema without complaint; its check fails with a plain error, not a code of
    // damage ("unknown function: typeXf()"), and so does every statement on the table.
    {"schema text: a function renamed", [](const Save& s) { ReplaceText(s.file, "typeof", "typeXf"); },
     Outcome::Restored},
    {"schema text: the table renamed",
     [](const Save& s) { ReplaceText(s.file, "TABLE prefs", "TABLE prefx"); }, Outcome::Restored},
    {"schema text: a column renamed",
     [](const Save& s) { ReplaceText(s.file, " kind INTEGER", " kinx INTEGER"); }, Outcome::Restored},
    {"file gone, copy there", [](const Save& s) { fs::remove(s.file); }, Outcome::Restored},
    {"file gone, stray log there",
     [](const Save& s) {
         fs::remove(s.file);
         WriteBytes(s.file.string() + "-wal", std::string(4096, '\x33'));
     },
     Outcome::Restored},
    {"stray log of garbage",
     [](const Save& s) { WriteBytes(s.file.string() + "-wal", std::string(8192, 'w')); }, Outcome::Intact},
    {"stray index of garbage",
     [](const Save& s) { WriteBytes(s.file.string() + "-shm", std::string(32768, '\x7f')); },
     Outcome::Intact},
    {"stray empty log and index",
     [](const Save& s) {
         WriteBytes(s.file.string() + "-wal", "");
         WriteBytes(s.file.string() + "-shm", "");
     },
     Outcome::Intact},
    {"log lost after a kill",
     [](const Save& s) {
         // The file as a kill leaves it, its last writes only in the log; then the log is lost.
         const std::string beforeWrite = ReadBytes(s.file);
         {
             std::optional<PreferenceStore> store = Open(s.file);
             store->SetInt("Level", 14);
             WriteBytes(s.file.string() + ".killed", ReadBytes(s.file));
         }
         fs::rename(s.file.string() + ".killed", s.file);
         fs::remove(s.file.string() + "-wal");
         fs::remove(s.file.string() + "-shm");
     },
     Outcome::Intact},  // the file as it was before the lost writes
};

TEST(DamagedSaveTest, DamageIsFoundKeptAsideAndTheLastGoodCopyRestored) {
    for (const DamageCase& c : kCases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        Save save(dir.path());
        ASSERT_TRUE(fs::exists(engine::SaveBackup::PathFor(save.file)));
        c.damage(save);
        const bool hadFile = fs::exists(save.file);
        const std::string damagedBytes = hadFile ? ReadBytes(save.file) : std::string();

        engine::LogCapture log;
        std::optional<PreferenceStore> store = Open(save.file);
        ASSERT_TRUE(store.has_value());
        EXPECT_EQ(store->IntegrityCheck(), "ok");
        EXPECT_FALSE(store->resetAfterDamage());
        EXPECT_FALSE(store->readOnly());
        const int level = store->GetInt("Level", 1);
        bool restored = store->restoredFromBackup();
        switch (c.outcome) {
            case Outcome::Restored:
                EXPECT_TRUE(restored);
                break;
            case Outcome::Intact:
                EXPECT_FALSE(restored);
                EXPECT_TRUE(log.Lines().empty()) << log.Lines().front().text;
                break;
            case Outcome::IntactOrCopy:
                break;
        }
        EXPECT_EQ(level, restored ? 12 : 13);
        EXPECT_EQ(store->GetInt("Money", 0), 340);
        EXPECT_EQ(store->GetString("LevelData", ""), "3|0|7|27|9|2|27|10");
        if (restored) {
            // One warning names the file and the copy; the damaged bytes are kept, never deleted.
            EXPECT_EQ(log.Count("restored the last good copy"), 1);
            if (hadFile) {
                ASSERT_FALSE(store->damagedCopy().empty());
                EXPECT_TRUE(ReadBytes(store->damagedCopy()) == damagedBytes);
            }
        }

        // Play goes on and lands in the file; the next launch is quiet.
        store->SetInt("Level", 20);
        store.reset();
        engine::LogCapture quiet;
        std::optional<PreferenceStore> again = Open(save.file);
        EXPECT_EQ(again->GetInt("Level", 1), 20);
        EXPECT_FALSE(again->restoredFromBackup());
        EXPECT_FALSE(again->resetAfterDamage());
        EXPECT_TRUE(quiet.Lines().empty());
    }
}

// The same damage on a full or failing disk: the copy cannot be put in place, so it is played from
// memory; a save with nothing to repair plays from memory too. Never a refused start.
TEST(DamagedSaveTest, OnAFullOrFailingDiskEveryDamagePlaysFromMemory) {
    test::FaultyVfs vfs;
    for (const test::FaultyVfs::Mode mode : {test::FaultyVfs::Mode::Full, test::FaultyVfs::Mode::Failing}) {
        for (const DamageCase& c : kCases) {
            SCOPED_TRACE(
                fmt::format("{} ({})", c.name, mode == test::FaultyVfs::Mode::Full ? "full" : "failing"));
            test::TempDir dir;
            Save save(dir.path());
            c.damage(save);
            test::FaultyVfs::Set(mode);
            std::string error;
            std::optional<PreferenceStore> store = PreferenceStore::Open(save.file, &error);
            ASSERT_TRUE(store.has_value()) << error;
            EXPECT_TRUE(store->readOnly());
            EXPECT_FALSE(store->resetAfterDamage());
            const int level = store->GetInt("Level", 1);
            if (c.outcome == Outcome::Restored) {
                EXPECT_TRUE(store->restoredFromBackup());
            }
            EXPECT_EQ(level, store->restoredFromBackup() ? 12 : 13);
            EXPECT_EQ(store->GetInt("Money", 0), 340);
            store->SetInt("Level", 30);  // plays on, in memory
            EXPECT_EQ(store->GetInt("Level", 1), 30);
            store.reset();
            test::FaultyVfs::Set(test::FaultyVfs::Mode::Off);
            // Once the disk takes writes again the next launch repairs what there is to repair.
            std::optional<PreferenceStore> again = Open(save.file);
            ASSERT_TRUE(again.has_value());
            EXPECT_FALSE(again->readOnly());
            EXPECT_EQ(again->IntegrityCheck(), "ok");
            const int after = again->GetInt("Level", 1);
            EXPECT_TRUE(after == 12 || after == 13) << after;
        }
    }
}

TEST(DamagedSaveTest, WithoutAGoodCopyTheStoreStartsEmptyAndSaysSo) {
    struct NoCopyCase {
        const char* name;
        void (*spoilCopy)(const fs::path& copy);
    };
    const NoCopyCase cases[] = {
        {"no copy", [](const fs::path& copy) { fs::remove(copy); }},
        {"copy damaged too", [](const fs::path& copy) { FlipBytes(copy, 0, 16); }},
    };
    for (const NoCopyCase& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        Save save(dir.path());
        const fs::path copy = engine::SaveBackup::PathFor(save.file);
        c.spoilCopy(copy);
        const std::string copyBytes = fs::exists(copy) ? ReadBytes(copy) : std::string();
        FlipBytes(save.file, 0, 16);

        engine::LogCapture log;
        std::optional<PreferenceStore> store = Open(save.file);
        ASSERT_TRUE(store.has_value());
        EXPECT_TRUE(store->resetAfterDamage());
        EXPECT_FALSE(store->restoredFromBackup());
        EXPECT_EQ(store->GetInt("Level", 1), 1);
        EXPECT_EQ(log.Count("started a fresh one"), 1);
        EXPECT_EQ(FilesWith(dir.path(), "progress.db.damaged-").size(), 1u);
        if (!copyBytes.empty()) {
            // The useless copy is kept too, out of the way of the next good one.
            const std::vector<fs::path> keptCopy = FilesWith(dir.path(), "progress.db.bak.damaged-");
            ASSERT_EQ(keptCopy.size(), 1u);
            EXPECT_TRUE(ReadBytes(keptCopy[0]) == copyBytes);
        }
        // The fresh store is sound and gets its own copy.
        EXPECT_EQ(store->IntegrityCheck(), "ok");
        std::string reason;
        EXPECT_TRUE(engine::SaveBackup::IsSound(copy, &reason)) << reason;
    }
}

TEST(DamagedSaveTest, TheCopyIsTheSaveAsItWasAtTheLastGoodLaunch) {
    test::TempDir dir;
    Save save(dir.path());
    const fs::path copy = engine::SaveBackup::PathFor(save.file);
    // A copy cut short by a kill leaves its temporary file; the next launch replaces it.
    WriteBytes(copy.string() + ".tmp", "half a copy");
    {
        std::optional<PreferenceStore> store = Open(save.file);
        store->SetInt("Level", 15);
    }
    // A plain file: it needs no log beside it.
    EXPECT_TRUE(ReadBytes(copy).substr(18, 2) == std::string("\x01\x01", 2));
    EXPECT_FALSE(fs::exists(copy.string() + ".tmp"));
    fs::copy_file(copy, dir.path() / "copy.db");
    std::optional<PreferenceStore> fromCopy = Open(dir.path() / "copy.db");
    ASSERT_TRUE(fromCopy.has_value());
    EXPECT_EQ(fromCopy->GetInt("Level", 1), 13);
    EXPECT_EQ(fromCopy->GetInt("Money", 0), 340);
}

// Runs `body` where file permissions bind: in a child that has dropped root for "nobody".
void AsUnprivileged(const fs::path& folder, const std::function<int()>& body) {
    if (geteuid() != 0) {
        EXPECT_EQ(body(), 0);
        return;
    }
    constexpr uid_t kNobody = 65534;
    for (fs::path p = folder; p != p.parent_path(); p = p.parent_path()) {
        if (p == fs::temp_directory_path()) {
            break;
        }
        fs::permissions(p, fs::perms::others_read | fs::perms::others_exec, fs::perm_options::add);
    }
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (setgid(kNobody) != 0 || setuid(kNobody) != 0) {
            _exit(90);
        }
        _exit(body());
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0) << "failed check number " << WEXITSTATUS(status);
}

TEST(DamagedSaveTest, AReadOnlyFolderPlaysInMemoryAndLosesNothing) {
    test::TempDir dir;
    const fs::path folder = dir.path() / "data";
    fs::create_directories(folder);
    Save save(folder);
    const std::string before = ReadBytes(save.file);
    for (const auto& entry : fs::directory_iterator(folder)) {
        fs::permissions(entry.path(), fs::perms::all, fs::perm_options::add);  // "nobody" may read them
    }
    fs::permissions(folder, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                fs::perms::others_read | fs::perms::others_exec);
    for (const auto& entry : fs::directory_iterator(folder)) {
        fs::permissions(entry.path(), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    }
    // Checks are numbered so the child's exit status names the one that failed.
    AsUnprivileged(dir.path(), [&] {
        engine::LogCapture log;
        std::optional<PreferenceStore> store = PreferenceStore::Open(save.file);
        if (!store)
            return 1;
        if (!store->readOnly())
            return 2;
        if (store->GetInt("Level", 1) != 13 || store->GetInt("Money", 0) != 340)
            return 3;
        store->SetInt("Level", 14);  // this session's play is kept in memory
        if (store->GetInt("Level", 1) != 14)
            return 4;
        if (log.Count("cannot be written") != 1)
            return 5;
        store.reset();
        // A damaged file in a read-only folder: the copy, in memory, and nothing moved.
        std::optional<PreferenceStore> fresh = PreferenceStore::Open(folder / "other.db");
        if (!fresh || !fresh->readOnly() || fresh->GetInt("Level", 1) != 1)
            return 6;
        return 0;
    });
    EXPECT_EQ(ReadBytes(save.file), before);
    EXPECT_TRUE(FilesWith(folder, "damaged").empty());
    fs::permissions(folder, fs::perms::owner_all);
    for (const auto& entry : fs::directory_iterator(folder)) {
        fs::permissions(entry.path(), fs::perms::owner_read | fs::perms::owner_write);
    }
    EXPECT_EQ(Open(save.file)->GetInt("Level", 1), 13);
}

}  // namespace
