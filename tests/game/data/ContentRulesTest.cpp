// The start-up rules on the loaded tables: the shipped ones keep them; the message of a broken one
// names the line to fix. (The game's own start-up on damaged copies is tests/apps/cli_test.sh.)
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>

#include "engine/core/Resources.h"
#include "game/data/ContentRules.h"
#include "game/data/Csv.h"
#include "game/data/TableError.h"
#include "tests/game/data/TableFixture.h"
#include "tests/support/TestPaths.h"

namespace {

// The shipped tables in a folder of the test's own, mounted as data/.
class ShippedCopy {
public:
    ShippedCopy() {
        for (const auto& entry : std::filesystem::directory_iterator(test::ContentTablesDir())) {
            std::filesystem::copy(entry.path(), dir.path() / entry.path().filename());
        }
        engine::Resources::MountText("data/", dir.path(), ".csv");
    }
    ~ShippedCopy() { engine::Resources::UnmountAll(); }
    void Write(const std::string& table, const std::string& bytes) const {
        std::ofstream(dir.path() / (table + ".csv"), std::ios::binary | std::ios::trunc) << bytes;
    }
    test::TempDir dir;
};

std::string Broken(const Csv& csv) {
    try {
        ContentRules::Check(csv);
    } catch (const TableError& e) {
        return e.what();
    }
    return "";
}

TEST(ContentRulesTest, TheShippedTablesKeepEveryRule) {
    const ShippedCopy copy;
    const Csv csv;
    EXPECT_EQ(Broken(csv), "");
    std::set<std::string> asked;
    ContentRules::CheckTemplates(csv, [&](const std::string& path) {
        asked.insert(path);
        return true;
    });
    EXPECT_TRUE(asked.contains("Actor/Role01"));
    EXPECT_TRUE(asked.contains("NewPara/Para24"));
}

TEST(ContentRulesTest, ATableWithoutRecordsSaysWhy) {
    struct Case {
        const char* bytes;
        const char* at;    // FILE:LINE suffix
        const char* says;  // part of the reason
    };
    for (const Case c :
         {Case{"id,resource\nint,string\nnotes\n1,Role01,1,0\n", "Role.csv:1: ", "line feed alone"},
          Case{"", "Role.csv:1: ", "the file is empty"},
          Case{"id,resource\r\nint,string\r\nnotes\r\n", "Role.csv:4: ", "only 3 header lines"}}) {
        SCOPED_TRACE(c.bytes);
        const ShippedCopy copy;
        copy.Write("Role", c.bytes);
        const Csv csv;
        EXPECT_TRUE(csv.KeysOfRole().empty());
        const std::string what = Broken(csv);
        EXPECT_NE(what.find(c.at), std::string::npos) << what;
        EXPECT_NE(what.find(c.says), std::string::npos) << what;
    }
}

TEST(ContentRulesTest, RoleOneIsCheckedFirstAndAMissingModelNamesItsLine) {
    const ShippedCopy copy;
    const Csv csv;
    auto missing = [&](std::set<std::string> gone) {
        try {
            ContentRules::CheckTemplates(csv, [&](const std::string& path) { return !gone.contains(path); });
        } catch (const TableError& e) {
            return std::string(e.what());
        }
        return std::string();
    };
    // Role 5 comes first in the file's order of missing ones, role 1 is the one reported.
    std::string what = missing({"Actor/Role05", "Actor/Role01"});
    EXPECT_NE(what.find("Role.csv:4: role 1 has no model"), std::string::npos) << what;
    what = missing({"Actor/Role05"});
    EXPECT_NE(what.find("Role.csv:8: role 5 has no model"), std::string::npos) << what;
    what = missing({"NewPara/Para03"});
    EXPECT_NE(what.find("Paragraph.csv:6: paragraph 3 has no track section"), std::string::npos) << what;
}

}  // namespace
