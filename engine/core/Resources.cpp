/*
 * Keeps two process-wide tables in one static made on first use: prefabs keyed by path, and mounts
 * that tie a path prefix to a directory and an extension. Prefabs come straight from their map,
 * while an asset path first goes through Location to become a file name and is then read whole
 * through SDL. Registering and mounting must come before loading, and nothing here locks, so the
 * tables must not be changed while another thread uses them.
 */
#include "engine/core/Resources.h"

#include <SDL_error.h>
#include <SDL_rwops.h>
#include <fmt/format.h>

#include <map>

namespace engine {
namespace {

struct TextMount {
    std::string prefix;
    std::filesystem::path directory;
    std::string extension;
};

struct ResourceState {
    // The transparent comparer lets Load search with a string_view without building a string.
    std::map<std::string, Prefab, std::less<>> prefabs;
    std::vector<TextMount> mounts;
};

ResourceState& Registry() {
    static ResourceState state;
    return state;
}

// Reads a whole file through SDL_RWops (APK assets on a phone) into `out`. A size the stream reports
// up front must be met, so a read error mid-file is not taken for the end.
template <class Bytes>
bool ReadAssetFile(const std::string& file, Bytes& out, std::string* error) {
    auto fail = [&](std::string why) {
        if (error != nullptr) {
            *error = std::move(why);
        }
        return false;
    };
    // Location answers with an empty name when it cannot resolve a path; LoadText passes that
    // straight in and relies on this check.
    if (file.empty()) {
        return fail("no mount holds the asset");
    }
    SDL_RWops* rw = SDL_RWFromFile(file.c_str(), "rb");
    if (rw == nullptr) {
        return fail(fmt::format("cannot open {}: {}", file, SDL_GetError()));
    }
    const Sint64 size = SDL_RWsize(rw);
    // SDL reports a negative size when it does not know the length. The reserve is then skipped,
    // and so is the length check after the loop.
    if (size > 0) {
        out.reserve(static_cast<size_t>(size));
    }
    unsigned char buffer[16384];
    for (;;) {
        const size_t n = SDL_RWread(rw, buffer, 1, sizeof buffer);
        if (n == 0) {
            break;
        }
        out.insert(out.end(), buffer, buffer + n);
    }
    SDL_RWclose(rw);
    if (size >= 0 && out.size() != static_cast<size_t>(size)) {
        return fail(fmt::format("read {} of the {} bytes of {}", out.size(), size, file));
    }
    return true;
}

}  // namespace

void Resources::Register(std::string path, std::function<void(GameObject& root)> build, std::string name) {
    if (name.empty()) {
        const size_t slash = path.rfind('/');
        name = slash == std::string::npos ? path : path.substr(slash + 1);
    }
    // The path is copied here because the next line moves it into the map as the key.
    Prefab prefab{path, std::move(name), std::move(build)};
    Registry().prefabs.insert_or_assign(std::move(path), std::move(prefab));
}

// The pointer refers into the map. It survives other registrations, shows the new content if the
// same path is registered again, and dangles after ClearPrefabs.
const Prefab* Resources::Load(std::string_view path) {
    auto& prefabs = Registry().prefabs;
    auto it = prefabs.find(path);
    return it == prefabs.end() ? nullptr : &it->second;
}

std::vector<std::string> Resources::PrefabPaths() {
    std::vector<std::string> out;
    for (const auto& [path, prefab] : Registry().prefabs) {
        out.push_back(path);
    }
    return out;
}

void Resources::ClearPrefabs() {
    Registry().prefabs.clear();
}

void Resources::MountText(std::string prefix, std::filesystem::path directory, std::string extension) {
    auto& mounts = Registry().mounts;
    // One mount per prefix: mounting a prefix again drops the old entry, and the new one goes to
    // the end of the search order.
    std::erase_if(mounts, [&](const TextMount& m) { return m.prefix == prefix; });
    mounts.push_back(TextMount{std::move(prefix), std::move(directory), std::move(extension)});
}

void Resources::UnmountAll() {
    Registry().mounts.clear();
}

void Resources::MountFiles(std::string prefix, std::filesystem::path directory) {
    MountText(std::move(prefix), std::move(directory), std::string());
}

std::string Resources::Location(std::string_view path) {
    // The first mount whose prefix fits decides, in mounting order. With "a/" mounted before
    // "a/b/", the path "a/b/c" goes to "a/", and a name refused there is not tried in later
    // mounts.
    for (const TextMount& m : Registry().mounts) {
        if (path.starts_with(m.prefix)) {
            std::string rest(path.substr(m.prefix.size()));
            // Asset names are plain relative names; nothing may climb out of the mount.
            if (rest.empty() || rest.find("..") != std::string::npos || rest.front() == '/') {
                return {};
            }
            return (m.directory / (rest + m.extension)).string();
        }
    }
    return {};
}

std::optional<std::string> Resources::LoadText(std::string_view path) {
    std::string text;
    if (!ReadAssetFile(Location(path), text, nullptr)) {
        return std::nullopt;
    }
    return text;
}

std::optional<std::vector<unsigned char>> Resources::LoadBytes(std::string_view path, std::string* error) {
    const std::string file = Location(path);
    // Checked here as well so that the message names the asset path, which ReadAssetFile does not
    // know.
    if (file.empty()) {
        if (error != nullptr) {
            *error = fmt::format("no mount holds '{}'", path);
        }
        return std::nullopt;
    }
    std::vector<unsigned char> bytes;
    if (!ReadAssetFile(file, bytes, error)) {
        return std::nullopt;
    }
    return bytes;
}

}  // namespace engine
