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

#include <unistd.h>

#include "engine/core/Log.h"
#include "engine/prefs/SaveBackup.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// SetUp compares this, as text, with the file's user_version, while kCreateSchema writes the
// number as a literal of its own. The two have to change together: with 2 here and 1 there, a
// store made today would be turned down as damaged at the next open.
constexpr int kSchemaVersion = 1;
// How long SQLite keeps retrying a locked database before a statement gives up with SQLITE_BUSY.
constexpr int kBusyTimeoutMs = 2000;
// OpenFile also compares paths with this name to tell a store in memory from one on disk.
constexpr const char* kMemoryPath = ":memory:";

// Value kinds as stored in the kind column.
constexpr int kKindInt = 0;
// These numbers are written into saved files and repeated in the CHECK below. Renumbering them
// would make rows already on disk read as another kind, or as missing.
constexpr int kKindFloat = 1;
constexpr int kKindText = 2;

// The CHECK keeps kind and the stored type in step, so a read never has to guess.
constexpr const char* kCreateSchema =
    "BEGIN;"
    "CREATE TABLE prefs ("
    " key TEXT PRIMARY KEY NOT NULL,"
    " kind INTEGER NOT NULL CHECK (kind IN (0, 1, 2)),"
    " value NOT NULL,"
    " CHECK ((kind = 0 AND typeof(value) = 'integer') OR (kind = 1 AND typeof(value) = 'real')"
    "        OR (kind = 2 AND typeof(value) = 'text'))"
    ") WITHOUT ROWID;"
    "PRAGMA user_version = 1;"
    "COMMIT;";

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
    // Emptiness stands for every way the first attempt can come to nothing: a failed open, a
    // failed serialize, or a database without pages. For a zero-byte file the fallback reads zero
    // bytes too, so the result is the same.
    const bool serialized = !image->empty();
    // Needed after a failed open as well, because SQLite usually hands back a handle then too.
    // Closing a null handle does nothing.
    sqlite3_close_v2(raw);
    if (!serialized) {
        std::ifstream in(file, std::ios::binary);
        if (!in) {
            *reason = fmt::format("cannot read '{}'", file.string());
            return false;
        }
        image->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        if (!image->empty() && PathExists(file.string() + "-wal")) {
            Log::Warning("prefs: the log beside '{}' cannot be read here; its last writes are left out",
                         file.string());
        }
    }
    // Offsets into the 100-byte header of an SQLite file, where 2 means write-ahead log and 1 the
    // ordinary rollback journal. A database in memory cannot keep such a log, so an image still
    // marked 2 would not open there.
    constexpr size_t kWriteVersion = 18;
    constexpr size_t kReadVersion = 19;
    if (image->size() >= 100 && (*image)[kWriteVersion] == 2 && (*image)[kReadVersion] == 2) {
        (*image)[kWriteVersion] = 1;
        (*image)[kReadVersion] = 1;
    }
    // An empty image is a success as well: the caller then starts from an empty database and sees
    // it as fresh. Bytes that are no database also pass through here, to be judged by SetUp.
    return true;
}

}  // namespace

// The source is left with null handles, so its setters return without writing.
PreferenceStore::PreferenceStore(PreferenceStore&& other) noexcept = default;
// Members are assigned in declaration order, so the old connection is closed while its old
// statements still exist. That works because DbCloser uses sqlite3_close_v2, which keeps the
// connection alive until its last statement is finalized; plain sqlite3_close would refuse and
// leak it.
PreferenceStore& PreferenceStore::operator=(PreferenceStore&& other) noexcept = default;
PreferenceStore::~PreferenceStore() = default;

