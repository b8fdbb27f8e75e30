// PreferenceStore: saved progress in one SQLite table of (key, kind, value). Every operation runs one
// statement prepared at open; a file that cannot be read as a store is kept aside, never deleted.
#include "engine/prefs/PreferenceStore.h"

#include <climits>
#include <cmath>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iterator>
#include <system_error>
#include <utility>

#include <cerrno>
#include <new>

#include <sys/statvfs.h>
#include <unistd.h>

#include "engine/core/Log.h"
#include "engine/prefs/SaveBackup.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

constexpr int kSchemaVersion = 1;
constexpr int kBusyTimeoutMs = 2000;
constexpr const char* kMemoryPath = ":memory:";
// The write-ahead log is folded into the file (a checkpoint) once it holds this many pages, instead of
// SQLite's 1000 (4 MB): the game writes about 29 KB of log per level, so the log stays under about
// 210 KB. Its file is kept at that size and rewritten from the start, so on a disk that fills up later
// the game's writes need no new space; a log grown past the limit (by a checkpoint that could not run)
// is cut back to it.
constexpr int kWalAutoCheckpointPages = 50;
constexpr int64_t kJournalSizeLimitBytes = 256 * 1024;

// Value kinds as stored in the kind column.
constexpr int kKindInt = 0;
constexpr int kKindFloat = 1;
constexpr int kKindText = 2;

// The CHECK keeps kind and the stored type in step, so a read never has to guess. SQLite keeps this
// text as it is written; a save whose table was made by any other text is not this game's.
#define CONTOUR_PREFS_TABLE                                                                     \
    "CREATE TABLE prefs ("                                                                      \
    " key TEXT PRIMARY KEY NOT NULL,"                                                           \
    " kind INTEGER NOT NULL CHECK (kind IN (0, 1, 2)),"                                         \
    " value NOT NULL,"                                                                          \
    " CHECK ((kind = 0 AND typeof(value) = 'integer') OR (kind = 1 AND typeof(value) = 'real')" \
    "        OR (kind = 2 AND typeof(value) = 'text'))"                                         \
    ") WITHOUT ROWID"
constexpr const char* kTableSql = CONTOUR_PREFS_TABLE;
constexpr const char* kCreateSchema = "BEGIN;" CONTOUR_PREFS_TABLE ";PRAGMA user_version = 1;COMMIT;";
#undef CONTOUR_PREFS_TABLE

// Resets a statement (ending its read transaction) and drops its bindings when the call is done.
class StatementUse {
public:
    // Borrows the statement; the store's unique_ptr stays its owner and finalizes it.
    explicit StatementUse(sqlite3_stmt* statement) : m_Statement(statement) {}
    // BindText binds without copying, so after the call a left-over binding would point at a
    // caller's string that may be gone. The reset comes first because SQLite refuses new bindings
    // on a statement that is still mid-step.
    ~StatementUse() {
        sqlite3_reset(m_Statement);
        sqlite3_clear_bindings(m_Statement);
    }
    // A copy would reset the statement when the first of the two went out of scope, while the
    // other might still be stepping through rows.
    StatementUse(const StatementUse&) = delete;
    StatementUse& operator=(const StatementUse&) = delete;

private:
    sqlite3_stmt* m_Statement;
};

// SQLITE_STATIC tells SQLite to use the caller's bytes in place, so `text` must stay alive until
// the statement is reset. Callers get this by declaring a StatementUse in the same function that
// received the view. The length is passed in bytes, so the view needs no terminating zero.
int BindText(sqlite3_stmt* statement, int index, std::string_view text) {
    // A null data pointer would bind SQL NULL; an empty view must stay an empty text.
    const char* data = text.data() != nullptr ? text.data() : "";
    return sqlite3_bind_text64(statement, index, data, text.size(), SQLITE_STATIC, SQLITE_UTF8);
}

// Copies the text, because SQLite's pointer dies at the next step or reset. The length is asked
// for after sqlite3_column_text, since that call may convert the value and so change its byte
// count; using it rather than a terminator also keeps embedded zeros.
std::string ColumnText(sqlite3_stmt* statement, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    if (text == nullptr) {
        return {};
    }
    return std::string(text, static_cast<size_t>(sqlite3_column_bytes(statement, column)));
}

// The value of a row whose kind and value stand in the given columns; nothing when they disagree.
std::optional<PreferenceStore::Value> RowValue(sqlite3_stmt* statement, int kindColumn, int valueColumn) {
    const int kind = sqlite3_column_int(statement, kindColumn);
    // The type has to be read before one of the typed column calls below: SQLite may convert the
    // value in such a call, and the type it reports afterwards is undefined.
    const int type = sqlite3_column_type(statement, valueColumn);
    if (kind == kKindInt && type == SQLITE_INTEGER) {
        return PreferenceStore::Value{static_cast<int64_t>(sqlite3_column_int64(statement, valueColumn))};
    }
    if (kind == kKindFloat && type == SQLITE_FLOAT) {
        return PreferenceStore::Value{sqlite3_column_double(statement, valueColumn)};
    }
    if (kind == kKindText && type == SQLITE_TEXT) {
        return PreferenceStore::Value{ColumnText(statement, valueColumn)};
    }
    // Cached treats such a row as a missing key, and All leaves it out of its list.
    return std::nullopt;
}

