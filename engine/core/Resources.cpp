#include "engine/core/Resources.h"

#include <SDL_error.h>
#include <SDL_rwops.h>
#include <fmt/format.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <system_error>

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
    size_t maxAssetBytes = Resources::kDefaultMaxAssetBytes;
};

ResourceState& Registry() {
    static ResourceState state;
    return state;
}

// What a path that the file system knows is, when it is not a regular file; empty for a regular file
// or a path it does not know (an APK asset on a phone is opened by SDL alone).
std::string NotARegularFile(const std::string& file) {
    std::error_code ec;
    const std::filesystem::file_status status = std::filesystem::status(file, ec);
    if (ec || status.type() == std::filesystem::file_type::regular ||
        status.type() == std::filesystem::file_type::not_found) {
        return {};
    }
    switch (status.type()) {
        case std::filesystem::file_type::directory:
            return "a folder";
        case std::filesystem::file_type::fifo:
            return "a pipe";
        case std::filesystem::file_type::socket:
            return "a socket";
        case std::filesystem::file_type::block:
        case std::filesystem::file_type::character:
            return "a device";
        default:
            return "not a regular file";
    }
}

// Reads a whole file through SDL_RWops (APK assets on a phone) into `out`. Only a regular file of at
// most MaxAssetBytes is read: a folder opens as a stream of absurd size on Linux, and a huge file would
// take the memory. A size the stream reports up front must be met, so a read error mid-file is not
// taken for the end; a stream whose size is unknown is cut off at the bound.
template <class Bytes>
bool ReadAssetFile(const std::string& file, Bytes& out, std::string* error) {
    auto fail = [&](std::string why) {
        if (error != nullptr) {
            *error = std::move(why);
        }
        out.clear();
        return false;
    };
    if (file.empty()) {
        return fail("no mount holds the asset");
    }
    if (const std::string kind = NotARegularFile(file); !kind.empty()) {
        return fail(fmt::format("{} is {}, not a file", file, kind));
    }
    const size_t limit = Resources::MaxAssetBytes();
    SDL_RWops* rw = SDL_RWFromFile(file.c_str(), "rb");
    if (rw == nullptr) {
        std::error_code ec;
        if (std::filesystem::status(file, ec).type() == std::filesystem::file_type::not_found) {
            return fail(fmt::format("there is no file {}", file));
        }
        return fail(fmt::format("cannot open {}: {}", file, SDL_GetError()));
    }
    const Sint64 size = SDL_RWsize(rw);
    if (size > 0 && static_cast<uint64_t>(size) > limit) {
        SDL_RWclose(rw);
        return fail(fmt::format("{} is {} bytes, more than the {} an asset may have", file, size, limit));
    }
    if (size > 0) {
        out.reserve(static_cast<size_t>(size));
    }
    unsigned char buffer[16384];
    for (;;) {
        const size_t n = SDL_RWread(rw, buffer, 1, sizeof buffer);
        if (n == 0) {
            break;
        }
        if (n > limit - out.size()) {
            SDL_RWclose(rw);
            return fail(fmt::format("{} holds more than the {} bytes an asset may have", file, limit));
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
    for (const TextMount& m : Registry().mounts) {
        if (path.starts_with(m.prefix)) {
            std::string rest(path.substr(m.prefix.size()));
            // Asset names are plain relative names; nothing may climb out of the mount, and a NUL would
            // end the name early when the file is opened (naming another file).
            if (rest.empty() || rest.find("..") != std::string::npos || rest.front() == '/' ||
                rest.find('\0') != std::string::npos) {
                return {};
            }
            return (m.directory / (rest + m.extension)).string();
        }
    }
    return {};
}

std::optional<std::string> Resources::LoadText(std::string_view path, std::string* error) {
    const std::string file = Location(path);
    if (file.empty()) {
        if (error != nullptr) {
            *error = fmt::format("no mount holds '{}'", path);
        }
        return std::nullopt;
    }
    std::string text;
    if (!ReadAssetFile(file, text, error)) {
        return std::nullopt;
    }
    return text;
}

size_t Resources::MaxAssetBytes() {
    return Registry().maxAssetBytes;
}

void Resources::SetMaxAssetBytes(size_t bytes) {
    Registry().maxAssetBytes = bytes == 0 ? kDefaultMaxAssetBytes : bytes;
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
