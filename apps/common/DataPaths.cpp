/*
 * Turns a caller's folder options and the binary's own location into the folders the game reads
 * and writes. One path settles the save folder, creating it if needed. The other builds an ordered
 * list of candidate roots and takes the first that holds the content. A failure comes back as an
 * empty optional, with the reason in the error string when the caller passed one.
 */
#include "apps/common/DataPaths.h"

#include <SDL.h>

#include <system_error>
#include <vector>

#include "engine/core/Log.h"
#include "engine/ui/UIFont.h"

namespace {

// The error_code overload reports a missing or unreadable path as false instead of throwing, so a
// search can go on to its next candidate.
bool IsDir(const std::filesystem::path& dir) {
    std::error_code ec;
    return std::filesystem::is_directory(dir, ec);
}

std::filesystem::path BinaryDir() {
    char* base = SDL_GetBasePath();
    if (base == nullptr) {
        return {};
    }
    // The path copies SDL's string, so the buffer can be freed before returning.
    std::filesystem::path dir(base);
    SDL_free(base);
    return dir;
}

}  // namespace

std::optional<std::filesystem::path> ResolveDataDir(const std::string& given, std::string* error) {
    std::filesystem::path dir;
    if (!given.empty()) {
        dir = given;
    } else {
        char* pref = SDL_GetPrefPath("", "contour");
        if (pref == nullptr) {
            if (error) {
                *error = std::string("no user data folder: ") + SDL_GetError();
            }
            return std::nullopt;
        }
        dir = pref;
        SDL_free(pref);
    }
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec || !std::filesystem::is_directory(dir)) {
        if (error) {
            *error = "cannot use the data folder " + dir.string() + (ec ? ": " + ec.message() : "");
        }
        return std::nullopt;
    }
    return dir.lexically_normal();
}

std::filesystem::path SavePath(const std::filesystem::path& dataDir) {
    return dataDir / "progress.db";
}

std::optional<ContentDirs> FindContent(const std::string& tablesOption, std::string* error) {
    return FindContentFrom(BinaryDir(), tablesOption, error);
}

std::optional<ContentDirs> FindContentFrom(const std::filesystem::path& binDir,
                                           const std::string& tablesOption, std::string* error) {
    std::vector<std::filesystem::path> candidates;
    if (!binDir.empty()) {
        // Order is priority. A binary in /opt/game/bin gives /opt/game/bin/content first, then
        // /opt/game/share/contour.
        candidates.push_back((binDir / "content").lexically_normal());
        candidates.push_back((binDir / ".." / "share" / "contour").lexically_normal());
    }
    if (!tablesOption.empty()) {
        // Made absolute first so that a bare relative name has a parent: "tables" yields the
        // current directory.
        candidates.push_back(std::filesystem::absolute(tablesOption).lexically_normal().parent_path());
    }
    for (const std::filesystem::path& root : candidates) {
        // With a tables option a root needs only its layouts, because the tables come from the
        // option.
        if (!IsDir(root / "paragraphs") || (tablesOption.empty() && !IsDir(root / "tables"))) {
            continue;
        }
        ContentDirs dirs;
        dirs.tables = tablesOption.empty() ? root / "tables" : std::filesystem::path(tablesOption);
        dirs.layouts = root / "paragraphs";
        dirs.fonts = IsDir(root / "fonts") ? root / "fonts" : engine::UIFont::kDesktopDirectory;
        engine::Log::Info("content: tables {}, layouts {}, fonts {}", dirs.tables.string(),
                          dirs.layouts.string(), dirs.fonts.string());
        return dirs;
    }
    if (error != nullptr) {
        *error = "the game's content (tables/ and paragraphs/) is in none of the folders searched:";
        for (const std::filesystem::path& root : candidates) {
            *error += " " + root.string();
        }
        if (binDir.empty()) {
            *error += " (the binary's own folder is unknown)";
        }
    }
    return std::nullopt;
}