// SetUp turns extended result codes on, which carry detail above the low byte.
// SQLITE_CORRUPT_INDEX, for example, is 779, and 779 & 0xff is 11, the plain SQLITE_CORRUPT.
// Without the mask such damage would be taken for a mere failure and the file would not be moved
// aside.
bool IsDamageCode(int rc) {
    int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

// Runs a fixed set-up statement and returns its first column of the first row as text.
int QueryOne(sqlite3* db, const char* sql, std::string* result, std::string* reason) {
    sqlite3_stmt* raw = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
    // Finalizes the statement on each return path. After a failed prepare `raw` is null, and
    // unique_ptr does not call its deleter then.
    std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)> statement(raw, &sqlite3_finalize);
    if (rc != SQLITE_OK) {
        *reason = fmt::format("{}: {}", sql, sqlite3_errmsg(db));
        return rc;
    }
    rc = sqlite3_step(statement.get());
    if (rc == SQLITE_ROW) {
        *result = ColumnText(statement.get(), 0);
        return SQLITE_OK;
    }
    if (rc == SQLITE_DONE) {
        result->clear();
        return SQLITE_OK;
    }
    *reason = fmt::format("{}: {}", sql, sqlite3_errmsg(db));
    return rc;
}

// Whether this process may write `path` (a folder: create files in it). An empty path is the
// current folder.
bool CanWrite(const fs::path& path) {
    // A missing path also counts as not writable. Open therefore creates the folder before asking,
    // and asks about the file only when it exists.
    return ::access(path.empty() ? "." : path.c_str(), W_OK) == 0;
}

// Looks at a link itself instead of following it, so a dangling link still counts as a name that
// is taken. A lookup that ends in an error counts as absent.
bool PathExists(const fs::path& path) {
    std::error_code ec;
    return fs::symlink_status(path, ec).type() != fs::file_type::not_found && !ec;
}

// Renames `file` and its WAL companions to "<file>.damaged-<unix time>" (plus "-wal" / "-shm", so the
// set stays one database that can be opened for recovery). Returns the new name of the main file.
std::optional<fs::path> MoveAside(const fs::path& file, std::string* error) {
    const std::string base = file.string() + ".damaged-" + std::to_string(std::time(nullptr));
    std::string target = base;
    // rename would silently replace an existing file, so a name is used only when it is free for
    // the whole set. If "save.db.damaged-100" or its "-wal" is taken, the next tries are
    // "save.db.damaged-100-2" and then "save.db.damaged-100-3".
    for (int n = 2; PathExists(target) || PathExists(target + "-wal") || PathExists(target + "-shm"); ++n) {
        target = base + "-" + std::to_string(n);
    }
    std::error_code ec;
    if (PathExists(file)) {  // a stray log may stand without its file
        fs::rename(file, target, ec);
        if (ec) {
            *error = fmt::format("cannot rename '{}' to '{}': {}", file.string(), target, ec.message());
            return std::nullopt;
        }
    }
    // SQLite finds a log by the database's name plus the suffix, so the companions must take the
    // same new base name as the main file.
    for (const char* suffix : {"-wal", "-shm"}) {
        const fs::path companion = file.string() + suffix;
        if (!PathExists(companion)) {
            continue;
        }
        fs::rename(companion, target + suffix, ec);
        if (ec) {
            // A stale log left beside the new store would be replayed into it: never go on with one.
            *error = fmt::format("cannot rename '{}' aside: {}", companion.string(), ec.message());
            return std::nullopt;
        }
    }
    // When only a stray log was there, no file bears this exact name; the moved companions stand
    // beside it with their suffixes.
    return fs::path(target);
}

// Removes a file this code made itself (a new store, a restored copy) with its journal, log and index.
void RemoveOwnAttempt(const fs::path& file) {
    std::error_code ec;
    for (const char* suffix : {"", "-journal", "-wal", "-shm"}) {
        fs::remove(file.string() + suffix, ec);
    }
}

// What a failed write beside `file` most likely met when no connection tells: a device with almost
// no space left is full, anything else a failing disk.
PreferenceStore::WriteProblem ProblemOfFolder(const fs::path& file) {
    struct statvfs info {};
    const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
    constexpr unsigned long long kNearlyFull = 64 * 1024;
    if (::statvfs(folder.c_str(), &info) == 0 &&
        static_cast<unsigned long long>(info.f_bavail) * info.f_frsize < kNearlyFull) {
        return PreferenceStore::WriteProblem::DeviceFull;
    }
    return PreferenceStore::WriteProblem::Failing;
}

const char* ProblemText(PreferenceStore::WriteProblem problem) {
    switch (problem) {
        case PreferenceStore::WriteProblem::None:
            return "no problem";
        case PreferenceStore::WriteProblem::Refused:
            return "the folder or the file refuses writes";
        case PreferenceStore::WriteProblem::DeviceFull:
            return "the device is full";
        case PreferenceStore::WriteProblem::Failing:
            break;
    }
    return "the disk fails to write";
}

