/*
 * Finds the folders a desktop start reads and writes. A non-empty folder given by the caller wins;
 * without one the save goes to SDL's per-user folder, and content comes from beside the binary or
 * from the source tree. Only the data folder is created and checked here; the content paths are
 * handed back without a test that their files exist.
 */
#include "apps/common/DataPaths.h"

#include <SDL.h>

#include <system_error>

#include "engine/ui/UIFont.h"

namespace {

// The content folder: shipped beside the binary, or the source tree's in a development build.
std::filesystem::path ShippedContentDir() {
    // SDL hands over a string that must be freed with SDL_free, so the path copies it first. A
    // null base simply moves on to the source tree.
    if (char* base = SDL_GetBasePath()) {
        const std::filesystem::path beside = std::filesystem::path(base) / "content";
        SDL_free(base);
        std::error_code ec;
        if (std::filesystem::is_directory(beside, ec)) {
            return beside;
        }
    }
    // The configured folder lies inside the content folder; callers append "tables", "paragraphs"
    // or "fonts" to its parent.
    return std::filesystem::path(CONTOUR_SOURCE_CONTENT_DIR).parent_path();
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
    // An existing folder is not an error for create_directories.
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

std::filesystem::path ResolveTablesDir(const std::string& given) {
    if (!given.empty()) {
        return given;
    }
    return ShippedContentDir() / "tables";
}

std::filesystem::path ResolveLayoutsDir() {
    return ShippedContentDir() / "paragraphs";
}

std::filesystem::path ResolveFontsDir() {
    const std::filesystem::path shipped = ShippedContentDir() / "fonts";
    std::error_code ec;
    if (std::filesystem::is_directory(shipped, ec)) {
        return shipped;
    }
    return engine::UIFont::kDesktopDirectory;
}
