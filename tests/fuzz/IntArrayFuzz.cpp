// IntArrayFuzz: any stored text read back as the layout of a composed level (LocalDataManager's
// GetIntArray). A damaged text reads as an empty array with one warning; a sound one ("3|0|7") reads as
// its values, and writing those back gives the same array.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Log.h"
#include "engine/prefs/PreferenceStore.h"
#include "game/progress/LocalDataManager.h"
#include "tests/fuzz/FuzzCheck.h"

namespace {

// Decimal ints joined by "|": optional "-", digits, within 32 bits; nothing else.
std::optional<std::vector<int>> Reference(std::string_view text) {
    std::vector<int> out;
    size_t from = 0;
    for (;;) {
        const size_t cut = text.find('|', from);
        std::string_view piece = text.substr(from, cut == std::string_view::npos ? cut : cut - from);
        const bool negative = !piece.empty() && piece.front() == '-';
        if (negative) {
            piece.remove_prefix(1);
        }
        if (piece.empty()) {
            return std::nullopt;
        }
        int64_t value = 0;
        for (const char c : piece) {
            if (c < '0' || c > '9') {
                return std::nullopt;
            }
            value = value * 10 + (c - '0');
            if (value > int64_t{INT32_MAX} + 1) {
                return std::nullopt;
            }
        }
        value = negative ? -value : value;
        if (value > INT32_MAX || value < INT32_MIN) {
            return std::nullopt;
        }
        out.push_back(static_cast<int>(value));
        if (cut == std::string_view::npos) {
            return out;
        }
        from = cut + 1;
    }
}

struct Setup {
    engine::PreferenceStore store = engine::PreferenceStore::OpenInMemory();
    int warnings = 0;
    Setup() {
        engine::Log::SetStderrEnabled(false);
        engine::Log::AddSink([this](engine::LogLevel level, std::string_view) {
            warnings += level == engine::LogLevel::Warning ? 1 : 0;
        });
        LocalDataManager::Bind(&store);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Setup setup;
    const std::string_view text = fuzz::AsText(data, size);
    const std::string_view key = "LevelData";

    setup.store.SetString(key, text);
    setup.warnings = 0;
    const std::vector<int> values = LocalDataManager::GetIntArray(LocalDataType::LevelData);
    const std::optional<std::vector<int>> expected = Reference(text);
    fuzz::Check(values == expected.value_or(std::vector<int>()), "GetIntArray misreads the stored text");
    fuzz::Check(setup.warnings == (expected ? 0 : 1), "a damaged array is not reported exactly once");

    // The reusing overload gives the same, whatever the buffer held.
    std::vector<int> reused = {7, 7, 7};
    LocalDataManager::GetIntArray(LocalDataType::LevelData, reused);
    fuzz::Check(reused == values, "GetIntArray into a buffer differs");

    // What was read, written back, reads the same (an empty array deletes the key).
    LocalDataManager::SetIntArray(LocalDataType::LevelData, values);
    fuzz::Check(values.empty() != setup.store.HasKey(key), "an empty array leaves the key stored");
    fuzz::Check(LocalDataManager::GetIntArray(LocalDataType::LevelData) == values,
                "written array reads back otherwise");
    return 0;
}
