// DataPaths: where the save, the tables, the layouts and the fonts are found.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

// The folder of the save: the given one, or SDL's preference path for the game. Created if missing.
std::optional<std::filesystem::path> ResolveDataDir(const std::string& given, std::string* error);
// The save file inside a data folder.
std::filesystem::path SavePath(const std::filesystem::path& dataDir);
// The folder of the ten tables: the given one, the one shipped beside the binary, or the source tree's.
std::filesystem::path ResolveTablesDir(const std::string& given);
// The folder of the paragraph layouts shipped with the game.
std::filesystem::path ResolveLayoutsDir();
// The folder mounted as "fonts/": fonts shipped beside the binary (content/fonts) when there are any,
// else the folder the desktop's fonts-dejavu-core package installs the UI fonts to.
std::filesystem::path ResolveFontsDir();
