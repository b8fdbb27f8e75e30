// PreferenceStore: the persistent key-value store of saved progress, on one SQLite file. Each write is
// one transaction (WAL journal, bounded to a few hundred KB), so a kill at any moment leaves the last
// completed write on disk. A write the file refuses (a full or failing disk) is kept in memory and
// written again, with every other unsaved one, at the next write. Reads are answered from memory after
// a key's first read (the game reads its settings at every sound and vibration): the store assumes it
// is the file's only writer while it is open.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace engine {

class PreferenceStore {
public:
    using Value = std::variant<int64_t, double, std::string>;

    // Why the store cannot write its file: at open (the store then lives in memory) or at the last write.
    enum class WriteProblem {
        None,        // every value is on disk
        Refused,     // the folder or the file refuses writes (permissions, read-only storage)
        DeviceFull,  // the device (or the user's quota) is full
        Failing,     // any other failure of the file or the disk (I/O errors, locks)
    };

    // Opens (or creates) the store at `file` and checks it with SQLite's integrity check. A sound file
    // is then copied to "<file>.bak" (the last good copy). A file that is not a sound store is moved
    // aside (renamed with a ".damaged-<time>" suffix, logged, never deleted) and the last good copy is
    // put in its place, or a fresh store when there is none. A file or folder that cannot be written
    // is read into memory: the game plays on, and the file stays as it was. So is a sound file that
    // cannot be opened for writing for any other reason (a full or failing disk); a file that fails to
    // open or check and is not sound when read into memory is damage. Returns nothing only when no
    // store can be made at all (the path names a folder or sits under a file); the error says why.
    static std::optional<PreferenceStore> Open(const std::filesystem::path& file,
                                               std::string* error = nullptr);
    // A store that lives in memory only (tests, tools).
    static PreferenceStore OpenInMemory();

    PreferenceStore(PreferenceStore&& other) noexcept;
    PreferenceStore& operator=(PreferenceStore&& other) noexcept;
    PreferenceStore(const PreferenceStore&) = delete;
    PreferenceStore& operator=(const PreferenceStore&) = delete;
    ~PreferenceStore();

    // Reads return the default when the key is missing or holds another kind of value.
    int GetInt(std::string_view key, int defaultValue) const;
    float GetFloat(std::string_view key, float defaultValue) const;
    std::string GetString(std::string_view key, std::string_view defaultValue) const;
    // The int under `key` into `out`; false (out untouched) when the key is missing or of another kind.
    bool ReadInt(std::string_view key, int64_t* out) const;
    // The value under `key` as stored, of whichever kind; nullopt when the key is missing.
    std::optional<Value> Get(std::string_view key) const;
    // The text under `key` into `out`, reusing its capacity; false (out untouched) when there is none.
    bool ReadString(std::string_view key, std::string& out) const;
    // Writes go to memory at once and to the file in the same call; one the file refuses stays in
    // memory (reads see it) and is retried, with every other unsaved one, at the next write or Flush.
    void SetInt(std::string_view key, int value);
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);
    bool HasKey(std::string_view key) const;
    void DeleteKey(std::string_view key);
    void DeleteAll();
    // Writes every unsaved value to the file in one transaction; true when nothing is left unsaved.
    // The destructor tries once more; what it cannot write is lost, with one error logged.
    bool Flush();
    // Flush, then makes the file hold every value by itself and be on the disk: the write-ahead log is
    // folded into it and both are synced. The game does this when it leaves the screen, since a phone
    // may end a process in the background without a word, and its power may go after that. True when
    // nothing is left unsaved and the file holds it all (a reader that keeps an old snapshot can hold
    // part of the log back; it is folded in at a later checkpoint).
    bool Commit();
    // Values set (or deleted) that are not on disk yet.
    size_t unsavedWrites() const { return m_Pending.size() + (m_PendingDeleteAll ? 1 : 0); }
    // Why the last write to the file failed; None once every value is on disk.
    WriteProblem writeProblem() const { return m_WriteProblem; }

    // Every key with its value, sorted by key (the progress dump of the command line), unsaved ones
    // included.
    std::vector<std::pair<std::string, Value>> All() const;
    const std::filesystem::path& path() const { return m_Path; }
    // SQLite's integrity check of the file; "ok" when sound.
    std::string IntegrityCheck() const;

    // What Open found, for the one notice the game gives the player.
    // The file was damaged (or missing beside its copy) and the last good copy was put back.
    bool restoredFromBackup() const { return m_RestoredFromBackup; }
    // The file was damaged and there was no good copy: the store started empty.
    bool resetAfterDamage() const { return m_ResetAfterDamage; }
    // The file or its folder cannot be written: the store lives in memory and writes last until exit.
    bool readOnly() const { return m_ReadOnly; }
    // Why the store is read-only (None when it is not).
    WriteProblem readOnlyCause() const { return m_ReadOnlyCause; }
    // Where the damaged file was moved; empty when nothing was moved.
    const std::filesystem::path& damagedCopy() const { return m_DamagedCopy; }

