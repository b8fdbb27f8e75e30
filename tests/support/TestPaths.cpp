#include "tests/support/TestPaths.h"

#include <atomic>
#include <random>

#include <unistd.h>

namespace test {

std::filesystem::path ContentTablesDir() {
    return CONTOUR_TEST_CONTENT_DIR;
}
std::filesystem::path FixturesDir() {
    return CONTOUR_TEST_FIXTURES_DIR;
}
std::filesystem::path ContentLayoutsDir() {
    return ContentTablesDir().parent_path() / "paragraphs";
}

TempDir::TempDir() {
    static std::atomic<int> counter{0};
    std::random_device rd;
    m_Path = std::filesystem::temp_directory_path() /
             ("contour-test-" + std::to_string(getpid()) + "-" + std::to_string(counter++) + "-" +
              std::to_string(rd() % 100000));
    std::filesystem::create_directories(m_Path);
}

TempDir::~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(m_Path, ec);
}

}  // namespace test
