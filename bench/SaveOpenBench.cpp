// Start-up cost of the save: opening a realistic save (integrity check, last-good copy) and each step.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/prefs/PreferenceStore.h"
#include "engine/prefs/SaveBackup.h"

namespace {

namespace fs = std::filesystem;

// A save as a player's looks after many levels: the progress keys, twenty roles, a stored layout.
class RealisticSave {
public:
    RealisticSave()
        : m_Dir(fs::temp_directory_path() / ("contour-saveopenbench-" + std::to_string(getpid()))) {
        fs::remove_all(m_Dir);
        m_File = m_Dir / "progress.db";
        auto store = engine::PreferenceStore::Open(m_File, &m_Error);
        if (!store) {
            return;
        }
        const char* ints[] = {"Sound",   "Vibrating", "Rate",         "IsFirst",       "Money",
                              "RoleId",  "Level",     "LevelDataNum", "LevelSlopeNum", "LevelStart",
                              "CardNum", "CardShow",  "UnlockNum",    "BonusCount",    "BonusTime"};
        int value = 1;
        for (const char* key : ints) {
            store->SetInt(key, value++ * 37);
        }
        for (int role = 1; role <= 20; ++role) {
            store->SetInt("RoleFlag" + std::to_string(role), 1);
        }
        std::string layout;
        for (int i = 0; i < 60; ++i) {
            layout += (i ? "|" : "") + std::to_string(i % 28);
        }
        store->SetString("LevelData", layout);
    }
    ~RealisticSave() {
        std::error_code ec;
        fs::remove_all(m_Dir, ec);
    }
    RealisticSave(const RealisticSave&) = delete;
    RealisticSave& operator=(const RealisticSave&) = delete;

    const fs::path& file() const { return m_File; }
    const std::string& error() const { return m_Error; }

private:
    fs::path m_Dir;
    fs::path m_File;
    std::string m_Error;
};

// The whole start-up open: integrity check, statements, write-ahead log and the last-good copy.
void BM_SaveOpenAtStartup(benchmark::State& state) {
    RealisticSave save;
    if (!save.error().empty()) {
        state.SkipWithError(save.error().c_str());
        return;
    }
    for (auto _ : state) {
        auto store = engine::PreferenceStore::Open(save.file());
        benchmark::DoNotOptimize(store);
    }
}
BENCHMARK(BM_SaveOpenAtStartup)->Unit(benchmark::kMicrosecond);

void BM_SaveIntegrityCheck(benchmark::State& state) {
    RealisticSave save;
    auto store = engine::PreferenceStore::Open(save.file());
    if (!store) {
        state.SkipWithError("cannot open the save");
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(store->IntegrityCheck());
    }
}
BENCHMARK(BM_SaveIntegrityCheck)->Unit(benchmark::kMicrosecond);

// The last-good copy alone: online backup into a temporary file, synced, renamed into place.
void BM_SaveBackupWrite(benchmark::State& state) {
    RealisticSave save;
    sqlite3* db = nullptr;
    sqlite3_open_v2(save.file().c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    const fs::path target = engine::SaveBackup::PathFor(save.file());
    std::string error;
    for (auto _ : state) {
        if (!engine::SaveBackup::Write(db, target, &error)) {
            state.SkipWithError(error.c_str());
            break;
        }
    }
    sqlite3_close_v2(db);
}
BENCHMARK(BM_SaveBackupWrite)->Unit(benchmark::kMicrosecond);

}  // namespace