// The bytes of the database at `file` as SQLite sees them (its log folded in), read without writing
// anything beside it. Where SQLite cannot read it without writing (a log index it may not make), the
// file's own bytes stand in. The image is marked as a plain file, so it loads into memory.
bool ReadImage(const fs::path& file, std::string* image, std::string* reason) {
    image->clear();
    sqlite3* raw = nullptr;
    if (sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_int64 size = 0;
        if (unsigned char* bytes = sqlite3_serialize(raw, "main", &size, 0)) {
            image->assign(reinterpret_cast<const char*>(bytes), static_cast<size_t>(size));
            sqlite3_free(bytes);
        }
    }
    const bool serialized = !image->empty();
    sqlite3_close_v2(raw);
    if (!serialized) {
        std::ifstream in(file, std::ios::binary);
        if (!in) {
            *reason = fmt::format("cannot read '{}'", file.string());
            return false;
        }
        image->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        std::error_code ec;
        if (!image->empty() && fs::file_size(file.string() + "-wal", ec) > 0 && !ec) {
            Log::Warning("prefs: the log beside '{}' cannot be read here; its last writes are left out",
                         file.string());
        }
    }
    constexpr size_t kWriteVersion = 18;
    constexpr size_t kReadVersion = 19;
    if (image->size() >= 100 && (*image)[kWriteVersion] == 2 && (*image)[kReadVersion] == 2) {
        (*image)[kWriteVersion] = 1;
        (*image)[kReadVersion] = 1;
    }
    return true;
}

}  // namespace

PreferenceStore::PreferenceStore(PreferenceStore&& other) noexcept = default;

PreferenceStore& PreferenceStore::operator=(PreferenceStore&& other) noexcept {
    if (this != &other) {
        // The old store goes as at its end (its unsaved values are tried once more), then takes over.
        this->~PreferenceStore();
        new (this) PreferenceStore(std::move(other));
    }
    return *this;
}

PreferenceStore::~PreferenceStore() {
    if (m_Db && unsavedWrites() > 0 && !Flush()) {
        Log::Error("prefs: {} unsaved values are lost: '{}' still refuses writes", unsavedWrites(),
                   m_Path.string());
    }
}

std::optional<PreferenceStore> PreferenceStore::Open(const std::filesystem::path& file, std::string* error) {
    auto fail = [error](std::string text) -> std::optional<PreferenceStore> {
        if (error != nullptr) {
            *error = std::move(text);
        }
        return std::nullopt;
    };
    if (file.empty() || !file.has_filename()) {
        return fail(fmt::format("'{}' is not a file path", file.string()));
    }
    std::error_code ec;
    PreferenceStore store;
    std::string reason;
    std::string backupReason;
    const fs::path parent = file.parent_path();
    if (!parent.empty() && !fs::is_directory(parent, ec)) {
        fs::create_directories(parent, ec);
        if (ec) {
            return fail(fmt::format("cannot create folder '{}': {}", parent.string(), ec.message()));
        }
    }
    const fs::file_status status = fs::status(file, ec);
    bool existed = fs::exists(status);
    if (existed && !fs::is_regular_file(status)) {
        return fail(fmt::format("'{}' exists but is not a regular file", file.string()));
    }
    const fs::path backup = SaveBackup::PathFor(file);
    if (!CanWrite(parent) || (existed && !CanWrite(file))) {
        return OpenReadOnly(file, backup, WriteProblem::Refused, error);
    }
    // SQLite takes an empty file for a new store and would write one into it; beside a good copy it
    // is a save cut down to nothing, and is kept as it is.
    const bool emptyBesideCopy =
        existed && fs::file_size(file, ec) == 0 && !ec && SaveBackup::IsSound(backup, &backupReason);

    if (!existed) {
        // A log left without its file would be replayed into the new one: keep it aside instead.
        if (PathExists(file.string() + "-wal") || PathExists(file.string() + "-shm")) {
            std::string moveError;
            std::optional<fs::path> movedTo = MoveAside(file, &moveError);
            if (!movedTo) {
                return fail(fmt::format("'{}' has a stray log and {}", file.string(), moveError));
            }
            Log::Warning("prefs: '{}' is missing but its log is there; moved the log to '{}'", file.string(),
                         movedTo->string());
            store.m_DamagedCopy = *movedTo;
        }
        // Only a restore cut short leaves the copy without the file: finish it.
        if (SaveBackup::IsSound(backup, &backupReason)) {
            std::string restoreError;
            if (SaveBackup::Restore(backup, file, &restoreError)) {
                Log::Warning("prefs: '{}' was missing; restored the last good copy '{}'", file.string(),
                             backup.string());
                store.m_RestoredFromBackup = true;
                existed = true;
            } else {
                Log::Warning("prefs: cannot restore '{}' from '{}': {}", file.string(), backup.string(),
                             restoreError);
            }
        }
    }
    OpenResult result = OpenResult::Damaged;
    if (emptyBesideCopy) {
        reason = "the file is empty but its last good copy is not";
    } else {
        result = store.OpenFile(file, !existed, &reason);
    }
    if (result == OpenResult::Ready && store.m_Fresh && existed &&
        SaveBackup::IsSound(backup, &backupReason)) {
        // An empty file beside a good copy was cut down (truncated), not made by this code.
        result = OpenResult::Damaged;
        reason = "the file is empty but its last good copy is not";
    }
    if (result == OpenResult::Ready) {
        store.KeepBackup(backup);
        return store;
    }
    if (result == OpenResult::Failed) {
        // SQLite could not open or check the file for writing. Whether that is the disk's doing (full,
        // failing, refusing writes) or damage, the file's own bytes tell: read into memory, a sound
        // save plays there, and anything else is damage, whatever the error was.
        const WriteProblem cause = store.m_OpenProblem;
        store.Close();
        if (!existed) {
            // Only the new, empty file was being made: nothing of the player's is there.
            RemoveOwnAttempt(file);
            return OpenReadOnly(file, backup, cause, error);
        }
        std::string soundReason;
        if (ReadsAsSound(file, &soundReason)) {
            std::optional<PreferenceStore> inMemory = OpenReadOnly(file, backup, cause, error);
            if (inMemory && store.m_RestoredFromBackup) {
                inMemory->m_RestoredFromBackup = true;  // the copy was put back just now, then refused
            }
            if (inMemory && inMemory->m_DamagedCopy.empty()) {
                inMemory->m_DamagedCopy = store.m_DamagedCopy;
            }
            return inMemory;
        }
        reason = fmt::format("{}; read as it is: {}", reason, soundReason);
    }

    store.Close();
    std::string moveError;
    std::optional<fs::path> movedTo = MoveAside(file, &moveError);
    if (!movedTo) {
        return fail(fmt::format("'{}' is not a usable store ({}) and {}", file.string(), reason, moveError));
    }
    store.m_DamagedCopy = *movedTo;
    store.m_RestoredFromBackup = false;
    bool copyUsable = SaveBackup::IsSound(backup, &backupReason);
    if (copyUsable) {
        std::string restoreError;
        const bool restored = SaveBackup::Restore(backup, file, &restoreError);
        const OpenResult reopened =
            restored ? store.OpenFile(file, false, &restoreError) : OpenResult::Failed;
        if (reopened == OpenResult::Ready) {
            Log::Warning(
                "prefs: '{}' is not a usable store ({}); moved it to '{}' and restored the last "
                "good copy '{}'",
                file.string(), reason, movedTo->string(), backup.string());
            store.m_RestoredFromBackup = true;
            return store;
        }
        Log::Warning("prefs: cannot restore '{}' from '{}': {}", file.string(), backup.string(),
                     restoreError);
        const WriteProblem cause = restored ? store.m_OpenProblem : ProblemOfFolder(file);
        store.Close();
        RemoveOwnAttempt(file);  // our own half-made copy, never the player's file
        std::string copyReason;
        if (reopened == OpenResult::Failed && ReadsAsSound(backup, &copyReason)) {
            // The copy is sound but cannot be put in place (a full or failing disk): it plays in memory.
            std::optional<PreferenceStore> inMemory = OpenReadOnly(file, backup, cause, error);
            if (inMemory) {
                inMemory->m_DamagedCopy = *movedTo;
            }
            return inMemory;
        }
        // The copy passes SQLite's check but is no store of this game.
        backupReason = copyReason.empty() ? restoreError : copyReason;
        copyUsable = false;
    }
    if (!copyUsable && PathExists(backup)) {
        std::string backupMoveError;
        if (std::optional<fs::path> badCopy = MoveAside(backup, &backupMoveError)) {
            Log::Warning("prefs: the last good copy is not usable either ({}); moved it to '{}'",
                         backupReason, badCopy->string());
        }
    }
    Log::Warning("prefs: '{}' is not a usable store ({}); moved it to '{}' and started a fresh one",
                 file.string(), reason, movedTo->string());
    std::string freshReason;
    if (store.OpenFile(file, true, &freshReason) != OpenResult::Ready) {
        // Not even a new file can be made (a full or failing disk): an empty store in memory.
        Log::Warning("prefs: cannot create a fresh store at '{}': {}", file.string(), freshReason);
        const WriteProblem cause = store.m_OpenProblem;
        store.Close();
        RemoveOwnAttempt(file);
        std::optional<PreferenceStore> inMemory = OpenReadOnly(file, backup, cause, error);
        if (inMemory) {
            inMemory->m_DamagedCopy = *movedTo;
            inMemory->m_ResetAfterDamage = true;
        }
        return inMemory;
    }
    store.m_ResetAfterDamage = true;
    store.KeepBackup(backup);
    return store;
}

