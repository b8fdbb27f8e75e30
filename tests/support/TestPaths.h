// Paths tests use: the shipped tables, the fixtures folder, and fresh temporary folders.
#pragma once

#include <filesystem>
#include <string>

namespace test {

std::filesystem::path ContentTablesDir();
std::filesystem::path FixturesDir();
// The shipped paragraph layouts (mounted as "layouts/" text assets).
std::filesystem::path ContentLayoutsDir();
// A new empty folder under the system temp dir, removed when the returned guard dies.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return m_Path; }

private:
    std::filesystem::path m_Path;
};

}  // namespace test
