// DataPaths: where the save, the tables, the layouts and the fonts are found.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

// The folder of the save: the given one, or SDL's preference path for the game. Created if missing.
std::optional<std::filesystem::path> ResolveDataDir(const std::string& given, std::string* error);
// The save file inside a data folder.
std::filesystem::path SavePath(const std::filesystem::path& dataDir);

// The folders the game's content is read from.
struct ContentDirs {
    std::filesystem::path tables;   // the ten tables
    std::filesystem::path layouts;  // the paragraph layouts
    std::filesystem::path fonts;    // mounted as "fonts/"
};

// Finds the content in the first of these folders that holds it (tables/ and paragraphs/): `content`
// beside the binary (a build tree), `../share/contour` from the binary (an installed game), and the
// folder above `tablesOption`. A given `tablesOption` replaces the found folder's tables. The fonts are
// the found folder's fonts/ when there is one, else the folder the desktop's fonts-dejavu-core package
// installs them to. Nullopt, with the folders searched in `error`, when none holds the content.
std::optional<ContentDirs> FindContent(const std::string& tablesOption, std::string* error);
// The same search from a given binary folder (empty: unknown).
std::optional<ContentDirs> FindContentFrom(const std::filesystem::path& binDir,
                                           const std::string& tablesOption, std::string* error);