bool PreferenceStore::LoadImage(PreferenceStore& store, const fs::path& source, std::string* why) {
    store.Close();
    std::string image;
    if (!ReadImage(source, &image, why)) {
        return false;
    }
    sqlite3* memory = nullptr;
    const int rc = sqlite3_open_v2(kMemoryPath, &memory, SQLITE_OPEN_READWRITE, nullptr);
    store.m_Db.reset(memory);
    if (rc != SQLITE_OK) {
        *why = sqlite3_errstr(rc);
        return false;
    }
    if (!image.empty()) {
        auto* bytes = static_cast<unsigned char*>(sqlite3_malloc64(image.size()));
        if (bytes == nullptr) {
            *why = "out of memory";
            return false;
        }
        std::memcpy(bytes, image.data(), image.size());
        const auto size = static_cast<sqlite3_int64>(image.size());
        if (sqlite3_deserialize(memory, "main", bytes, size, size,
                                SQLITE_DESERIALIZE_FREEONCLOSE | SQLITE_DESERIALIZE_RESIZEABLE) !=
            SQLITE_OK) {
            *why = sqlite3_errmsg(memory);
            return false;
        }
    }
    return store.SetUp(true, why) == OpenResult::Ready;
}

bool PreferenceStore::ReadsAsSound(const fs::path& file, std::string* reason) {
    PreferenceStore probe;
    probe.m_Path = file;
    return LoadImage(probe, file, reason);
}

