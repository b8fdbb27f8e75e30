#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "engine/core/Resources.h"

using engine::Resources;

TEST(ResourcesTest, TextAssetsResolveInsideTheirMountOnly) {
    const auto dir =
        std::filesystem::temp_directory_path() / ("contour_resources_test" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "Box.csv", std::ios::binary) << "a\r\nb";
    Resources::MountText("data/", dir, ".csv");
    EXPECT_EQ(Resources::LoadText("data/Box").value_or("?"), "a\r\nb");
    EXPECT_FALSE(Resources::LoadText("data/Nothing").has_value());
    EXPECT_FALSE(Resources::LoadText("data/../secret").has_value());
    EXPECT_FALSE(Resources::LoadText("other/Box").has_value());
    Resources::UnmountAll();
    std::filesystem::remove_all(dir);
}
