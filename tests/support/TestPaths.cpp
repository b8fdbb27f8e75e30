/*
 * Resolves test folders from compile-time macros, reads and writes whole files as raw bytes, and
 * ties temporary folders to the life of a guard object.
 */
#include "tests/support/TestPaths.h"

#include <atomic>
#include <fstream>
#include <random>
#include <sstream>

#include <unistd.h>

namespace test {

std::filesystem::path ContentTablesDir() {
    return CONTOUR_TEST_CONTENT_DIR;
}
std::filesystem::path FixturesDir() {
    return CONTOUR_TEST_FIXTURES_DIR;
}
std::filesystem::path ContentLayoutsDir() {
    // A sibling of the tables folder: tables at a/tables give a/paragraphs.
    return ContentTablesDir().parent_path() / "paragraphs";
}

std::string ReadBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void WriteBytes(const std::filesystem::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
}

std::vector<std::filesystem::path> FilesWith(const std::filesystem::path& folder, std::string_view fragment) {
    std::vector<std::filesystem::path> found;
    // Looks at direct entries only, in an unspecified order, so callers must not rely on the order
    // of the result.
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().filename().string().find(fragment) != std::string::npos) {
            found.push_back(entry.path());
        }
    }
    return found;
}

TempDir::TempDir() {
    static std::atomic<int> counter{0};
    std::random_device rd;
    // The process id separates parallel test processes, the counter separates guards within one.
    m_Path = std::filesystem::temp_directory_path() /
             ("contour-test-" + std::to_string(getpid()) + "-" + std::to_string(counter++) + "-" +
              std::to_string(rd() % 100000));
    std::filesystem::create_directories(m_Path);
}

TempDir::~TempDir() {
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(m_Path, ec);
}

}  // namespace test