std::optional<PreferenceStore> PreferenceStore::OpenReadOnly(const std::filesystem::path& file,
                                                             const std::filesystem::path& backup,
                                                             WriteProblem cause, std::string* error) {
    PreferenceStore store;
    store.m_Path = file;
    store.m_ReadOnly = true;
    store.m_ReadOnlyCause = cause == WriteProblem::None ? WriteProblem::Failing : cause;
    const std::string why = ProblemText(store.m_ReadOnlyCause);
    std::string reason;
    std::string backupReason;
    std::string damage;
    std::error_code ec;
    const bool existed = fs::is_regular_file(file, ec);
    if (existed && LoadImage(store, file, &reason) &&
        !(store.m_Fresh && SaveBackup::IsSound(backup, &backupReason))) {
        Log::Warning(
            "prefs: '{}' cannot be written ({}); playing on a copy in memory, progress of this session "
            "is not kept",
            file.string(), why);
        return store;
    }
    if (existed) {
        damage = reason.empty() ? "the file is empty" : reason;
    }
    if (SaveBackup::IsSound(backup, &backupReason) && LoadImage(store, backup, &backupReason)) {
        Log::Warning("prefs: '{}' cannot be written ({}){}; playing on its last good copy in memory",
                     file.string(), why,
                     damage.empty() ? "" : fmt::format(" and is not usable ({})", damage));
        store.m_RestoredFromBackup = true;
        return store;
    }
    std::string freshReason;
    store.Close();
    sqlite3* memory = nullptr;
    sqlite3_open_v2(kMemoryPath, &memory, SQLITE_OPEN_READWRITE, nullptr);
    store.m_Db.reset(memory);
    if (memory == nullptr || store.SetUp(true, &freshReason) != OpenResult::Ready) {
        if (error != nullptr) {
            *error = fmt::format("cannot make a store in memory for '{}': {}", file.string(), freshReason);
        }
        return std::nullopt;
    }
    Log::Warning("prefs: '{}' cannot be written ({}){}; playing on an empty store in memory", file.string(),
                 why, damage.empty() ? "" : fmt::format(" and is not usable ({})", damage));
    store.m_ResetAfterDamage = !damage.empty();
    return store;
}

PreferenceStore::WriteProblem PreferenceStore::ProblemOf() const {
    if (!m_Db) {
        return WriteProblem::Failing;
    }
    sqlite3* db = m_Db.get();
    const int code = sqlite3_extended_errcode(db) & 0xff;
    const int err = sqlite3_system_errno(db);
    if (code == SQLITE_FULL || err == ENOSPC || err == EDQUOT) {
        return WriteProblem::DeviceFull;
    }
    if (code == SQLITE_READONLY || code == SQLITE_PERM || code == SQLITE_AUTH || err == EACCES ||
        err == EPERM || err == EROFS || sqlite3_db_readonly(db, "main") == 1) {
        return WriteProblem::Refused;
    }
    return WriteProblem::Failing;
}

PreferenceStore PreferenceStore::OpenInMemory() {
    PreferenceStore store;
    std::string reason;
    if (store.OpenFile(kMemoryPath, true, &reason) != OpenResult::Ready) {
        // Only an allocation failure gets here; the empty store reads defaults and drops writes.
        Log::Error("prefs: cannot open an in-memory store: {}", reason);
        // Drops whatever statements were prepared before the failure, so the store is wholly
        // without handles, the state each operation checks for.
        store.Close();
    }
    return store;
}

void PreferenceStore::KeepBackup(const std::filesystem::path& backup) const {
    std::string error;
    if (!SaveBackup::Write(m_Db.get(), backup, &error)) {
        // The save itself is fine; the next good launch tries again.
        Log::Warning("prefs: cannot keep a copy of '{}': {}", m_Path.string(), error);
    }
}

PreferenceStore::OpenResult PreferenceStore::OpenFile(const std::filesystem::path& file, bool create,
                                                      std::string* reason) {
    Close();
    m_Path = file;
    const bool inMemory = file == kMemoryPath;
    const int flags = SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0);
    sqlite3* raw = nullptr;
    int rc = sqlite3_open_v2(file.c_str(), &raw, flags, nullptr);
    m_Db.reset(raw);
    m_OpenProblem = WriteProblem::None;
    OpenResult result = OpenResult::Failed;
    if (rc != SQLITE_OK) {
        *reason = raw != nullptr ? sqlite3_errmsg(raw) : sqlite3_errstr(rc);
        result = IsDamageCode(rc) ? OpenResult::Damaged : OpenResult::Failed;
    } else if (!inMemory && sqlite3_db_readonly(m_Db.get(), "main") == 1) {
        *reason = "the file is read-only";
    } else {
        result = SetUp(inMemory, reason);
    }
    if (result != OpenResult::Ready && m_OpenProblem == WriteProblem::None) {
        m_OpenProblem = ProblemOf();
    }
    return result;
}

