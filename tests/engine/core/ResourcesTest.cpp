/*
 * Checks how asset names turn into files and how those files are read. Each test writes real files
 * to a temporary folder, mounts it under a name prefix, loads by asset name and compares the
 * content or the error text. Mounts and the size bound are static state shared by the tests, so
 * each test unmounts and removes its folder at the end, and the one that lowers the bound restores
 * it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/core/Resources.h"

using engine::Resources;

TEST(ResourcesTest, TextAssetsResolveInsideTheirMountOnly) {
    // The process id in the folder name keeps test runs at the same time apart.
    const auto dir =
        std::filesystem::temp_directory_path() / ("contour_resources_test" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    // Binary mode keeps the \r\n as written, so the load below shows that line ends are not
    // converted.
    std::ofstream(dir / "Box.csv", std::ios::binary) << "a\r\nb";
    Resources::MountText("data/", dir, ".csv");
    // The mount adds the extension: data/Box is read from Box.csv.
    EXPECT_EQ(Resources::LoadText("data/Box").value_or("?"), "a\r\nb");
    EXPECT_FALSE(Resources::LoadText("data/Nothing").has_value());
    EXPECT_FALSE(Resources::LoadText("data/../secret").has_value());
    EXPECT_FALSE(Resources::LoadText("other/Box").has_value());
    Resources::UnmountAll();
    std::filesystem::remove_all(dir);
}

TEST(ResourcesTest, BinaryAssetsAreReadWholeAndExactly) {
    const auto dir =
        std::filesystem::temp_directory_path() / ("contour_resources_bytes" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::vector<unsigned char> bytes(70000);  // several read chunks, NULs and high bytes throughout
    for (size_t i = 0; i < bytes.size(); ++i) {
        // 7 shares no factor with 256, so every byte value turns up once in each run of 256 bytes.
        bytes[i] = static_cast<unsigned char>(i * 7 % 256);
    }
    std::ofstream(dir / "Font.ttf", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    Resources::MountFiles("fonts/", dir);
    EXPECT_EQ(Resources::Location("fonts/Font.ttf"), (dir / "Font.ttf").string());
    EXPECT_EQ(Resources::LoadBytes("fonts/Font.ttf").value_or(std::vector<unsigned char>{}), bytes);

    std::string error;
    EXPECT_FALSE(Resources::LoadBytes("fonts/Missing.ttf", &error).has_value());
    // With a matching mount the error names the file on disk; without one, as below, it can only
    // name the asset.
    EXPECT_NE(error.find((dir / "Missing.ttf").string()), std::string::npos) << error;
    EXPECT_FALSE(Resources::LoadBytes("other/Font.ttf", &error).has_value());
    EXPECT_NE(error.find("other/Font.ttf"), std::string::npos) << error;
    Resources::UnmountAll();
    std::filesystem::remove_all(dir);
}

TEST(ResourcesTest, OnlyRegularFilesWithinTheBoundAreRead) {
    const auto dir =
        std::filesystem::temp_directory_path() / ("contour_resources_kinds" + std::to_string(::getpid()));
    // A folder whose name carries the mount's extension, so the name resolves to something that
    // exists but is no file.
    std::filesystem::create_directories(dir / "Folder.csv");
    std::ofstream(dir / "Small.csv", std::ios::binary) << std::string(100, 'x');
    std::ofstream(dir / "Large.csv", std::ios::binary) << std::string(5000, 'x');
    Resources::MountText("data/", dir, ".csv");
    Resources::SetMaxAssetBytes(4096);
    struct Case {
        const char* path;
        const char* says;  // empty: read
    };
    for (const Case c : {Case{"data/Small", ""}, Case{"data/Folder", "is a folder, not a file"},
                         Case{"data/Large", "is 5000 bytes, more than the 4096"}}) {
        SCOPED_TRACE(c.path);
        std::string error;
        const auto text = Resources::LoadText(std::string_view(c.path), &error);
        // An empty text in the table means the read must succeed. The find below then passes
        // trivially, since an empty string is found in any error.
        EXPECT_EQ(text.has_value(), *c.says == 0) << error;
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
    // A NUL in a name would open the file before it when the name reaches the system.
    const std::string nul("data/Small\0.x", 13);
    EXPECT_EQ(Resources::Location(nul), "");
    // Zero brings back the default bound, under which the 5000-byte file is read.
    Resources::SetMaxAssetBytes(0);
    EXPECT_EQ(Resources::MaxAssetBytes(), Resources::kDefaultMaxAssetBytes);
    EXPECT_TRUE(Resources::LoadText("data/Large").has_value());
    Resources::UnmountAll();
    std::filesystem::remove_all(dir);
}
