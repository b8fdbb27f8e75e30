// SaveBackup: the last good copy of a save file, "<save>.bak", and putting it back. Copies go through
// SQLite's online backup into a temporary file that is renamed into place, so a kill at any moment
// leaves either the old copy or the new one, never half of one.
#pragma once

#include <sqlite3.h>

#include <filesystem>
#include <string>

namespace engine {

class SaveBackup {
public:
    // "<save>.bak".
    static std::filesystem::path PathFor(const std::filesystem::path& save);
    // Copies the open database `source` to `target` (a plain single file, rollback journal), via
    // "<target>.tmp" and a rename. False with the reason when any step failed; `target` is then as before.
    static bool Write(sqlite3* source, const std::filesystem::path& target, std::string* error);
    // True when `file` exists, opens read-only and passes SQLite's integrity check; otherwise false
    // with the reason.
    static bool IsSound(const std::filesystem::path& file, std::string* reason);
    // Copies the backup at `backup` into a fresh main file at `save` (which must not exist).
    static bool Restore(const std::filesystem::path& backup, const std::filesystem::path& save,
                        std::string* error);
    // The open database `source` copied into `target` (another open database, such as an in-memory one).
    static bool CopyInto(sqlite3* source, sqlite3* target, std::string* error);
};

}  // namespace engine