PreferenceStore::OpenResult PreferenceStore::SetUp(bool inMemory, std::string* reason) {
    sqlite3* db = m_Db.get();
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    // Until the file is known to be ours, closing must not fold its log into it.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);

    auto query = [&](const char* sql, std::string* out) -> std::optional<OpenResult> {
        int code = QueryOne(db, sql, out, reason);
        if (code == SQLITE_OK) {
            return std::nullopt;
        }
        m_OpenProblem = ProblemOf();
        return IsDamageCode(code) ? OpenResult::Damaged : OpenResult::Failed;
    };
    // The full check: a save is a few pages, so it costs little more than the quick one, and it also
    // compares every index with its table.
    std::string check;
    if (auto bad = query("PRAGMA integrity_check", &check)) {
        return *bad;
    }
    if (check != "ok") {
        *reason = "integrity_check: " + check;
        return OpenResult::Damaged;
    }
    std::string version;
    std::string tables;
    if (auto bad = query("PRAGMA user_version", &version)) {
        return *bad;
    }
    if (auto bad = query("SELECT count(*) FROM sqlite_master", &tables)) {
        return *bad;
    }

    m_Fresh = version == "0" && tables == "0";
    if (!m_Fresh && version != std::to_string(kSchemaVersion)) {
        *reason = fmt::format("schema version {} with {} tables, expected version {}", version, tables,
                              kSchemaVersion);
        return OpenResult::Damaged;
    }
    if (!m_Fresh) {
        // Exactly the one table, made by exactly this text: a changed byte in the schema (a CHECK that
        // refuses the game's writes, a function SQLite does not know) is damage, found here.
        std::string table;
        if (auto bad = query("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = 'prefs' "
                             "AND tbl_name = 'prefs'",
                             &table)) {
            return *bad;
        }
        if (tables != "1" || table != kTableSql) {
            *reason = fmt::format("the schema is not this game's ({} entries)", tables);
            return OpenResult::Damaged;
        }
    }
    if (m_Fresh) {
        char* message = nullptr;
        int rc = sqlite3_exec(db, kCreateSchema, nullptr, nullptr, &message);
        if (rc != SQLITE_OK) {
            *reason =
                fmt::format("creating the table: {}", message != nullptr ? message : sqlite3_errstr(rc));
            sqlite3_free(message);
            m_OpenProblem = ProblemOf();  // before the rollback replaces the error
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            return IsDamageCode(rc) ? OpenResult::Damaged : OpenResult::Failed;
        }
    }
    if (!PrepareStatements(reason)) {
        int code = sqlite3_errcode(db) & 0xff;
        // A statement that does not fit the tables means a schema this code cannot read.
        return code == SQLITE_ERROR || IsDamageCode(code) ? OpenResult::Damaged : OpenResult::Failed;
    }
    if (inMemory) {
        return OpenResult::Ready;
    }

    // Only a file known to be ours is switched to the write-ahead log.
    std::string mode;
    if (auto bad = query("PRAGMA journal_mode = WAL", &mode)) {
        return *bad;
    }
    if (mode != "wal") {
        Log::Warning("prefs: '{}' cannot use a write-ahead log, journal mode is '{}'", m_Path.string(), mode);
    }
    if (auto bad = query("PRAGMA synchronous = NORMAL", &mode)) {
        return *bad;
    }
    sqlite3_wal_autocheckpoint(db, kWalAutoCheckpointPages);
    const std::string limit = fmt::format("PRAGMA journal_size_limit = {}", kJournalSizeLimitBytes);
    if (auto bad = query(limit.c_str(), &mode)) {
        return *bad;
    }
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    return OpenResult::Ready;
}

bool PreferenceStore::PrepareStatements(std::string* reason) {
    struct Entry {
        Statement* statement;
        const char* sql;
    };
    // The numbers and column orders are a contract with the callers: SetValue binds key, kind and
    // value as 1, 2 and 3, Cached reads kind and value from columns 0 and 1, and All reads them
    // from 1 and 2. The upsert replaces kind and value together, so a key can change from text to
    // integer without breaking the CHECK.
    const Entry entries[] = {
        {&m_Get, "SELECT kind, value FROM prefs WHERE key = ?1"},
        {&m_Set,
         "INSERT INTO prefs (key, kind, value) VALUES (?1, ?2, ?3) "
         "ON CONFLICT (key) DO UPDATE SET kind = excluded.kind, value = excluded.value"},
        {&m_Delete, "DELETE FROM prefs WHERE key = ?1"},
        {&m_DeleteAll, "DELETE FROM prefs"},
        {&m_All, "SELECT key, kind, value FROM prefs ORDER BY key"},
        {&m_Integrity, "PRAGMA integrity_check"},
    };
    for (const Entry& entry : entries) {
        sqlite3_stmt* raw = nullptr;
        // The persistent flag tells SQLite that these statements are kept for a long time, so it
        // does not spend its small fast-allocation pool on them.
        if (sqlite3_prepare_v3(m_Db.get(), entry.sql, -1, SQLITE_PREPARE_PERSISTENT, &raw, nullptr) !=
            SQLITE_OK) {
            *reason = fmt::format("preparing '{}': {}", entry.sql, sqlite3_errmsg(m_Db.get()));
            return false;
        }
        entry.statement->reset(raw);
    }
    return true;
}

// Leaves m_Path, the notice flags and m_DamagedCopy as they are. Open relies on this: it records
// what it found and then calls OpenFile, which closes first.
void PreferenceStore::Close() {
    m_Get.reset();
    m_Set.reset();
    m_Delete.reset();
    m_DeleteAll.reset();
    m_All.reset();
    m_Integrity.reset();
    m_Db.reset();
}

const PreferenceStore::Value* PreferenceStore::Cached(std::string_view key) const {
    auto it = m_Cache.find(key);
    if (it == m_Cache.end()) {
        std::optional<Value> value;
        sqlite3_stmt* statement = m_PendingDeleteAll ? nullptr : m_Get.get();  // a clear not yet on disk
        if (statement != nullptr) {
            StatementUse use(statement);
            if (BindText(statement, 1, key) == SQLITE_OK && sqlite3_step(statement) == SQLITE_ROW) {
                value = RowValue(statement, 0, 1);
            }
        }
        it = m_Cache.emplace(std::string(key), std::move(value)).first;
    }
    return it->second ? &*it->second : nullptr;
}

