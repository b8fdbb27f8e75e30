// The save on a full or failing disk, through a VFS shim that refuses writes on demand: what the disk
// refuses stays in memory, is retried at the next write and lands when space returns; a sound save
// that cannot be opened for writing plays in memory; a damaged one plays its copy; the log stays small.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "engine/core/Log.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/prefs/SaveBackup.h"
#include "tests/engine/prefs/FaultyVfs.h"
#include "tests/engine/prefs/OpenStore.h"
#include "tests/support/TestPaths.h"

namespace {

namespace fs = std::filesystem;
using engine::PreferenceStore;
using Problem = engine::PreferenceStore::WriteProblem;
using test::FaultyVfs;
using test::FilesWith;
using test::MustOpen;
using test::ReadBytes;
using test::WriteBytes;

// A save as a few launches leave it: Level 7, Money 300 in the file and in its copy.
fs::path MakeSave(const fs::path& folder) {
    const fs::path file = folder / "progress.db";
    {
        PreferenceStore store = MustOpen(file);
        store.SetInt("Level", 7);
        store.SetInt("Money", 300);
        store.SetString("LevelData", "3|0|7");
    }
    MustOpen(file);  // takes the copy
    return file;
}

// Level-sized bursts of writes, as the game makes them: enough to make the log grow.
void PlayLevels(PreferenceStore& store, int from, int count) {
    for (int level = from; level < from + count; ++level) {
        for (int i = 0; i < 8; ++i) {
            store.SetString("LevelData", std::string(400, static_cast<char>('0' + i % 10)));
            store.SetInt("LevelStart", level);
        }
        store.SetInt("Money", level * 10);
        store.SetInt("Level", level + 1);
    }
}

TEST(FullDiskTest, RefusedWritesStayInMemoryAndLandWhenSpaceReturns) {
    FaultyVfs vfs;
    test::TempDir dir;
    const fs::path file = MakeSave(dir.path());
    {
        engine::LogCapture log;
        PreferenceStore store = MustOpen(file);
        store.SetInt("Level", 8);
        FaultyVfs::Set(FaultyVfs::Mode::Full);
        PlayLevels(store, 8, 30);
        store.DeleteKey("LevelData");
        EXPECT_GT(FaultyVfs::refused(), 0);
        EXPECT_EQ(store.writeProblem(), Problem::DeviceFull);
        EXPECT_GT(store.unsavedWrites(), 0u);
        // The game reads what it set, and the dump shows it.
        EXPECT_EQ(store.GetInt("Level", 1), 38);
        EXPECT_EQ(store.GetInt("Money", 0), 370);
        EXPECT_FALSE(store.HasKey("LevelData"));
        bool listed = false;
        for (const auto& [key, value] : store.All()) {
            listed = listed || (key == "Level" && std::get<int64_t>(value) == 38);
            EXPECT_NE(key, "LevelData");
        }
        EXPECT_TRUE(listed);
        // Said once, not at every refused write.
        EXPECT_EQ(log.Count("values are kept in memory"), 1);

        // Space returns: the next save point writes everything.
        FaultyVfs::Set(FaultyVfs::Mode::Off);
        store.SetInt("Level", 39);
        EXPECT_EQ(store.unsavedWrites(), 0u);
        EXPECT_EQ(store.writeProblem(), Problem::None);
        EXPECT_EQ(log.Count("takes writes again"), 1);
    }
    PreferenceStore again = MustOpen(file);
    EXPECT_FALSE(again.restoredFromBackup());
    EXPECT_EQ(again.GetInt("Level", 1), 39);
    EXPECT_EQ(again.GetInt("Money", 0), 370);
    EXPECT_FALSE(again.HasKey("LevelData"));
    EXPECT_EQ(again.IntegrityCheck(), "ok");
}

TEST(FullDiskTest, AFailingDiskIsHandledAlikeAndFlushOrTheCloseRetries) {
    FaultyVfs vfs;
    test::TempDir dir;
    const fs::path file = MakeSave(dir.path());
    {
        PreferenceStore store = MustOpen(file);
        FaultyVfs::Set(FaultyVfs::Mode::Failing);
        store.SetInt("Level", 9);
        store.DeleteAll();
        store.SetInt("Money", 5);
        EXPECT_EQ(store.writeProblem(), Problem::Failing);
        EXPECT_FALSE(store.Flush());
        EXPECT_EQ(store.GetInt("Level", 1), 1);  // the clear holds in memory
        EXPECT_EQ(store.GetInt("Money", 0), 5);
        EXPECT_EQ(store.All().size(), 1u);
        FaultyVfs::Set(FaultyVfs::Mode::Off);
        // No further write: the close writes what is left.
    }
    PreferenceStore again = MustOpen(file);
    EXPECT_EQ(again.GetInt("Level", 1), 1);
    EXPECT_EQ(again.GetInt("Money", 0), 5);
    EXPECT_FALSE(again.HasKey("LevelData"));
}

TEST(FullDiskTest, WhatIsStillRefusedAtTheCloseIsLostWithOneErrorAndTheFileStaysSound) {
    FaultyVfs vfs;
    test::TempDir dir;
    const fs::path file = MakeSave(dir.path());
    {
        engine::LogCapture log;
        std::optional<PreferenceStore> store = MustOpen(file);
        FaultyVfs::Set(FaultyVfs::Mode::Full);
        PlayLevels(*store, 7, 10);
        store.reset();
        EXPECT_EQ(log.Count("unsaved values are lost"), 1);
    }
    FaultyVfs::Set(FaultyVfs::Mode::Off);
    engine::LogCapture quiet;
    PreferenceStore again = MustOpen(file);
    EXPECT_FALSE(again.restoredFromBackup());
    EXPECT_TRUE(quiet.Lines().empty());
    EXPECT_EQ(again.GetInt("Level", 1), 7);
    EXPECT_EQ(again.IntegrityCheck(), "ok");
}

TEST(FullDiskTest, ASoundSaveOnAFullDiskOpensAndPlaysInMemory) {
    FaultyVfs vfs;
    test::TempDir dir;
    const fs::path file = MakeSave(dir.path());
    const std::string before = ReadBytes(file);
    for (const FaultyVfs::Mode mode : {FaultyVfs::Mode::Full, FaultyVfs::Mode::Failing}) {
        SCOPED_TRACE(mode == FaultyVfs::Mode::Full ? "full" : "failing");
        FaultyVfs::Set(mode);
        engine::LogCapture log;
        std::string error;
        std::optional<PreferenceStore> store = PreferenceStore::Open(file, &error);
        ASSERT_TRUE(store.has_value()) << error;
        EXPECT_TRUE(store->readOnly());
        EXPECT_EQ(store->readOnlyCause(),
                  mode == FaultyVfs::Mode::Full ? Problem::DeviceFull : Problem::Failing);
        EXPECT_FALSE(store->restoredFromBackup());
        EXPECT_EQ(store->GetInt("Level", 1), 7);
        EXPECT_EQ(store->GetInt("Money", 0), 300);
        store->SetInt("Level", 8);
        EXPECT_EQ(store->GetInt("Level", 1), 8);
        EXPECT_EQ(log.Count("cannot be written"), 1);
        store.reset();
        FaultyVfs::Set(FaultyVfs::Mode::Off);
        // Nothing was taken for damage; the file is as it was.
        EXPECT_TRUE(FilesWith(dir.path(), "damaged").empty());
        EXPECT_EQ(ReadBytes(file), before);
        EXPECT_EQ(MustOpen(file).GetInt("Level", 1), 7);
    }
}

TEST(FullDiskTest, ADamagedSaveOnAFullDiskPlaysItsCopyInMemory) {
    FaultyVfs vfs;
    test::TempDir dir;
    const fs::path file = MakeSave(dir.path());
    {
        PreferenceStore store = MustOpen(file);
        store.SetInt("Level", 9);  // the copy keeps 7
    }
    std::string bytes = ReadBytes(file);
    for (size_t i = 0; i < 16; ++i) {
        bytes[i] = static_cast<char>(~static_cast<unsigned char>(bytes[i]));
    }
    WriteBytes(file, bytes);
    FaultyVfs::Set(FaultyVfs::Mode::Full);
    std::string error;
    std::optional<PreferenceStore> store = PreferenceStore::Open(file, &error);
    ASSERT_TRUE(store.has_value()) << error;
    EXPECT_TRUE(store->readOnly());
    EXPECT_TRUE(store->restoredFromBackup());
    EXPECT_EQ(store->GetInt("Level", 1), 7);
    // The damaged file is kept aside, byte for byte, as on a disk with room.
    ASSERT_FALSE(store->damagedCopy().empty());
    EXPECT_TRUE(ReadBytes(store->damagedCopy()) == bytes);
    store.reset();
    FaultyVfs::Set(FaultyVfs::Mode::Off);
    // Space back: the next launch puts the copy in place.
    PreferenceStore again = MustOpen(file);
    EXPECT_TRUE(again.restoredFromBackup());
    EXPECT_FALSE(again.readOnly());
    EXPECT_EQ(again.GetInt("Level", 1), 7);
}

TEST(FullDiskTest, NoSaveAndNoRoomGiveAnEmptyStoreInMemoryAndLeaveNoFile) {
    FaultyVfs vfs;
    test::TempDir dir;
    const fs::path file = dir.path() / "progress.db";
    FaultyVfs::Set(FaultyVfs::Mode::Full);
    std::string error;
    std::optional<PreferenceStore> store = PreferenceStore::Open(file, &error);
    ASSERT_TRUE(store.has_value()) << error;
    EXPECT_TRUE(store->readOnly());
    EXPECT_EQ(store->readOnlyCause(), Problem::DeviceFull);
    EXPECT_FALSE(store->resetAfterDamage());
    store->SetInt("Level", 2);
    EXPECT_EQ(store->GetInt("Level", 1), 2);
    store.reset();
    FaultyVfs::Set(FaultyVfs::Mode::Off);
    // The empty file the attempt made is gone: it would pass for a save cut down to nothing.
    EXPECT_FALSE(fs::exists(file));
    EXPECT_EQ(MustOpen(file).GetInt("Level", 1), 1);
}

// The log is folded back into the file every few dozen pages and kept at that size: 45 levels of the
// game's writes never make it larger than a few hundred KB (SQLite's default let it reach 4 MB).
TEST(FullDiskTest, TheWriteAheadLogStaysSmall) {
    test::TempDir dir;
    const fs::path file = dir.path() / "progress.db";
    PreferenceStore store = MustOpen(file);
    uintmax_t largest = 0;
    for (int level = 1; level <= 45; ++level) {
        PlayLevels(store, level, 1);
        std::error_code ec;
        largest = std::max<uintmax_t>(largest, fs::file_size(file.string() + "-wal", ec));
    }
    EXPECT_GT(largest, 0u);
    EXPECT_LE(largest, 300u * 1024u);
}

}  // namespace
