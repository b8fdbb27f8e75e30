// What a save's database file holds by itself, without the write-ahead log beside it: read by a
// connection of its own from a copy of the file alone. A value only in the log is not there yet; a
// committed save has folded it in.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "tests/support/TestPaths.h"

namespace test {

inline std::optional<int64_t> IntInFileAlone(const std::filesystem::path& file, std::string_view key) {
    TempDir scratch;
    const std::filesystem::path copy = scratch.path() / "alone.db";
    std::error_code ec;
    if (!std::filesystem::copy_file(file, copy, ec)) {
        return std::nullopt;
    }
    sqlite3* db = nullptr;
    std::optional<int64_t> value;
    if (sqlite3_open_v2(copy.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT value FROM prefs WHERE key = ?1 AND kind = 0", -1, &statement,
                               nullptr) == SQLITE_OK) {
            sqlite3_bind_text(statement, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
            if (sqlite3_step(statement) == SQLITE_ROW) {
                value = sqlite3_column_int64(statement, 0);
            }
        }
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return value;
}

}  // namespace test