// Kinds are not converted: a key written with SetFloat gives the default here. Integers are stored
// with 64 bits, so 3000000000 in the file gives the default as well, instead of wrapping to a
// negative number.
int PreferenceStore::GetInt(std::string_view key, int defaultValue) const {
    const Value* value = Cached(key);
    const int64_t* number = value != nullptr ? std::get_if<int64_t>(value) : nullptr;
    return number != nullptr && *number >= INT_MIN && *number <= INT_MAX ? static_cast<int>(*number)
                                                                         : defaultValue;
}

bool PreferenceStore::ReadInt(std::string_view key, int64_t* out) const {
    const Value* value = Cached(key);
    const int64_t* number = value != nullptr ? std::get_if<int64_t>(value) : nullptr;
    if (number == nullptr) {
        return false;
    }
    *out = *number;
    return true;
}

std::optional<PreferenceStore::Value> PreferenceStore::Get(std::string_view key) const {
    const Value* value = Cached(key);
    return value != nullptr ? std::optional<Value>(*value) : std::nullopt;
}

// Each float fits exactly in a double, so a value written by SetFloat comes back as the same
// float.
float PreferenceStore::GetFloat(std::string_view key, float defaultValue) const {
    const Value* value = Cached(key);
    const double* number = value != nullptr ? std::get_if<double>(value) : nullptr;
    return number != nullptr ? static_cast<float>(*number) : defaultValue;
}

// A stored empty text is returned as it is; the default stands in only when there is no text under
// the key.
std::string PreferenceStore::GetString(std::string_view key, std::string_view defaultValue) const {
    std::string result;
    if (!ReadString(key, result)) {
        result.assign(defaultValue);
    }
    return result;
}

bool PreferenceStore::ReadString(std::string_view key, std::string& out) const {
    const Value* value = Cached(key);
    const std::string* text = value != nullptr ? std::get_if<std::string>(value) : nullptr;
    if (text == nullptr) {
        return false;
    }
    out.assign(*text);
    return true;
}

void PreferenceStore::SetInt(std::string_view key, int value) {
    // SetValue looks only at the argument that belongs to `kind`; the others are fillers.
    SetValue(key, kKindInt, value, 0.0, {});
}

void PreferenceStore::SetFloat(std::string_view key, float value) {
    if (std::isnan(value)) {
        // SQLite would store NaN as NULL; keep the previous value instead of a broken one.
        Log::Warning("prefs: refusing to store NaN under '{}'", key);
        return;
    }
    SetValue(key, kKindFloat, 0, static_cast<double>(value), {});
}

void PreferenceStore::SetString(std::string_view key, std::string_view value) {
    SetValue(key, kKindText, 0, 0.0, value);
}

void PreferenceStore::SetValue(std::string_view key, int kind, int64_t intValue, double realValue,
                               std::string_view text) {
    Value value;
    if (kind == kKindInt) {
        value = intValue;
    } else if (kind == kKindFloat) {
        value = realValue;
    } else {
        value = std::string(text);
    }
    Stage(key, std::move(value));
}

void PreferenceStore::Stage(std::string_view key, std::optional<Value> value) {
    if (!m_Db) {
        return;  // a store that could not be made (or was moved from) reads defaults and drops writes
    }
    auto cached = m_Cache.find(key);
    if (cached == m_Cache.end()) {
        cached = m_Cache.emplace(std::string(key), std::nullopt).first;
    }
    if (unsavedWrites() == 0) {
        // The ordinary write: one statement, and nothing kept aside (an int write of a key read before
        // allocates nothing, which a frame of a run relies on).
        const int rc = WriteOne(key, value);
        cached->second = value;
        if (rc == SQLITE_OK) {
            return;
        }
        m_Pending.emplace(std::string(key), std::move(value));
        NoteWriteFailure(key);
        return;
    }
    cached->second = value;
    auto pending = m_Pending.find(key);
    if (pending == m_Pending.end()) {
        m_Pending.emplace(std::string(key), std::move(value));
    } else {
        pending->second = std::move(value);
    }
    Flush();
}

int PreferenceStore::WriteOne(std::string_view key, const std::optional<Value>& value) {
    sqlite3_stmt* statement = value ? m_Set.get() : m_Delete.get();
    if (statement == nullptr) {
        return SQLITE_MISUSE;
    }
    StatementUse use(statement);
    int rc = BindText(statement, 1, key);
    if (value && rc == SQLITE_OK) {
        if (const auto* number = std::get_if<int64_t>(&*value)) {
            rc = sqlite3_bind_int(statement, 2, kKindInt);
            if (rc == SQLITE_OK) {
                rc = sqlite3_bind_int64(statement, 3, *number);
            }
        } else if (const auto* real = std::get_if<double>(&*value)) {
            rc = sqlite3_bind_int(statement, 2, kKindFloat);
            if (rc == SQLITE_OK) {
                rc = sqlite3_bind_double(statement, 3, *real);
            }
        } else {
            rc = sqlite3_bind_int(statement, 2, kKindText);
            if (rc == SQLITE_OK) {
                rc = BindText(statement, 3, std::get<std::string>(*value));
            }
        }
    }
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(statement);
    }
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

