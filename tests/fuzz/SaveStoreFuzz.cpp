// SaveStoreFuzz: any bytes as the save folder the game finds at start-up (the file, its write-ahead
// log, its last good copy), opened as the game opens it, then every key of the game read and written.
// The open never refuses the start and leaves a sound store; every read gives a value in its key's
// range, with at most one warning for a key that needed repair and none when it is read again; every
// write reads back, and survives closing and opening again, quietly.
//
// Input: the parts, separated by the eight bytes "\n=part=\n": the file progress.db, then its
// progress.db-wal, then progress.db.bak. A missing or empty part is a file that is not there; the
// part "empty" is an empty file.
#include <unistd.h>

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "engine/core/Log.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/prefs/SaveBackup.h"
#include "game/progress/LocalDataManager.h"
#include "tests/fuzz/FuzzCheck.h"

namespace {

namespace fs = std::filesystem;
constexpr std::string_view kSeparator = "\n=part=\n";

struct Range {
    LocalDataType type;
    int min;
    int max;
    int defaultValue;  // what the game reads it with
};

// The int keys of the game and the range a read must give (missing keys give the default).
constexpr Range kRanges[] = {
    {LocalDataType::Sound, -1, 1, 1},
    {LocalDataType::Vibrating, -1, 1, 1},
    {LocalDataType::Rate, -1, 1, 0},
    {LocalDataType::IsFirst, -1, 1, 0},
    {LocalDataType::Money, 0, INT_MAX, 0},
    {LocalDataType::RoleId, 1, INT_MAX, 1},
    {LocalDataType::Level, 1, INT_MAX, 1},
    {LocalDataType::LevelDataNum, -1, INT_MAX, -1},
    {LocalDataType::LevelSlopeNum, -1, INT_MAX, 1},
    {LocalDataType::LevelStart, -1, INT_MAX, -1},
    {LocalDataType::CardNum, 0, 3, 0},
    {LocalDataType::CardShow, 1, INT_MAX, 1},
    {LocalDataType::UnlockNum, 0, INT_MAX, 0},
};

fs::path MakeFolder() {
    std::error_code ec;
    const fs::path base = fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
    return base / ("contour-fuzz-save-" + std::to_string(::getpid()));
}

struct Setup {
    fs::path folder = MakeFolder();
    int warnings = 0;
    int errors = 0;
    Setup() {
        engine::Log::SetStderrEnabled(std::getenv("FUZZ_LOG") != nullptr);  // FUZZ_LOG=1: see the log
        engine::Log::AddSink([this](engine::LogLevel level, std::string_view) {
            warnings += level == engine::LogLevel::Warning ? 1 : 0;
            errors += level == engine::LogLevel::Error ? 1 : 0;
        });
        static const fs::path* folderForAbort = &folder;
        fuzz::g_BeforeAbort = [] {
            std::error_code ec;
            fs::remove_all(*folderForAbort, ec);
        };
        std::atexit([] {
            std::error_code ec;
            fs::remove_all(*folderForAbort, ec);
        });
    }
};

void Write(const fs::path& file, std::string_view bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void Check(bool holds, std::string_view what) {
    fuzz::Check(holds, what);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Setup setup;
    std::error_code ec;
    fs::remove_all(setup.folder, ec);
    fs::create_directories(setup.folder);
    const fs::path file = setup.folder / "progress.db";

    // The parts of the input, as files.
    std::string_view rest = fuzz::AsText(data, size);
    std::string_view parts[3];
    for (std::string_view& part : parts) {
        const size_t cut = rest.find(kSeparator);
        part = rest.substr(0, cut);
        if (cut == std::string_view::npos) {
            break;
        }
        rest.remove_prefix(cut + kSeparator.size());
    }
    const fs::path names[3] = {file, file.string() + "-wal", engine::SaveBackup::PathFor(file)};
    for (int i = 0; i < 3; ++i) {
        if (!parts[i].empty()) {
            Write(names[i], parts[i] == "empty" ? std::string_view() : parts[i]);
        }
    }

    // The open: never a refused start, always a sound store that writes its file.
    std::string error;
    std::optional<engine::PreferenceStore> store = engine::PreferenceStore::Open(file, &error);
    Check(store.has_value(), "the save did not open");
    Check(store->IntegrityCheck() == "ok", "the opened store fails its integrity check");
    Check(!store->readOnly(), "a writable folder gave a store in memory");
    Check(fs::exists(file), "no save file after the open");
    LocalDataManager::Bind(&*store);

    // Every int key reads within its range; one that needed repair warns once, and then never again.
    for (const Range& range : kRanges) {
        setup.warnings = 0;
        const int first = LocalDataManager::GetLocalData(range.type, range.defaultValue);
        Check(first == range.defaultValue || (first >= range.min && first <= range.max),
              "a read is out of its key's range");
        Check(setup.warnings <= 1, "a repaired key warned more than once");
        setup.warnings = 0;
        Check(LocalDataManager::GetLocalData(range.type, range.defaultValue) == first,
              "a second read differs from the first");
        Check(setup.warnings == 0, "a key warned again after its repair");
    }
    for (int role = 0; role <= 12; ++role) {
        setup.warnings = 0;
        LocalDataManager::IsHaveRole(role);
        LocalDataManager::IsHaveRole(role);
        Check(setup.warnings <= 1, "a role flag warned more than once");
    }
    const int bonusCount = LocalDataManager::GetLocalData(std::string_view("BonusCount"), -1);
    Check(bonusCount >= -1 && bonusCount < INT_MAX, "BonusCount is out of its range");
    std::vector<int> layout = LocalDataManager::GetIntArray(LocalDataType::LevelData);
    (void)layout;
    store->All();

    // Every key written, then read back, here and after closing and opening again.
    auto writeAll = [](int salt) {
        for (const Range& range : kRanges) {
            LocalDataManager::SetLocalData(range.type, range.max == 1 ? salt % 2 : range.min + salt);
        }
        LocalDataManager::SetRoleFlag(3);
        LocalDataManager::SetIntArray(LocalDataType::LevelData, {3, 0, salt});
        LocalDataManager::SetLocalData(std::string_view("BonusTime"), std::to_string(1700000000 + salt));
    };
    auto readAll = [](int salt) {
        for (const Range& range : kRanges) {
            const int expected = range.max == 1 ? salt % 2 : range.min + salt;
            Check(LocalDataManager::GetLocalData(range.type, range.defaultValue) == expected,
                  "a written value reads back otherwise");
        }
        Check(LocalDataManager::IsHaveRole(3), "a role flag did not read back");
        Check(LocalDataManager::GetIntArray(LocalDataType::LevelData) == std::vector<int>{3, 0, salt},
              "the layout did not read back");
        Check(LocalDataManager::GetLocalData(std::string_view("BonusTime"), std::string()) ==
                  std::to_string(1700000000 + salt),
              "BonusTime did not read back");
    };
    writeAll(1);
    readAll(1);
    Check(store->unsavedWrites() == 0, "a write on a sound disk was left unsaved");
    LocalDataManager::Bind(nullptr);
    store.reset();

    setup.warnings = 0;
    setup.errors = 0;
    store = engine::PreferenceStore::Open(file, &error);
    Check(store.has_value(), "the save did not open again");
    Check(!store->restoredFromBackup() && !store->resetAfterDamage(), "the store's own file was damaged");
    Check(setup.warnings == 0 && setup.errors == 0, "opening the store's own file was not quiet");
    LocalDataManager::Bind(&*store);
    readAll(1);
    Check(setup.warnings == 0, "reading the store's own values warned");
    writeAll(2);
    readAll(2);
    LocalDataManager::Bind(nullptr);
    store.reset();
    // Emptied after each input too: libFuzzer ends a timed run without the exit handlers.
    fs::remove_all(setup.folder, ec);
    return 0;
}
