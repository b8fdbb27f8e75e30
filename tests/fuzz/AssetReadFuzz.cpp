// AssetReadFuzz: the asset reader (Resources::Location, LoadBytes, LoadText) on any asset name and any
// file content. The input is a name (up to the first line feed) and the bytes of a file. The name
// resolves inside its mount or not at all; the file reads back exactly, or is refused for its size with
// a reason; a folder and a pipe in the mount are refused by name, never read (or waited on).
#include <fmt/format.h>

#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "tests/fuzz/FuzzCheck.h"

namespace fs = std::filesystem;

namespace {

// Small, so that inputs up to libFuzzer's 8 KiB fall on both sides of it.
constexpr size_t kAssetLimit = 4096;

fs::path g_AssetRoot;

void RemoveAssetFolder() {
    std::error_code ignored;
    fs::remove_all(g_AssetRoot, ignored);
}

// A private folder: mount/ holds the file under test, a folder and a pipe; a file beside mount/ is
// what a name that climbs out would reach.
struct AssetFolder {
    fs::path root;
    fs::path mount;

    AssetFolder() {
        engine::Log::SetStderrEnabled(false);
        std::error_code error;
        const fs::path base = fs::is_directory("/dev/shm", error) && access("/dev/shm", W_OK) == 0
                                  ? fs::path("/dev/shm")
                                  : fs::temp_directory_path();
        std::string pattern = (base / "contour-fuzz-assets-XXXXXX").string();
        fuzz::Check(mkdtemp(pattern.data()) != nullptr, "cannot make a folder for the assets");
        root = pattern;
        g_AssetRoot = root;
        fuzz::g_BeforeAbort = RemoveAssetFolder;
        mount = root / "mount";
        fs::create_directories(mount / "folder");
        fuzz::Check(mkfifo((mount / "pipe").c_str(), 0600) == 0, "cannot make the pipe");
        std::ofstream(root / "outside.txt") << "outside";
        engine::Resources::SetMaxAssetBytes(kAssetLimit);
        engine::Resources::MountText("text/", mount, ".txt");
        engine::Resources::MountFiles("bin/", mount);
    }
    ~AssetFolder() { RemoveAssetFolder(); }
    AssetFolder(const AssetFolder&) = delete;
    AssetFolder& operator=(const AssetFolder&) = delete;
};

bool Inside(const fs::path& file, const fs::path& folder) {
    const fs::path normal = file.lexically_normal();
    const auto [end, _] = std::mismatch(folder.begin(), folder.end(), normal.begin(), normal.end());
    return end == folder.end() && normal != folder;
}

void CheckName(const AssetFolder& folder, std::string_view name) {
    const std::string location = engine::Resources::Location("bin/" + std::string(name));
    if (location.empty()) {
        return;
    }
    fuzz::Check(location.find('\0') == std::string::npos, "a resolved name holds a NUL");
    fuzz::Check(Inside(location, folder.mount), "a name resolves outside its mount: " + location);
    // Whatever it names, the reader ends in bytes or in a reason.
    std::string why;
    if (!engine::Resources::LoadBytes("bin/" + std::string(name), &why)) {
        fuzz::Check(!why.empty(), "an asset is refused without a reason");
    }
}

void CheckFile(const AssetFolder& folder, std::string_view bytes) {
    {
        std::ofstream out(folder.mount / "file.txt", std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        fuzz::Check(out.good(), "cannot write the asset under test");
    }
    std::string why;
    const auto read = engine::Resources::LoadBytes("bin/file.txt", &why);
    const auto text = engine::Resources::LoadText("text/file");
    fuzz::Check(read.has_value() == text.has_value(), "bytes and text of one file disagree");
    if (bytes.size() > kAssetLimit) {
        fuzz::Check(!read, "a file over the size bound was read");
        fuzz::Check(why.find("more than") != std::string::npos,
                    "a file over the bound is refused as: " + why);
        return;
    }
    fuzz::Check(read.has_value(), "a file within the bound was refused: " + why);
    fuzz::Check(std::string_view(reinterpret_cast<const char*>(read->data()), read->size()) == bytes,
                "the bytes read are not the file's");
    fuzz::Check(*text == bytes, "the text read is not the file's");
}

void CheckOthers() {
    for (const char* name : {"folder", "pipe"}) {
        std::string why;
        fuzz::Check(!engine::Resources::LoadBytes(fmt::format("bin/{}", name), &why),
                    fmt::format("the {} was read as an asset", name));
        fuzz::Check(why.find("not a file") != std::string::npos,
                    fmt::format("the {} is refused as: {}", name, why));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const AssetFolder folder;
    const std::string_view input = fuzz::AsText(data, size);
    const size_t cut = input.find('\n');
    const std::string_view name = input.substr(0, cut);
    const std::string_view bytes = cut == std::string_view::npos ? std::string_view() : input.substr(cut + 1);
    CheckName(folder, name);
    CheckFile(folder, bytes);
    if (size > 0 && data[0] == '*') {
        CheckOthers();
    }
    return 0;
}