// First settles what stands at the path (folder, file type, write access, stray log, missing
// file), then opens it, then acts on the OpenResult: Ready refreshes the copy, Failed leads to
// memory or an error, Damaged moves the file aside and goes on to the copy or a fresh store.
// `existed` says whether there is a file to open, and turns true once a missing one has been
// restored.
std::optional<PreferenceStore> PreferenceStore::Open(const std::filesystem::path& file, std::string* error) {
    auto fail = [error](std::string text) -> std::optional<PreferenceStore> {
        if (error != nullptr) {
            *error = std::move(text);
        }
        return std::nullopt;
    };
    // A path such as "saves/" names a folder and has no file name to open.
    if (file.empty() || !file.has_filename()) {
        return fail(fmt::format("'{}' is not a file path", file.string()));
    }
    std::error_code ec;
    PreferenceStore store;
    std::string reason;
    std::string backupReason;
    const fs::path parent = file.parent_path();
    // A bare name like "save.db" has an empty parent, which means the current folder, so there is
    // nothing to create.
    if (!parent.empty() && !fs::is_directory(parent, ec)) {
        fs::create_directories(parent, ec);
        if (ec) {
            return fail(fmt::format("cannot create folder '{}': {}", parent.string(), ec.message()));
        }
    }
    const fs::file_status status = fs::status(file, ec);
    bool existed = fs::exists(status);
    // A folder or device at this path is a wrong path, not a damaged save, so it is reported and
    // stays where it is.
    if (existed && !fs::is_regular_file(status)) {
        return fail(fmt::format("'{}' exists but is not a regular file", file.string()));
    }
    const fs::path backup = SaveBackup::PathFor(file);
    // The folder counts as much as the file: the log, the backup and the renames below all make
    // new names in it. Asked before the first step that would change something beside the save.
    if (!CanWrite(parent) || (existed && !CanWrite(file))) {
        return OpenReadOnly(file, backup, error);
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
            // Reported through damagedCopy() even though the main file itself was missing.
            store.m_DamagedCopy = *movedTo;
        }
        // Only a restore cut short leaves the copy without the file: finish it.
        if (SaveBackup::IsSound(backup, &backupReason)) {
            std::string restoreError;
            if (SaveBackup::Restore(backup, file, &restoreError)) {
                Log::Warning("prefs: '{}' was missing; restored the last good copy '{}'", file.string(),
                             backup.string());
                store.m_RestoredFromBackup = true;
                // The restored file now goes through the same checks as one found in place, and is
                // opened without SQLITE_OPEN_CREATE. If the restore fails this stays false, and
                // OpenFile below makes a new store.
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
        // Creation is allowed only when no file was there. Should an existing file vanish in the
        // meantime, the open fails instead of quietly starting an empty save.
        result = store.OpenFile(file, !existed, &reason);
    }
    // Catches what the size test above cannot: a file that has bytes and passes the integrity
    // check, but holds version 0 and no tables. m_Fresh is set by SetUp, so this can only be asked
    // after OpenFile.
    if (result == OpenResult::Ready && store.m_Fresh && existed &&
        SaveBackup::IsSound(backup, &backupReason)) {
        // An empty file beside a good copy was cut down (truncated), not made by this code.
        result = OpenResult::Damaged;
        reason = "the file is empty but its last good copy is not";
    }
    if (result == OpenResult::Ready) {
        // Runs only after SetUp has accepted the file, so a file that failed the integrity check
        // does not replace the last good copy.
        store.KeepBackup(backup);
        return store;
    }
    if (result == OpenResult::Failed) {
        // A folder or file that refuses writes is the environment's doing, not damage: play in memory.
        const int code = store.m_Db ? sqlite3_errcode(store.m_Db.get()) & 0xff : SQLITE_CANTOPEN;
        if ((store.m_Db && sqlite3_db_readonly(store.m_Db.get(), "main") == 1) ||
            (!existed && (code == SQLITE_CANTOPEN || code == SQLITE_READONLY || code == SQLITE_PERM))) {
            store.Close();
            return OpenReadOnly(file, backup, error);
        }
        // Other failures, such as a lock held longer than the busy timeout, prove nothing about
        // the contents, so the file is left in place and the caller gets the reason.
        return fail(fmt::format("cannot open '{}': {}", file.string(), reason));
    }

    // The connection must let go before the rename; SQLite would otherwise go on working with a
    // file whose log no longer has the matching name.
    store.Close();
    std::string moveError;
    std::optional<fs::path> movedTo = MoveAside(file, &moveError);
    if (!movedTo) {
        return fail(fmt::format("'{}' is not a usable store ({}) and {}", file.string(), reason, moveError));
    }
    store.m_DamagedCopy = *movedTo;
    // The file that just failed may itself be a copy put back earlier in this call, so the flag
    // starts over and is set again only if the restore below holds.
    store.m_RestoredFromBackup = false;
    if (SaveBackup::IsSound(backup, &backupReason)) {
        std::string restoreError;
        // The restored file must also pass OpenFile. With `create` false, a restore that left
        // nothing behind cannot pass as a new, empty store.
        if (SaveBackup::Restore(backup, file, &restoreError) &&
            store.OpenFile(file, false, &restoreError) == OpenResult::Ready) {
            Log::Warning(
                "prefs: '{}' is not a usable store ({}); moved it to '{}' and restored the last "
                "good copy '{}'",
                file.string(), reason, movedTo->string(), backup.string());
            store.m_RestoredFromBackup = true;
            // KeepBackup is skipped here, since the file was just made from that same copy.
            return store;
        }
        Log::Warning("prefs: cannot restore '{}' from '{}': {}", file.string(), backup.string(),
                     restoreError);
        // Closed first, so that the half-made file can be removed and OpenFile below can create a
        // new one under that name.
        store.Close();
        std::error_code removeError;
        fs::remove(file, removeError);  // our own half-made copy, never the player's file
    } else if (PathExists(backup)) {
        std::string backupMoveError;
        // Moves the unusable copy out of the way, so that KeepBackup below does not write over the
        // only remains of it.
        if (std::optional<fs::path> badCopy = MoveAside(backup, &backupMoveError)) {
            Log::Warning("prefs: the last good copy is not usable either ({}); moved it to '{}'",
                         backupReason, badCopy->string());
        }
    }
    Log::Warning("prefs: '{}' is not a usable store ({}); moved it to '{}' and started a fresh one",
                 file.string(), reason, movedTo->string());
    std::string freshReason;
    if (store.OpenFile(file, true, &freshReason) != OpenResult::Ready) {
        return fail(fmt::format("cannot create a fresh store at '{}': {}", file.string(), freshReason));
    }
    store.m_ResetAfterDamage = true;
    store.KeepBackup(backup);
    return store;
}

// Tries three sources in turn: the file, its last good copy, an empty store. All of them end up in
// a database in memory, and `file` is not written. m_Path still names the real file, so messages
// and path() speak of the save the player knows.
std::optional<PreferenceStore> PreferenceStore::OpenReadOnly(const std::filesystem::path& file,
                                                             const std::filesystem::path& backup,
                                                             std::string* error) {
    PreferenceStore store;
    store.m_Path = file;
    store.m_ReadOnly = true;
    std::string reason;
    std::string backupReason;
    std::string damage;
    // Loads `source` into a fresh in-memory connection and makes it a store.
    auto load = [&store](const fs::path& source, std::string* why) {
        // An earlier attempt may have left a connection and statements behind; they go before the
        // new connection takes their place.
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
        // With no bytes to load, the new connection is already an empty database; SetUp then
        // creates the table in it and sets m_Fresh.
        if (!image.empty()) {
            // The buffer must come from SQLite's allocator because FREEONCLOSE hands it over:
            // SQLite frees it on close, and also when the deserialize call fails, so there is no
            // free here. RESIZEABLE lets SQLite reallocate it; without that the store could not
            // grow past the size of the loaded image.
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
    };
    std::error_code ec;
    const bool existed = fs::is_regular_file(file, ec);
    // A file that loads but is empty is passed over when a sound copy exists, the same rule Open
    // uses for a writable file. Without a sound copy, the empty file is accepted as a new store.
    if (existed && load(file, &reason) && !(store.m_Fresh && SaveBackup::IsSound(backup, &backupReason))) {
        Log::Warning(
            "prefs: '{}' cannot be written; playing on a copy in memory, progress of this session "
            "is not kept",
            file.string());
        return store;
    }
    // A failed load fills `reason`, so an empty one here means the file loaded but was passed over
    // for its copy.
    if (existed) {
        damage = reason.empty() ? "the file is empty" : reason;
    }
    if (SaveBackup::IsSound(backup, &backupReason) && load(backup, &backupReason)) {
        Log::Warning("prefs: '{}' cannot be written{}; playing on its last good copy in memory",
                     file.string(), damage.empty() ? "" : fmt::format(" and is not usable ({})", damage));
        store.m_RestoredFromBackup = true;
        return store;
    }
    std::string freshReason;
    store.Close();
    sqlite3* memory = nullptr;
    sqlite3_open_v2(kMemoryPath, &memory, SQLITE_OPEN_READWRITE, nullptr);
    store.m_Db.reset(memory);
    // `memory` is null when SQLite could not even allocate a connection, and SetUp must not run on
    // that.
    if (memory == nullptr || store.SetUp(true, &freshReason) != OpenResult::Ready) {
        if (error != nullptr) {
            *error = fmt::format("cannot make a store in memory for '{}': {}", file.string(), freshReason);
        }
        return std::nullopt;
    }
    Log::Warning("prefs: '{}' cannot be written{}; playing on an empty store in memory", file.string(),
                 damage.empty() ? "" : fmt::format(" and is not usable ({})", damage));
    // A save that was simply not there is an ordinary first start, so the flag is set only when a
    // file existed and could not be used.
    store.m_ResetAfterDamage = !damage.empty();
    return store;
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
    // Without the create flag, SQLite reports a missing file as an error instead of making one.
    const int flags = SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0);
    sqlite3* raw = nullptr;
    int rc = sqlite3_open_v2(file.c_str(), &raw, flags, nullptr);
    // The handle is kept before `rc` is looked at: a failed open usually returns one too, it has
    // to be closed, and Open reads the error code from it.
    m_Db.reset(raw);
    if (rc != SQLITE_OK) {
        *reason = raw != nullptr ? sqlite3_errmsg(raw) : sqlite3_errstr(rc);
        return IsDamageCode(rc) ? OpenResult::Damaged : OpenResult::Failed;
    }
    // Asked to open for writing, SQLite falls back to read-only on a protected file and still
    // returns SQLITE_OK. Without this test the refusal would show up only at a later write.
    if (!inMemory && sqlite3_db_readonly(m_Db.get(), "main") == 1) {
        *reason = "the file is read-only";
        return OpenResult::Failed;
    }
    return SetUp(inMemory, reason);
}

// The order protects files that are not ours: the integrity check and the version test come before
// the first statement that changes the database, and the switch to the write-ahead log comes last.
// SQLite reads little at open, so damage usually shows at the first query here rather than in
// OpenFile.
PreferenceStore::OpenResult PreferenceStore::SetUp(bool inMemory, std::string* reason) {
    sqlite3* db = m_Db.get();
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    // Until the file is known to be ours, closing must not fold its log into it.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);

    // Returns nothing when the caller may go on, or the result SetUp should return at once.
    auto query = [&](const char* sql, std::string* out) -> std::optional<OpenResult> {
        int code = QueryOne(db, sql, out, reason);
        if (code == SQLITE_OK) {
            return std::nullopt;
        }
        return IsDamageCode(code) ? OpenResult::Damaged : OpenResult::Failed;
    };
    // The full check: a save is a few pages, so it costs little more than the quick one, and it also
    // compares every index with its table.
    std::string check;
    if (auto bad = query("PRAGMA integrity_check", &check)) {
        return *bad;
    }
    // A sound database answers with the single row "ok"; other text describes the first problem
    // found.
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

    // Both must hold. Version 0 with 3 tables is somebody else's database: it is not fresh, "0"
    // differs from "1", and it is turned down instead of getting our table added. A version 2 file
    // is turned down in the same way. The count covers every schema entry, indexes included.
    m_Fresh = version == "0" && tables == "0";
    if (!m_Fresh && version != std::to_string(kSchemaVersion)) {
        *reason = fmt::format("schema version {} with {} tables, expected version {}", version, tables,
                              kSchemaVersion);
        return OpenResult::Damaged;
    }
    if (m_Fresh) {
        char* message = nullptr;
        // The table and the version number are committed in one transaction. A kill in between
        // leaves version 0 and no tables, which the next open sees as fresh again.
        int rc = sqlite3_exec(db, kCreateSchema, nullptr, nullptr, &message);
        if (rc != SQLITE_OK) {
            *reason =
                fmt::format("creating the table: {}", message != nullptr ? message : sqlite3_errstr(rc));
            sqlite3_free(message);
            // sqlite3_exec stops at the failing statement and leaves the BEGIN open. The result is
            // ignored, since SQLite may already have rolled back by itself.
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            return IsDamageCode(rc) ? OpenResult::Damaged : OpenResult::Failed;
        }
    }
    if (!PrepareStatements(reason)) {
        int code = sqlite3_errcode(db) & 0xff;
        // A statement that does not fit the tables means a schema this code cannot read.
        return code == SQLITE_ERROR || IsDamageCode(code) ? OpenResult::Damaged : OpenResult::Failed;
    }
    // A database in memory has no file to keep a log beside, so the journal settings below do not
    // apply.
    if (inMemory) {
        return OpenResult::Ready;
    }

    // Only a file known to be ours is switched to the write-ahead log.
    std::string mode;
    if (auto bad = query("PRAGMA journal_mode = WAL", &mode)) {
        return *bad;
    }
    // SQLite answers with the mode in force and gives no error when it cannot switch, as on some
    // file systems. The store still works in the other mode, so this is only a warning.
    if (mode != "wal") {
        Log::Warning("prefs: '{}' cannot use a write-ahead log, journal mode is '{}'", m_Path.string(), mode);
    }
    // In WAL mode NORMAL syncs at checkpoints instead of at each commit. A killed process loses no
    // finished write; a power cut may lose the latest ones but does not corrupt the file.
    if (auto bad = query("PRAGMA synchronous = NORMAL", &mode)) {
        return *bad;
    }
    // Undoes the setting made at the top: from here on, closing may fold the log into the file.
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

// A DELETE finishes without a row, so false covers both a successful delete and a failure; only
// the log tells them apart.
bool PreferenceStore::RunKeyed(sqlite3_stmt* statement, std::string_view key, const char* what) const {
    if (statement == nullptr) {
        return false;
    }
    StatementUse use(statement);
    int rc = BindText(statement, 1, key);
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(statement);
    }
    if (rc != SQLITE_DONE && rc != SQLITE_ROW) {
        Log::Warning("prefs: {} '{}' failed in '{}': {}", what, key, m_Path.string(),
                     sqlite3_errmsg(m_Db.get()));
        return false;
    }
    return rc == SQLITE_ROW;
}

// An entry in m_Cache may hold a value or nullopt, so a missing key costs one query and not one
// per read. The pointer stays good while other keys are added, because map nodes do not move, but
// not past a delete or DeleteAll. Reading changes the map although the method is const, so reads
// from several threads need a lock around them.
const PreferenceStore::Value* PreferenceStore::Cached(std::string_view key) const {
    // The map's std::less<> compares a string_view directly, so a hit builds no std::string.
    auto it = m_Cache.find(key);
    if (it == m_Cache.end()) {
        std::optional<Value> value;
        if (sqlite3_stmt* statement = m_Get.get()) {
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

// Writes to the database first and to the cache only after success, so the cache does not hold a
// value the database refused. `rc` is carried through the steps: a failed bind skips the rest and
// ends in the same error branch as a failed step.
void PreferenceStore::SetValue(std::string_view key, int kind, int64_t intValue, double realValue,
                               std::string_view text) {
    sqlite3_stmt* statement = m_Set.get();
    if (statement == nullptr) {
        return;
    }
    StatementUse use(statement);
    int rc = BindText(statement, 1, key);
    if (rc == SQLITE_OK) {
        rc = sqlite3_bind_int(statement, 2, kind);
    }
    if (rc == SQLITE_OK) {
        if (kind == kKindInt) {
            rc = sqlite3_bind_int64(statement, 3, intValue);
        } else if (kind == kKindFloat) {
            rc = sqlite3_bind_double(statement, 3, realValue);
        } else {
            rc = BindText(statement, 3, text);
        }
    }
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(statement);
    }
    auto it = m_Cache.find(key);
    // The upsert returns no rows, so SQLITE_DONE is its one successful outcome.
    if (rc != SQLITE_DONE) {
        Log::Warning("prefs: writing '{}' failed in '{}': {}", key, m_Path.string(),
                     sqlite3_errmsg(m_Db.get()));
        if (it != m_Cache.end()) {
            m_Cache.erase(it);  // the file decides again at the next read
        }
        return;
    }
    Value value;
    if (kind == kKindInt) {
        value = intValue;
    } else if (kind == kKindFloat) {
        value = realValue;
    } else {
        value = std::string(text);
    }
    if (it == m_Cache.end()) {
        m_Cache.emplace(std::string(key), std::move(value));
    } else {
        // Also replaces a nullopt left by an earlier read of the then missing key.
        it->second = std::move(value);
    }
}

// True for a value of any kind, so a key can exist and GetInt still return its default.
bool PreferenceStore::HasKey(std::string_view key) const {
    return Cached(key) != nullptr;
}

void PreferenceStore::DeleteKey(std::string_view key) {
    RunKeyed(m_Delete.get(), key, "deleting");
    // Erases through the iterator because erasing by key would need a std::string built from the
    // view.
    if (auto it = m_Cache.find(key); it != m_Cache.end()) {
        m_Cache.erase(it);  // read from the file again next time, whether or not the delete held
    }
}

// Removes the rows but keeps the table and the version number, so the next Open does not see a
// fresh file and bring the old progress back from the copy.
void PreferenceStore::DeleteAll() {
    sqlite3_stmt* statement = m_DeleteAll.get();
    if (statement == nullptr) {
        return;
    }
    StatementUse use(statement);
    if (sqlite3_step(statement) != SQLITE_DONE) {
        Log::Warning("prefs: clearing '{}' failed: {}", m_Path.string(), sqlite3_errmsg(m_Db.get()));
    }
    // Cleared even after a failure, so later reads show what the database really holds.
    m_Cache.clear();
}

// Reads the database and not m_Cache, which knows only the keys used so far. Nothing is missed,
// because SetValue writes through at once. If a step fails midway, the rows read until then are
// returned.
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
