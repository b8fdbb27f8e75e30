#include "engine/core/Resources.h"

#include <SDL_rwops.h>

#include <map>

namespace engine {
namespace {

struct TextMount {
    std::string prefix;
    std::filesystem::path directory;
    std::string extension;
};

struct ResourceState {
    std::map<std::string, Prefab, std::less<>> prefabs;
    std::vector<TextMount> mounts;
};

ResourceState& Registry() {
    static ResourceState state;
    return state;
}

}  // namespace

void Resources::Register(std::string path, std::function<void(GameObject& root)> build, std::string name) {
    if (name.empty()) {
        const size_t slash = path.rfind('/');
        name = slash == std::string::npos ? path : path.substr(slash + 1);
    }
    Prefab prefab{path, std::move(name), std::move(build)};
    Registry().prefabs.insert_or_assign(std::move(path), std::move(prefab));
}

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
    std::erase_if(mounts, [&](const TextMount& m) { return m.prefix == prefix; });
    mounts.push_back(TextMount{std::move(prefix), std::move(directory), std::move(extension)});
}

void Resources::UnmountAll() {
    Registry().mounts.clear();
}

std::string Resources::TextLocation(std::string_view path) {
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
    const std::string file = TextLocation(path);
    if (file.empty()) {
        return std::nullopt;
    }
    SDL_RWops* rw = SDL_RWFromFile(file.c_str(), "rb");
    if (rw == nullptr) {
        return std::nullopt;
    }
    std::string text;
    char buffer[4096];
    for (;;) {
        const size_t n = SDL_RWread(rw, buffer, 1, sizeof buffer);
        if (n == 0) {
            break;
        }
        text.append(buffer, n);
    }
    SDL_RWclose(rw);
    return text;
}

}  // namespace engine
