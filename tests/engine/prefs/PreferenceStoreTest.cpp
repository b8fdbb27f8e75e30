// PreferenceStore: values, kinds, persistence, hostile keys, damaged files and unusable folders.
#include "engine/prefs/PreferenceStore.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <fstream>
#include <limits>
#include <sstream>

#include "engine/core/Log.h"
#include "tests/engine/prefs/FileAlone.h"
#include "tests/engine/prefs/OpenStore.h"
#include "tests/support/TestPaths.h"

namespace {

namespace fs = std::filesystem;
using engine::PreferenceStore;
using test::FilesWith;
using test::MustOpen;
using test::ReadBytes;
using test::WriteBytes;

// Keys and texts that would change a query if they ever reached the SQL text.
const std::vector<std::string> kHostileTexts = {
    "",
    "plain",
    "it's \"quoted\"",
    "Level'; DROP TABLE prefs; --",
    "x' OR '1'='1",
    "%_*?[]",
    "line\nbreak\ttab",
    std::string("nul\0inside", 10),
    "\xc3\xbc\xe6\x97\xa5\xe6\x9c\xac",  // UTF-8 text
};

// The first store is destroyed at the end of the inner block, so the second one can only answer
// from the file. The `save` folder is not created here, so opening has to create it.
TEST(PreferenceStoreTest, ValuesSurviveCloseAndReopenVerbatim) {
    test::TempDir dir;
    const fs::path file = dir.path() / "save" / "progress.db";
    const std::vector<int> ints = {0, 1, -1, INT_MAX, INT_MIN};
    // All four compare exactly after a round trip: 35000000 is a multiple of 4, which is the float
    // spacing at that size. NaN has no place in the list, as it never equals itself.
    const std::vector<float> floats = {0.0f, -0.25f, 3.5e7f, std::numeric_limits<float>::infinity()};
    {
        PreferenceStore store = MustOpen(file);
        for (size_t i = 0; i < ints.size(); ++i) {
            store.SetInt("int" + std::to_string(i), ints[i]);
        }
        for (size_t i = 0; i < floats.size(); ++i) {
            store.SetFloat("float" + std::to_string(i), floats[i]);
        }
        for (size_t i = 0; i < kHostileTexts.size(); ++i) {
            // The hostile text is both a key and a value.
            store.SetString(kHostileTexts[i], kHostileTexts[i]);
        }
    }
    PreferenceStore store = MustOpen(file);
    EXPECT_EQ(store.IntegrityCheck(), "ok");
    for (size_t i = 0; i < ints.size(); ++i) {
        // 42 is not among the stored ints, so a lost value cannot pass as the default; the float
        // loop relies on the same.
        EXPECT_EQ(store.GetInt("int" + std::to_string(i), 42), ints[i]) << i;
    }
    for (size_t i = 0; i < floats.size(); ++i) {
        EXPECT_EQ(store.GetFloat("float" + std::to_string(i), 42.0f), floats[i]) << i;
    }
    // The text with a nul inside was built with its length, 10, so a store that treated keys or
    // values as C strings would cut it to "nul" and fail here. The empty string has to work as a
    // key as well.
    for (const std::string& text : kHostileTexts) {
        EXPECT_TRUE(store.HasKey(text)) << text;
        EXPECT_EQ(store.GetString(text, "default"), text);
    }
    // 5 ints, 4 floats and 9 texts make 18 entries: no key overwrote another, and no text used as
    // a key removed or added rows.
    EXPECT_EQ(store.All().size(), ints.size() + floats.size() + kHostileTexts.size());
}

// Each key is read as all three kinds, and a read counts as answered when it differs from its
// default. The text "12" is the sharpest case: it could be converted to the number 12, but GetInt
// has to give -5.
TEST(PreferenceStoreTest, ReadOfAnotherKindGivesTheDefault) {
    PreferenceStore store = PreferenceStore::OpenInMemory();
    store.SetInt("i", 7);
    store.SetFloat("f", 2.5f);
    store.SetString("s", "12");
    struct Case {
        const char* key;
        bool intRead, floatRead, textRead;
    };
    const Case cases[] = {
        {"i", true, false, false},
        {"f", false, true, false},
        {"s", false, false, true},
        {"missing", false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // The defaults differ from the stored 7, 2.5 and "12"; a default equal to a stored value
        // would make a good read look like a miss.
        EXPECT_EQ(store.GetInt(c.key, -5) != -5, c.intRead);
        EXPECT_EQ(store.GetFloat(c.key, -5.0f) != -5.0f, c.floatRead);
        EXPECT_EQ(store.GetString(c.key, "dflt") != "dflt", c.textRead);
    }
    // A write of another kind replaces the value and its kind.
    store.SetString("i", "now text");
    EXPECT_EQ(store.GetInt("i", -5), -5);
    EXPECT_EQ(store.GetString("i", ""), "now text");
}

TEST(PreferenceStoreTest, HasDeleteAndDeleteAll) {
    PreferenceStore store = PreferenceStore::OpenInMemory();
    EXPECT_FALSE(store.HasKey("Level"));
    store.SetInt("Level", 3);
    store.SetInt("Money", 10);
    EXPECT_TRUE(store.HasKey("Level"));
    store.DeleteKey("Level");
    store.DeleteKey("Level");  // deleting a missing key is no error
    EXPECT_FALSE(store.HasKey("Level"));
    EXPECT_EQ(store.GetInt("Level", 1), 1);
    EXPECT_EQ(store.GetInt("Money", 0), 10);
    // A key that looks like a wildcard or an SQL fragment only ever names itself.
    store.SetInt("%", 1);
    store.SetInt("x' OR '1'='1", 1);
    // If the key were used as a LIKE pattern, "%" would match every row; if the next key were
    // pasted into the query, its quote would end the text and make the condition true for every
    // row. Either would take Money along, which is checked below.
    store.DeleteKey("%");
    store.DeleteKey("x' OR '1'='1");
    EXPECT_TRUE(store.HasKey("Money"));
    store.DeleteAll();
    EXPECT_TRUE(store.All().empty());
    // Reads answered from memory follow the clear as the file does.
    EXPECT_FALSE(store.HasKey("Money"));
    EXPECT_EQ(store.GetInt("Money", 0), 0);
    // Clearing must leave the store usable: a key removed by DeleteAll can be written and read
    // again.
    store.SetInt("Money", 7);
    EXPECT_EQ(store.GetInt("Money", 0), 7);
}

TEST(PreferenceStoreTest, AllListsEveryKeySortedByKey) {
    PreferenceStore store = PreferenceStore::OpenInMemory();
    store.SetString("b", "text");
    store.SetInt("a", 1);
    store.SetFloat("C", 0.5f);
    store.SetInt("RoleFlag12", 1);
    store.SetInt("RoleFlag2", 1);
    const auto all = store.All();
    std::vector<std::string> keys;
    for (const auto& [key, value] : all) {
        keys.push_back(key);
    }
    // The order is by byte value, not alphabetical or numeric: "C" (0x43) comes before "R" (0x52)
    // and "a" (0x61), and "RoleFlag12" before "RoleFlag2" because '1' is less than '2'.
    EXPECT_EQ(keys, (std::vector<std::string>{"C", "RoleFlag12", "RoleFlag2", "a", "b"}));
    // Floats are listed as double and ints as int64_t, so the expected values must be built with
    // those types. 0.5 is exact in both float and double, so equality holds.
    EXPECT_EQ(all[0].second, PreferenceStore::Value{0.5});
    EXPECT_EQ(all[3].second, PreferenceStore::Value{int64_t{1}});
    EXPECT_EQ(all[4].second, PreferenceStore::Value{std::string("text")});
}

TEST(PreferenceStoreTest, NanIsRefusedAndThePreviousValueKept) {
    engine::LogCapture log;
    PreferenceStore store = PreferenceStore::OpenInMemory();
    store.SetFloat("speed", 1.5f);
    store.SetFloat("speed", std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(store.GetFloat("speed", 0.0f), 1.5f);
    // Only the refused write is logged, and its message names the key.
    EXPECT_EQ(log.Count("speed"), 1);
}

TEST(PreferenceStoreTest, MovedStoreKeepsWorkingAndTheSourceReadsDefaults) {
    test::TempDir dir;
    PreferenceStore first = MustOpen(dir.path() / "p.db");
    first.SetInt("Level", 4);
    PreferenceStore second = std::move(first);
    EXPECT_EQ(second.GetInt("Level", 1), 4);
    EXPECT_EQ(first.GetInt("Level", 1), 1);  // a moved-from store is inert
    // This write goes nowhere: the database now belongs to `second`, and `third` reads 4 further
    // down, not 9.
    first.SetInt("Level", 9);
    EXPECT_EQ(first.IntegrityCheck(), "no database is open");
    // `third` already holds a database of its own, so this tests move assignment over an open
    // store, not just move construction.
    PreferenceStore third = PreferenceStore::OpenInMemory();
    third = std::move(second);
    EXPECT_EQ(third.GetInt("Level", 1), 4);
    EXPECT_EQ(third.path(), dir.path() / "p.db");
}

// A database of many keys cut to its first half: pages the b-tree points at are gone.
std::string TruncatedDatabase(const fs::path& scratch) {
    {
        // The store must be closed before the bytes are read, since its latest writes may still be
        // in the log beside the file.
        PreferenceStore store = MustOpen(scratch);
        for (int i = 0; i < 400; ++i) {
            store.SetString("key" + std::to_string(i), std::string(120, static_cast<char>('a' + i % 26)));
        }
    }
    std::string bytes = ReadBytes(scratch);
    // 400 values of 120 bytes are 48000 bytes, well over 8 pages of 4096 (32768). Half of the file
    // therefore still holds the first page with an intact header, and the damage lies in the
    // missing pages behind it.
    EXPECT_GT(bytes.size(), 8u * 4096u);
    return bytes.substr(0, bytes.size() / 2);
}

// A sound SQLite file that is someone else's: another table, no schema version.
std::string ForeignDatabase(const fs::path& scratch) {
    // SQLite is used directly, because PreferenceStore would create its own table and version.
    // `user_version` is not set and so stays 0.
    sqlite3* db = nullptr;
    sqlite3_open(scratch.c_str(), &db);
    sqlite3_exec(db, "CREATE TABLE scores (name TEXT, points INTEGER); INSERT INTO scores VALUES ('a', 1);",
                 nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return ReadBytes(scratch);
}

// A store from a newer build (schema version 7) that this build cannot read.
std::string NewerDatabase(const fs::path& scratch) {
    sqlite3* db = nullptr;
    sqlite3_open(scratch.c_str(), &db);
    sqlite3_exec(db, "CREATE TABLE prefs2 (k TEXT); PRAGMA user_version = 7;", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return ReadBytes(scratch);
}

// The right schema version over a table of another shape.
std::string MisshapenDatabase(const fs::path& scratch) {
    sqlite3* db = nullptr;
    sqlite3_open(scratch.c_str(), &db);
    // Version 1 is what this build expects, so the version check alone would accept this file; the
    // columns have to be looked at too.
    sqlite3_exec(db, "CREATE TABLE prefs (k TEXT, v TEXT); PRAGMA user_version = 1;", nullptr, nullptr,
                 nullptr);
    sqlite3_close(db);
    return ReadBytes(scratch);
}

TEST(PreferenceStoreTest, DamagedFileIsMovedAsideAndAFreshStoreWorks) {
    struct Case {
        const char* name;
        std::string (*make)(const fs::path& scratch);
    };
    const Case cases[] = {
        {"garbage", [](const fs::path&) { return std::string("this is not a database at all\n", 30); }},
        {"garbage_header_sized", [](const fs::path&) { return std::string(4096, '\x5a'); }},
        {"truncated", TruncatedDatabase},
        {"foreign", ForeignDatabase},
        {"newer_schema", NewerDatabase},
        {"misshapen_table", MisshapenDatabase},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        const fs::path file = dir.path() / "progress.db";
        // The scratch file shares the folder, but its name does not contain "progress.db", so it
        // is not counted among the moved files below.
        const std::string damaged = c.make(dir.path() / "scratch.db");
        WriteBytes(file, damaged);
        WriteBytes(dir.path() / "progress.db-wal", "stale log");

        // Capture starts after the damaged bytes are made, so that only the messages from opening
        // the damaged file are counted.
        engine::LogCapture log;
        std::string error;
        std::optional<PreferenceStore> store = PreferenceStore::Open(file, &error);
        ASSERT_TRUE(store.has_value()) << error;
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_EQ(log.Lines()[0].level, engine::LogLevel::Warning);
        EXPECT_NE(log.Lines()[0].text.find(file.string()), std::string::npos) << log.Lines()[0].text;

        // The player's file is kept byte for byte, with its log beside it under the same new name.
        // (SQLite may have made a -shm index on the way; it moves along.)
        std::vector<fs::path> moved = FilesWith(dir.path(), "progress.db.damaged-");
        std::erase_if(moved, [](const fs::path& p) { return p.string().ends_with("-shm"); });
        ASSERT_EQ(moved.size(), 2u);
        // Either order of the two names is accepted.
        const fs::path mainMoved = moved[0].string().ends_with("-wal") ? moved[1] : moved[0];
        EXPECT_EQ(ReadBytes(mainMoved), damaged);
        EXPECT_EQ(ReadBytes(mainMoved.string() + "-wal"), "stale log");
        // The fresh store may have a log of its own under the old name, so only the stale content
        // is forbidden. The exists check comes first to avoid reading a file that is not there.
        EXPECT_FALSE(fs::exists(dir.path() / "progress.db-wal") &&
                     ReadBytes(dir.path() / "progress.db-wal") == "stale log");

        EXPECT_TRUE(store->All().empty());
        store->SetInt("Level", 5);
        EXPECT_EQ(store->GetInt("Level", 1), 5);
        EXPECT_EQ(store->IntegrityCheck(), "ok");
    }
}

TEST(PreferenceStoreTest, SoundStoresAndEmptyFilesOpenWithoutWarning) {
    test::TempDir dir;
    const fs::path empty = dir.path() / "empty.db";
    // A file of zero bytes with no copy beside it counts as a new store. With a copy beside it,
    // the same file is treated as damaged, as DamagedSaveTest shows.
    WriteBytes(empty, "");
    const fs::path fixture = dir.path() / "v1.db";
    // The store is opened on a copy, so the shared fixture stays as it is.
    fs::copy_file(test::FixturesDir() / "saves" / "progress-v1.db", fixture);

    engine::LogCapture log;
    PreferenceStore fresh = MustOpen(empty);
    EXPECT_TRUE(fresh.All().empty());
    // A store written by the first schema version must stay readable by every later build.
    PreferenceStore old = MustOpen(fixture);
    EXPECT_EQ(old.GetInt("Level", 1), 12);
    EXPECT_EQ(old.GetInt("Money", 0), 340);
    EXPECT_EQ(old.GetString("LevelData", ""), "3|0|7");
    EXPECT_EQ(old.GetFloat("Volume", 0.0f), 0.5f);
    EXPECT_EQ(old.GetInt("RoleFlag4", 0), 1);
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_TRUE(FilesWith(dir.path(), "damaged").empty());
}

TEST(PreferenceStoreTest, NoStoreWhereNothingCanBeWritten) {
    test::TempDir dir;
    WriteBytes(dir.path() / "plain-file", "x");
    fs::create_directories(dir.path() / "folder.db");
    struct Case {
        const char* name;
        fs::path file;
        const char* errorNames;
    };
    const Case cases[] = {
        {"folder is a file", dir.path() / "plain-file" / "progress.db", "plain-file"},
        {"store path is a folder", dir.path() / "folder.db", "folder.db"},
        {"no file name", dir.path() / "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        // These paths can never hold a store, so Open gives none at all, unlike a folder that
        // merely refuses writes, where play goes on in memory.
        EXPECT_FALSE(PreferenceStore::Open(c.file, &error).has_value());
        EXPECT_FALSE(error.empty());
        // For the case without a file name the expected text is empty, which is found in any
        // string; there only the check for a non-empty error counts.
        EXPECT_NE(error.find(c.errorNames), std::string::npos) << error;
    }
}

TEST(PreferenceStoreTest, FoldersThatRefuseNewFilesGiveAStoreInMemory) {
    // Not even root may create files in /proc: the game plays on, in memory, and says so.
    engine::LogCapture log;
    std::string error;
    std::optional<PreferenceStore> store = PreferenceStore::Open("/proc/self/progress.db", &error);
    ASSERT_TRUE(store.has_value()) << error;
    EXPECT_TRUE(store->readOnly());
    store->SetInt("Level", 3);
    EXPECT_EQ(store->GetInt("Level", 1), 3);
    EXPECT_EQ(log.Count("cannot be written"), 1);
}

TEST(PreferenceStoreTest, PermissionProblemsKeepTheFileAndPlayInMemory) {
    if (geteuid() == 0) {
        GTEST_SKIP() << "file permissions do not bind root (DamagedSaveTest covers this as another user)";
    }
    test::TempDir dir;
    // A sound store the process may not write is the environment's fault, not damage: keep it in place.
    const fs::path file = dir.path() / "readonly.db";
    // The temporary store is destroyed at the end of this statement, so the file is closed before
    // its bytes are taken.
    MustOpen(file).SetInt("Level", 3);
    const std::string before = ReadBytes(file);
    // This replaces all permissions with read for the owner. The folder stays writable, so the
    // file could still be renamed, and the checks below prove that it was not.
    fs::permissions(file, fs::perms::owner_read);
    std::string error;
    std::optional<PreferenceStore> store = PreferenceStore::Open(file, &error);
    ASSERT_TRUE(store.has_value()) << error;
    EXPECT_TRUE(store->readOnly());
    // The in-memory store starts from the file's content, not empty.
    EXPECT_EQ(store->GetInt("Level", 1), 3);
    store->SetInt("Level", 4);
    EXPECT_EQ(store->GetInt("Level", 1), 4);
    // Closing comes before the comparison, so that a write made on close would show up as well.
    store.reset();
    EXPECT_TRUE(FilesWith(dir.path(), "damaged").empty());
    EXPECT_EQ(ReadBytes(file), before);
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
    // Level is 3 again, not 4: the session's change lived only in memory.
    EXPECT_EQ(MustOpen(file).GetInt("Level", 1), 3);
}

}  // namespace

namespace {

// Committing folds the log into the file, so the file alone holds every value; a reader that keeps an
// old snapshot holds part of the log back (Commit says so), and the next commit after it finishes folds
// the rest in.
TEST(PreferenceStoreTest, CommitLeavesEveryValueInTheFileItself) {
    test::TempDir dir;
    const fs::path file = dir.path() / "progress.db";
    PreferenceStore store = MustOpen(file);
    store.SetInt("Money", 120);
    EXPECT_EQ(test::IntInFileAlone(file, "Money"), std::nullopt) << "in the log only, before the commit";
    EXPECT_TRUE(store.Commit());
    EXPECT_EQ(test::IntInFileAlone(file, "Money"), 120);

    sqlite3* reader = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &reader), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(reader, "BEGIN; SELECT count(*) FROM prefs;", nullptr, nullptr, nullptr),
              SQLITE_OK);
    store.SetInt("Money", 250);
    EXPECT_FALSE(store.Commit()) << "the reader's snapshot holds the new frames back";
    EXPECT_EQ(store.GetInt("Money", 0), 250);
    sqlite3_exec(reader, "COMMIT;", nullptr, nullptr, nullptr);
    sqlite3_close(reader);
    EXPECT_TRUE(store.Commit());
    EXPECT_EQ(test::IntInFileAlone(file, "Money"), 250);

    PreferenceStore memory = PreferenceStore::OpenInMemory();
    memory.SetInt("Money", 1);
    EXPECT_TRUE(memory.Commit()) << "nothing to fold, nothing lost";
}

}  // namespace
