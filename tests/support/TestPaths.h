// Paths tests use: the shipped tables, the fixtures folder, and fresh temporary folders.
#pragma once

#include <filesystem>
#include <string>

namespace test {

std::filesystem::path ContentTablesDir();
std::filesystem::path FixturesDir();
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
