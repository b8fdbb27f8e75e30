// TablesFuzz: any text as one of the ten data tables, the others as shipped, through the Csv loader.
// The first byte picks the table (the digits '0' to '9' name them in load order); the rest is its
// text. The load either gives one record per line after the three header lines, or stops with a
// TableError that names that table's file and one of its record lines.
#include <fmt/format.h>

#include <unistd.h>
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "game/data/Csv.h"
#include "game/data/TableError.h"
#include "tests/fuzz/FuzzCheck.h"

namespace fs = std::filesystem;

namespace {

constexpr std::array<std::string_view, 10> kTables = {"Box",   "Card",      "Element",     "Gift", "Global",
                                                      "Level", "Paragraph", "Probability", "Role", "Slope"};

void Write(const fs::path& file, std::string_view text) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    fuzz::Check(out.good(), "cannot write the table under test");
}

// Private folders, one per table: folder i holds the shipped tables, table i being the one under
// test, so an input is one file write and nothing has to be put back. In memory where the system
// offers it (a disk's journal would be most of the time of a run); removed at exit.
fs::path g_Root;

void RemoveFolders() {
    std::error_code ignored;
    fs::remove_all(g_Root, ignored);
}

struct Folders {
    fs::path root;
    std::array<std::string, kTables.size()> shipped;

    Folders() {
        engine::Log::SetStderrEnabled(false);
        std::error_code error;
        const fs::path base = fs::is_directory("/dev/shm", error) && access("/dev/shm", W_OK) == 0
                                  ? fs::path("/dev/shm")
                                  : fs::temp_directory_path();
        std::string pattern = (base / "contour-fuzz-tables-XXXXXX").string();
        fuzz::Check(mkdtemp(pattern.data()) != nullptr, "cannot make a folder for the tables");
        root = pattern;
        g_Root = root;
        fuzz::g_BeforeAbort = RemoveFolders;
        for (size_t i = 0; i < kTables.size(); ++i) {
            std::ifstream in(fs::path(CONTOUR_FUZZ_TABLES_DIR) / fmt::format("{}.csv", kTables[i]),
                             std::ios::binary);
            fuzz::Check(in.good(), "a shipped table cannot be read");
            std::ostringstream text;
            text << in.rdbuf();
            shipped[i] = text.str();
        }
        for (size_t under = 0; under < kTables.size(); ++under) {
            fs::create_directory(Dir(under));
            for (size_t i = 0; i < kTables.size(); ++i) {
                Write(File(under, i), shipped[i]);
            }
        }
    }
    ~Folders() { RemoveFolders(); }
    Folders(const Folders&) = delete;
    Folders& operator=(const Folders&) = delete;

    fs::path Dir(size_t under) const { return root / kTables[under]; }
    fs::path File(size_t under, size_t table) const {
        return Dir(under) / fmt::format("{}.csv", kTables[table]);
    }
};

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// Lines of a table text as the format counts them: trailing white space gone, line feeds deleted,
// split at carriage returns.
int LineCount(std::string_view text) {
    while (!text.empty() && IsSpace(text.back())) {
        text.remove_suffix(1);
    }
    return 1 + static_cast<int>(std::count(text.begin(), text.end(), '\r'));
}

// Every key of a table finds its record, which came from a record line of the file.
template <class Key, class Get>
void CheckKeys(const Csv& csv, const std::vector<Key>& keys, int lines, Get get) {
    fuzz::Check(static_cast<int>(keys.size()) == std::max(0, lines - 3),
                "the table has another number of records than record lines");
    int previous = 3;
    for (const Key& key : keys) {
        const void* record = get(key);
        fuzz::Check(record != nullptr, "a key of the table finds no record");
        const int line = csv.LineOf(record);
        fuzz::Check(line > previous && line <= lines, "records are not in file order");
        previous = line;
    }
}

void CheckTable(const Csv& csv, size_t table, int lines) {
    switch (table) {
        case 0:
            return CheckKeys(csv, csv.KeysOfBox(), lines, [&](int id) { return csv.GetBox(id); });
        case 1:
            return CheckKeys(csv, csv.KeysOfCard(), lines, [&](int id) { return csv.GetCard(id); });
        case 2:
            return CheckKeys(csv, csv.KeysOfElement(), lines, [&](int id) { return csv.GetElement(id); });
        case 3:
            return CheckKeys(csv, csv.KeysOfGift(), lines, [&](int id) { return csv.GetGift(id); });
        case 4:
            return CheckKeys(csv, csv.KeysOfGlobal(), lines,
                             [&](Csv::GlobalKey key) { return csv.GetGlobal(key); });
        case 5:
            return CheckKeys(csv, csv.KeysOfLevel(), lines, [&](int id) { return csv.GetLevel(id); });
        case 6:
            return CheckKeys(csv, csv.KeysOfParagraph(), lines, [&](int id) { return csv.GetParagraph(id); });
        case 7:
            return CheckKeys(csv, csv.KeysOfProbability(), lines,
                             [&](int id) { return csv.GetProbability(id); });
        case 8:
            return CheckKeys(csv, csv.KeysOfRole(), lines, [&](int id) { return csv.GetRole(id); });
        default:
            return CheckKeys(csv, csv.KeysOfSlope(), lines, [&](int id) { return csv.GetSlope(id); });
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const Folders folders;
    if (size == 0) {
        return 0;
    }
    const size_t table = (data[0] + 2u) % kTables.size();
    const std::string_view text = fuzz::AsText(data + 1, size - 1);
    const int lines = LineCount(text);
    const fs::path file = folders.File(table, table);
    Write(file, text);
    engine::Resources::MountText("data/", folders.Dir(table), ".csv");
    try {
        const Csv csv;
        CheckTable(csv, table, lines);
    } catch (const TableError& e) {
        const std::string what = e.what();
        fuzz::Check(fs::path(e.file()) == file, "the error names another file: " + what);
        fuzz::Check(e.line() > 3 && e.line() <= lines, "the error names no record line of the file: " + what);
        fuzz::Check(!e.reason().empty(), "the error gives no reason: " + what);
        fuzz::Check(what == fmt::format("{}:{}: {}", e.file(), e.line(), e.reason()),
                    "the error does not read FILE:LINE: reason: " + what);
        fuzz::Check(std::none_of(what.begin(), what.end(),
                                 [](char c) { return static_cast<unsigned char>(c) < 0x20; }),
                    "the error is not one printable line: " + what);
    }
    return 0;
}