private:
    // The value under `key` (null when the key is missing), read from the file once.
    const Value* Cached(std::string_view key) const;

    struct DbCloser {
        void operator()(sqlite3* db) const noexcept { sqlite3_close_v2(db); }
    };
    struct StatementFinalizer {
        void operator()(sqlite3_stmt* statement) const noexcept { sqlite3_finalize(statement); }
    };
    using Db = std::unique_ptr<sqlite3, DbCloser>;
    using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;
    enum class OpenResult { Ready, Damaged, Failed };

    PreferenceStore() = default;
    // Opens `file` (creating it when `create`), checks it and prepares the statements. Damaged means
    // the file is there but is not a store this code can read; Failed means SQLite itself failed.
    OpenResult OpenFile(const std::filesystem::path& file, bool create, std::string* reason);
    // The store in memory, loaded from `file` (or `backup` when `file` is not sound, or empty).
    static std::optional<PreferenceStore> OpenReadOnly(const std::filesystem::path& file,
                                                       const std::filesystem::path& backup,
                                                       WriteProblem cause, std::string* error);
    // Loads `source` into a fresh in-memory connection of `store` and makes it a store.
    static bool LoadImage(PreferenceStore& store, const std::filesystem::path& source, std::string* why);
    // Whether `file` reads as a sound store in memory (so a failed open of it is the disk's doing).
    static bool ReadsAsSound(const std::filesystem::path& file, std::string* reason);
    // What kept the connection from writing, from its last error.
    WriteProblem ProblemOf() const;
    // Makes the open connection a store: the integrity check, the table when new, the statements and,
    // for a file, the write-ahead log.
    OpenResult SetUp(bool inMemory, std::string* reason);
    bool PrepareStatements(std::string* reason);
    // Copies the open, checked file to `backup`; a failure is logged and leaves the old copy.
    void KeepBackup(const std::filesystem::path& backup) const;
    void Close();
    void SetValue(std::string_view key, int kind, int64_t intValue, double realValue, std::string_view text);
    // Writes one value (or deletes the key, for nullopt) with the prepared statements; the SQLite code.
    int WriteOne(std::string_view key, const std::optional<Value>& value);
    // After a failed write: rolls back what is open, logs the first failure of a spell, notes the problem.
    void NoteWriteFailure(std::string_view failedKey);
    // Writes `value` for `key` (with everything unsaved); what the file refuses stays in memory.
    void Stage(std::string_view key, std::optional<Value> value);

    std::filesystem::path m_Path;
    // Statements are declared after the connection so they are finalized first.
    Db m_Db;
    Statement m_Get;
    Statement m_Set;
    Statement m_Delete;
    Statement m_DeleteAll;
    Statement m_All;
    Statement m_Integrity;
    // What each key read or written so far holds; nullopt: known to be missing.
    mutable std::map<std::string, std::optional<Value>, std::less<>> m_Cache;
    // Values set (nullopt: deleted) that the file has not taken yet, and a clear it has not taken.
    std::map<std::string, std::optional<Value>, std::less<>> m_Pending;
    bool m_PendingDeleteAll = false;
    WriteProblem m_WriteProblem = WriteProblem::None;
    WriteProblem m_ReadOnlyCause = WriteProblem::None;
    // What kept the last OpenFile from writing, taken when it failed.
    WriteProblem m_OpenProblem = WriteProblem::None;
    bool m_Fresh = false;  // the open file held no table yet
    bool m_RestoredFromBackup = false;
    bool m_ResetAfterDamage = false;
    bool m_ReadOnly = false;
    std::filesystem::path m_DamagedCopy;
};

}  // namespace engine
