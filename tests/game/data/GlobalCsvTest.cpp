// The tuning record: the first Global record is the one in use, the lists the game indexes must be
// long enough, and the coin pay of a won level by level class.
#include <gtest/gtest.h>

#include <string>

#include "game/data/GlobalCsv.h"
#include "game/data/TableError.h"
#include "tests/game/data/TableFixture.h"

namespace {

// Checks the tuning record held behind GlobalCsv's static calls: a good load, the state with
// nothing loaded, and loads that must be refused. Load parses the mounted Global table, Get hands
// out the record in use, and GetMoneyByLevel reads the coin list of that same record. Because the
// record is shared by the whole process, tests either build a TableFixture, whose destructor
// resets it, or call Reset themselves.
TEST(GlobalCsvTest, UsesTheFirstRecordAndPaysByLevelClass) {
    test::TableFixture tables;
    tables.WriteMinimalValid();
    // The records differ in speedStart, 9.5 against 1, so the check below tells which one was
    // taken.
    tables.Records("Global", {"0.4$0.6$0.8$1.0,9.5,15,0.5$0.3,0.6,500,200,50$100$300,60$80$100,150,2,1.5,35",
                              "1$1$1$1,1,1,1$1,1,1,1,1$1$1,1$1$1,1,1,1,1"});
    Csv csv;
    GlobalCsv::Load(&csv);
    EXPECT_FLOAT_EQ(GlobalCsv::Get().speedStart, 9.5f);
    EXPECT_EQ(&GlobalCsv::Get(), &GlobalCsv::Get());
    struct Case {
        int level;
        int coins;
    };
    // Pay repeats every four levels while the list 60$80$100 has three entries: the third and
    // fourth level of a cycle both pay 100, and level 5 starts again at 60.
    const Case cases[] = {{1, 60}, {2, 80}, {3, 100}, {4, 100}, {5, 60}, {6, 80}, {7, 100}, {8, 100}};
    for (const Case& c : cases) {
        EXPECT_EQ(GlobalCsv::GetMoneyByLevel(c.level), c.coins) << "level " << c.level;
    }
}

TEST(GlobalCsvTest, NothingLoadedReadsAsAnEmptyRecord) {
    GlobalCsv::Reset();
    EXPECT_TRUE(GlobalCsv::Get().speedDoor.empty());
    EXPECT_EQ(GlobalCsv::Get().speedStart, 0.0f);
    EXPECT_EQ(GlobalCsv::GetMoneyByLevel(5), 0);
}

TEST(GlobalCsvTest, ShortListsAndAMissingRecordStopStartUp) {
    struct Case {
        const char* name;
        std::string record;  // empty: headers only
        int line;
        std::string reason;
    };
    const Case cases[] = {
        {"no record", "", 4, "no tuning record"},
        {"speedDoor", "0.4$0.6$0.8,9.5,15,0.5$0.3,0.6,500,200,50$100$300,60$80$100,150,2,1.5,35", 4,
         "speedDoor has 3 entries where the game reads at least 4"},
        {"speedCurve", "0.4$0.6$0.8$1,9.5,15,0.5,0.6,500,200,50$100$300,60$80$100,150,2,1.5,35", 4,
         "speedCurve has 1 entry where the game reads at least 2"},
        {"unlockRandom", "0.4$0.6$0.8$1,9.5,15,0.5$0.3,0.6,none,200,50$100$300,60$80$100,150,2,1.5,35", 4,
         "unlockRandom has 0 entries where the game reads at least 1"},
        {"cardCoin", "0.4$0.6$0.8$1,9.5,15,0.5$0.3,0.6,500,200,50$100,60$80$100,150,2,1.5,35", 4,
         "cardCoin has 2 entries"},
        {"levelCoin", "0.4$0.6$0.8$1,9.5,15,0.5$0.3,0.6,500,200,50$100$300,60,150,2,1.5,35", 4,
         "levelCoin has 1 entry"},
    };
    for (const Case& c : cases) {
        test::TableFixture tables;
        tables.WriteMinimalValid();
        Csv good;
        // A good record goes in first, so that the refused load has something it could wrongly
        // overwrite.
        GlobalCsv::Load(&good);
        if (c.record.empty()) {
            tables.Records("Global", {});
        } else {
            tables.Records("Global", {c.record});
        }
        Csv damaged;
        try {
            GlobalCsv::Load(&damaged);
            ADD_FAILURE() << c.name << ": no error";
        } catch (const TableError& e) {
            EXPECT_EQ(e.file(), tables.File("Global").string()) << c.name;
            EXPECT_EQ(e.line(), c.line) << c.name;
            EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
        }
        // The record in use is still the good one.
        EXPECT_EQ(GlobalCsv::Get().levelCoin.size(), 3u) << c.name;
        EXPECT_EQ(GlobalCsv::GetMoneyByLevel(2), 80) << c.name;
    }
}

}  // namespace
