// Paths tests use: the shipped tables, the fixtures folder, and fresh temporary folders.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace test {

std::filesystem::path ContentTablesDir();
std::filesystem::path FixturesDir();
// The shipped paragraph layouts (mounted as "layouts/" text assets).
std::filesystem::path ContentLayoutsDir();
// A file's bytes (empty when it cannot be read), and a file made to hold exactly `bytes`.
std::string ReadBytes(const std::filesystem::path& file);
void WriteBytes(const std::filesystem::path& file, const std::string& bytes);
// The entries of `folder` whose file name contains `fragment`.
std::vector<std::filesystem::path> FilesWith(const std::filesystem::path& folder, std::string_view fragment);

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