void PreferenceStore::NoteWriteFailure(std::string_view failedKey) {
    sqlite3* db = m_Db.get();
    const std::string message = sqlite3_errmsg(db);
    const WriteProblem problem = ProblemOf();
    if (sqlite3_get_autocommit(db) == 0) {
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);  // SQLite may have done it already
    }
    if (m_WriteProblem == WriteProblem::None) {
        // Said once a spell: every later write is retried quietly until one holds.
        Log::Warning(
            "prefs: writing '{}' failed in '{}': {}; {} values are kept in memory and written at "
            "the next save",
            failedKey, m_Path.string(), message, unsavedWrites());
    }
    m_WriteProblem = problem == WriteProblem::None ? WriteProblem::Failing : problem;
}

bool PreferenceStore::Flush() {
    if (unsavedWrites() == 0) {
        return true;
    }
    sqlite3* db = m_Db.get();
    if (db == nullptr) {
        return false;
    }
    // One unsaved value is one statement, so one transaction, as every ordinary write; more (the
    // writes a full disk refused, then this one) go in one transaction, all or none.
    const bool batch = unsavedWrites() > 1;
    int rc = batch ? sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) : SQLITE_OK;
    std::string failedKey;
    if (rc == SQLITE_OK && m_PendingDeleteAll) {
        if (sqlite3_stmt* statement = m_DeleteAll.get()) {
            StatementUse use(statement);
            rc = sqlite3_step(statement);
            rc = rc == SQLITE_DONE ? SQLITE_OK : rc;
        }
        failedKey = "every key";
    }
    for (auto it = m_Pending.begin(); rc == SQLITE_OK && it != m_Pending.end(); ++it) {
        rc = WriteOne(it->first, it->second);
        failedKey = it->first;
    }
    if (rc == SQLITE_OK && batch) {
        rc = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    }
    if (rc != SQLITE_OK) {
        NoteWriteFailure(failedKey);
        return false;
    }
    if (m_WriteProblem != WriteProblem::None) {
        Log::Info("prefs: '{}' takes writes again; {} unsaved values are on disk now", m_Path.string(),
                  unsavedWrites());
    }
    m_Pending.clear();
    m_PendingDeleteAll = false;
    m_WriteProblem = WriteProblem::None;
    return true;
}

bool PreferenceStore::Commit() {
    const bool flushed = Flush();
    sqlite3* db = m_Db.get();
    if (db == nullptr || m_ReadOnly) {
        return false;  // the values live in memory only
    }
    // Passive: it never waits for another connection, so leaving the game never stalls on a reader.
    int logFrames = 0;
    int folded = 0;
    const int rc = sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, &logFrames, &folded);
    if (rc != SQLITE_OK) {
        Log::Warning("prefs: folding the log into '{}' failed: {}", m_Path.string(), sqlite3_errmsg(db));
        return false;
    }
    return flushed && folded == logFrames;
}

// True for a value of any kind, so a key can exist and GetInt still return its default.
bool PreferenceStore::HasKey(std::string_view key) const {
    return Cached(key) != nullptr;
}

void PreferenceStore::DeleteKey(std::string_view key) {
    Stage(key, std::nullopt);
}

void PreferenceStore::DeleteAll() {
    if (!m_Db) {
        return;
    }
    m_Cache.clear();
    m_Pending.clear();
    m_PendingDeleteAll = true;
    Flush();
}

std::vector<std::pair<std::string, PreferenceStore::Value>> PreferenceStore::All() const {
    std::vector<std::pair<std::string, Value>> entries;
    sqlite3_stmt* statement = m_All.get();
    if (statement == nullptr) {
        return entries;
    }
    StatementUse use(statement);
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
        if (std::optional<Value> value = RowValue(statement, 1, 2)) {
            entries.emplace_back(ColumnText(statement, 0), std::move(*value));
        }
    }
    if (rc != SQLITE_DONE) {
        Log::Warning("prefs: listing '{}' failed: {}", m_Path.string(), sqlite3_errmsg(m_Db.get()));
    }
    if (unsavedWrites() == 0) {
        return entries;
    }
    // The values not on disk yet stand in for (or remove) the file's.
    std::map<std::string, Value, std::less<>> merged;
    if (!m_PendingDeleteAll) {
        for (auto& [key, value] : entries) {
            merged.emplace(std::move(key), std::move(value));
        }
    }
    for (const auto& [key, value] : m_Pending) {
        if (value) {
            merged.insert_or_assign(key, *value);
        } else {
            merged.erase(key);
        }
    }
    entries.clear();
    for (auto& [key, value] : merged) {
        entries.emplace_back(key, std::move(value));
    }
    return entries;
}

// Checks the open database, which in read-only mode is the copy in memory and not the file on
// disk. Unlike SetUp, it gathers every row of the report, one problem per line.
std::string PreferenceStore::IntegrityCheck() const {
    sqlite3_stmt* statement = m_Integrity.get();
    if (statement == nullptr) {
        return "no database is open";
    }
    StatementUse use(statement);
    std::string report;
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
        if (!report.empty()) {
            report += '\n';
        }
        report += ColumnText(statement, 0);
    }
    if (rc != SQLITE_DONE) {
        // The rows gathered so far are dropped, so an unfinished check cannot be mistaken for
        // "ok".
        return fmt::format("integrity check failed: {}", sqlite3_errmsg(m_Db.get()));
    }
    return report;
}

}  // namespace engine
