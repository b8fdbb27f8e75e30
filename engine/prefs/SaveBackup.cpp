// SaveBackup: online-backup copies of a save, written beside it through a temporary file and a rename.
#include "engine/prefs/SaveBackup.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <unistd.h>

#include <memory>
#include <system_error>

namespace engine {
namespace {

namespace fs = std::filesystem;

struct DbCloser {
    void operator()(sqlite3* db) const noexcept { sqlite3_close_v2(db); }
};
using Db = std::unique_ptr<sqlite3, DbCloser>;

Db OpenDb(const fs::path& file, int flags, std::string* error) {
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(file.c_str(), &raw, flags, nullptr);
    Db db(raw);
    if (rc != SQLITE_OK) {
        *error = fmt::format("cannot open '{}': {}", file.string(),
                             raw != nullptr ? sqlite3_errmsg(raw) : sqlite3_errstr(rc));
        return nullptr;
    }
    sqlite3_extended_result_codes(db.get(), 1);
    return db;
}

void RemoveQuietly(const fs::path& file) {
    std::error_code ec;
    fs::remove(file, ec);
    fs::remove(file.string() + "-journal", ec);
    fs::remove(file.string() + "-wal", ec);
    fs::remove(file.string() + "-shm", ec);
}

// Marks the file as a plain (rollback journal) database. The copy carries the source's write-ahead-log
// mark in header bytes 18 and 19; without a log beside it, 1 is the right value there. No flush to
// the disk: a kill cannot lose what the kernel holds, and a copy that a power cut spoils fails its
// check and is passed over, while a flush would cost start-up milliseconds on every launch.
bool MarkPlain(const fs::path& file, std::string* error) {
    const int fd = ::open(file.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) {
        *error = fmt::format("cannot reopen '{}'", file.string());
        return false;
    }
    const unsigned char plain[2] = {1, 1};
    const bool ok = ::pwrite(fd, plain, sizeof plain, 18) == static_cast<ssize_t>(sizeof plain);
    ::close(fd);
    if (!ok) {
        *error = fmt::format("cannot write the header of '{}'", file.string());
    }
    return ok;
}

// `source` into a fresh file at "<target>.tmp", then renamed to `target`. The temporary file needs no
// journal of its own: until the rename it is nobody's save, and the rename is what makes it one.
bool WriteViaTemp(sqlite3* source, const fs::path& target, std::string* error) {
    const fs::path temp = target.string() + ".tmp";
    RemoveQuietly(temp);  // left over from a copy that was cut short
    {
        Db dest = OpenDb(temp, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, error);
        bool ok = dest != nullptr;
        if (ok) {
            sqlite3_exec(dest.get(), "PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF", nullptr, nullptr,
                         nullptr);
            ok = SaveBackup::CopyInto(source, dest.get(), error);
        }
        dest.reset();
        if (!ok || !MarkPlain(temp, error)) {
            RemoveQuietly(temp);
            return false;
        }
    }
    std::error_code ec;
    fs::rename(temp, target, ec);
    if (ec) {
        *error = fmt::format("cannot rename '{}' to '{}': {}", temp.string(), target.string(), ec.message());
        RemoveQuietly(temp);
        return false;
    }
    return true;
}

}  // namespace

fs::path SaveBackup::PathFor(const fs::path& save) {
    return save.string() + ".bak";
}

bool SaveBackup::CopyInto(sqlite3* source, sqlite3* target, std::string* error) {
    sqlite3_backup* backup = sqlite3_backup_init(target, "main", source, "main");
    if (backup == nullptr) {
        *error = fmt::format("cannot start the copy: {}", sqlite3_errmsg(target));
        return false;
    }
    // One step copies every page: a save is a few pages, and the copy is a consistent snapshot.
    const int step = sqlite3_backup_step(backup, -1);
    const int finish = sqlite3_backup_finish(backup);
    if (step != SQLITE_DONE || finish != SQLITE_OK) {
        *error =
            fmt::format("copying the save failed: {}", sqlite3_errstr(step != SQLITE_DONE ? step : finish));
        return false;
    }
    return true;
}

bool SaveBackup::Write(sqlite3* source, const fs::path& target, std::string* error) {
    return WriteViaTemp(source, target, error);
}

bool SaveBackup::IsSound(const fs::path& file, std::string* reason) {
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) {
        *reason = fmt::format("'{}' is missing", file.string());
        return false;
    }
    Db db = OpenDb(file, SQLITE_OPEN_READONLY, reason);
    if (!db) {
        return false;
    }
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db.get(), "PRAGMA integrity_check", -1, &raw, nullptr) != SQLITE_OK) {
        *reason = fmt::format("'{}': {}", file.string(), sqlite3_errmsg(db.get()));
        return false;
    }
    std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)> statement(raw, &sqlite3_finalize);
    const int rc = sqlite3_step(statement.get());
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement.get(), 0));
    if (rc != SQLITE_ROW || text == nullptr || std::string_view(text) != "ok") {
        *reason = fmt::format("'{}' fails the integrity check: {}", file.string(),
                              text != nullptr ? text : sqlite3_errmsg(db.get()));
        return false;
    }
    return true;
}

bool SaveBackup::Restore(const fs::path& backup, const fs::path& save, std::string* error) {
    Db source = OpenDb(backup, SQLITE_OPEN_READONLY, error);
    return source && WriteViaTemp(source.get(), save, error);
}

}  // namespace engine
