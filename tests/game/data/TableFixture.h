// TableFixture: writes small data tables into a temporary folder and mounts it as "data/", the way the
// app mounts the shipped tables. Every table starts as headers only; a test replaces the ones it needs.
#pragma once

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Resources.h"
#include "game/data/CsvUtils.h"
#include "game/data/GlobalCsv.h"
#include "tests/support/TestPaths.h"

namespace test {

inline constexpr std::string_view kTableNames[] = {"Box",   "Card",      "Element",     "Gift", "Global",
                                                   "Level", "Paragraph", "Probability", "Role", "Slope"};

class TableFixture {
public:
    TableFixture() {
        for (std::string_view table : kTableNames) {
            Records(table, {});
        }
        engine::Resources::MountText("data/", m_Dir.path(), ".csv");
    }
    ~TableFixture() {
        CsvUtils::Reset();
        GlobalCsv::Reset();
        engine::Resources::UnmountAll();
    }
    TableFixture(const TableFixture&) = delete;
    TableFixture& operator=(const TableFixture&) = delete;

    std::filesystem::path File(std::string_view table) const {
        return m_Dir.path() / (std::string(table) + ".csv");
    }
    // The file's bytes exactly as given.
    void Write(std::string_view table, std::string_view bytes) const {
        std::ofstream out(File(table), std::ios::binary | std::ios::trunc);
        out << bytes;
    }
    // Three header lines, then one record per line, all ended by CR LF as the shipped tables are.
    void Records(std::string_view table, std::initializer_list<std::string_view> lines) const {
        std::string text = std::string(table) + " columns\r\nencodings\r\ndescription\r\n";
        for (std::string_view line : lines) {
            text += line;
            text += "\r\n";
        }
        Write(table, text);
    }
    void Remove(std::string_view table) const { std::filesystem::remove(File(table)); }

    // The least data the query layer accepts: pose boxes 1 to 11 and a tuning record.
    void WriteMinimalValid() const {
        Records("Box", {"1,2.0,0.6", "2,1.9,0.7", "3,1.8,0.8", "4,1.7,0.9", "5,1.6,1.0", "6,1.5,1.1",
                        "7,1.4,1.2", "8,1.3,1.3", "9,1.2,1.4", "10,1.1,1.5", "11,1.0,1.6"});
        Records("Global", {kGlobalRecord});
    }

    // speedDoor .. slopePro; tests edit one column of it for the error cases.
    static constexpr std::string_view kGlobalRecord =
        "0.4$0.6$0.8$1.0,9.5,15,0.5$0.3,0.6,500$800$1200,200,50$100$300,60$80$100,150,2,1.5,35";

private:
    TempDir m_Dir;
};

}  // namespace test
