// Resources: templates (prefabs) and text assets by path. Content registers a factory per path; the game
// loads by path and instantiates, as it would on a packaged build. Text and binary assets are read
// through SDL_RWops, so the same call reads APK assets on a phone.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class GameObject;

struct Prefab {
    std::string path;  // "Actor/Role01"
    std::string name;  // the template's own name, "Role01"
    std::function<void(GameObject& root)> build;
};

class Resources {
public:
    // Registers (or replaces) the template at a path. The name defaults to the path's last segment.
    static void Register(std::string path, std::function<void(GameObject& root)> build,
                         std::string name = {});
    // The template at a path, or null when nothing is registered there.
    static const Prefab* Load(std::string_view path);
    static std::vector<std::string> PrefabPaths();
    static void ClearPrefabs();

    // Text assets: paths starting with `prefix` are files `<directory>/<rest><extension>`.
    static void MountText(std::string prefix, std::filesystem::path directory, std::string extension);
    // Binary assets (fonts): paths starting with `prefix` are files `<directory>/<rest>`, the asset's
    // name carrying its own extension ("fonts/DejaVuSans.ttf").
    static void MountFiles(std::string prefix, std::filesystem::path directory);
    static void UnmountAll();
    // The file an asset path resolves to (for messages), or empty when no mount matches.
    static std::string Location(std::string_view path);
    static std::string TextLocation(std::string_view path) { return Location(path); }
    // The text of an asset, or nothing (with the reason, when asked) when it cannot be read.
    static std::optional<std::string> LoadText(std::string_view path, std::string* error = nullptr);
    // The bytes of an asset, read whole and exactly (NULs included), or nothing with the reason.
    static std::optional<std::vector<unsigned char>> LoadBytes(std::string_view path,
                                                               std::string* error = nullptr);

    // Assets are read only from regular files (a folder, a pipe or a device is refused by name, where the
    // file system can tell) of at most this many bytes: a larger one is refused before it is read.
    static constexpr size_t kDefaultMaxAssetBytes = size_t{32} << 20;
    static size_t MaxAssetBytes();
    // Sets the bound (tests and fuzzing use a small one); 0 restores the default.
    static void SetMaxAssetBytes(size_t bytes);
};

}  // namespace engine
