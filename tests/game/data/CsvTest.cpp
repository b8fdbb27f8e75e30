// Loading the ten tables: the line format, the records and their columns, file order, and the data
// errors that stop start-up with the file and line to fix.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/data/Csv.h"
#include "game/data/TableError.h"
#include "tests/game/data/TableFixture.h"

namespace {

using IntRows = std::vector<std::vector<int>>;

// Holds the headers-only tables of one test. googletest builds a new object for each test, so the
// folder, the mount and the cached state never carry over. A test must write its tables before it
// constructs a Csv, because the load, and any TableError, happens in that constructor.
class CsvTest : public ::testing::Test {
protected:
    test::TableFixture tables;
};

// The first three lines are skipped whatever they hold, and records start at the fourth. Carriage
// returns end a line while line feeds are dropped, so "1,\n5\r\n\n2,6\r\n" reads as "1,5" and
// "2,6", and a file with line feeds alone is one long header line without records.
TEST_F(CsvTest, LineFormatDecidesWhichLinesAreRecords) {
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<int> ids;
    };
    // Blank lines and spaces are accepted here at the end of the file. A blank line between
    // records is an error, which the Level case with an empty record in CsvErrorTest covers.
    const Case cases[] = {
        {"only headers", "id,level\r\nint,int list\r\nlevels\r\n", {}},
        {"headers without a final line end", "h1\r\nh2\r\nh3", {}},
        {"empty file", "", {}},
        {"fewer lines than the headers", "h1\r\nh2", {}},
        {"trailing blank lines and spaces", "h\r\nh\r\nh\r\n1,5\r\n2,6  \r\n\r\n   \r\n\t\n", {1, 2}},
        {"line feeds alone make one line", "h\nh\nh\n1,5\n2,6\n", {}},
        {"carriage returns alone", "h\rh\rh\r1,5\r2,6", {1, 2}},
        {"line feeds anywhere are deleted", "h\r\nh\r\nh\r\n1,\n5\r\n\n2,6\r\n", {1, 2}},
        {"header lines may hold anything", "1,5\r\n2,6\r\n,,,\r\n3,7\r\n", {3}},
        {"file order, not id order", "h\rh\rh\r30,1\r4,2\r17,3\r-2,4", {30, 4, 17, -2}},
    };
    for (const Case& c : cases) {
        tables.Write("Level", c.bytes);
        const Csv csv;
        // Comparing whole vectors checks the order too: 30, 4, 17, -2 must come back unsorted.
        EXPECT_EQ(csv.KeysOfLevel(), c.ids) << c.name;
    }
}

TEST_F(CsvTest, ColumnsAreReadByPositionAndExtraFieldsIgnored) {
    // "none" is the empty list and "$" joins values. Record 3 has two fields more than Level
    // needs, and they must not disturb the list before them.
    tables.Records("Level", {"1,none", "2,7", "3,1$2$3,ignored,more", "4,-3$+4"});
    tables.Records("Slope", {"1,1$2|none|3", "2,none", "3,0$16$32|1$2"});
    // The columns are id, resourceName, type, random, explosionPoint and pro, so Door0 has type 0,
    // random 1, explosionPoint -1.25 and pro 3.
    tables.Records("Element", {"27,Coin,100,0,0.0,0,extra", "1,Door0,0,1,-1.25,+3"});
    // Height comes before width: box 1 is 2.0 high and 0.6 wide. Decimals may lack the digits on
    // one side of the point.
    tables.Records("Box", {"1,2.0,.6", "2,1.,0"});
    tables.Records("Role", {"1,Role01,1,0", "9,Role09,2,1"});
    tables.Records("Card", {"1,9"});
    tables.Records("Gift", {"3,2"});
    tables.Records("Paragraph", {"8,Para08"});
    tables.Records("Probability", {"100,25$20$20$15$15$5"});
    const Csv csv;

    EXPECT_EQ(csv.GetLevel(1)->level, std::vector<int>{});
    EXPECT_EQ(csv.GetLevel(2)->level, std::vector<int>{7});
    EXPECT_EQ(csv.GetLevel(3)->level, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(csv.GetLevel(4)->level, (std::vector<int>{-3, 4}));
    // A "none" between bars is an empty row that keeps its place, so this field has three rows. A
    // field that is "none" as a whole, as in slope 2, has no rows.
    EXPECT_EQ(csv.GetSlope(1)->slope, (IntRows{{1, 2}, {}, {3}}));
    EXPECT_EQ(csv.GetSlope(2)->slope, IntRows{});
    EXPECT_EQ(csv.GetSlope(3)->slope, (IntRows{{0, 16, 32}, {1, 2}}));

    const Element* coin = csv.GetElement(27);
    // ASSERT leaves the test here on null, before the pointer is used below.
    ASSERT_NE(coin, nullptr);
    EXPECT_EQ(coin->resourceName, "Coin");
    EXPECT_EQ(coin->type, 100);
    const Element* door = csv.GetElement(1);
    EXPECT_EQ(door->random, 1);
    EXPECT_FLOAT_EQ(door->explosionPoint, -1.25f);
    EXPECT_EQ(door->pro, 3);
    EXPECT_EQ(csv.KeysOfElement(), (std::vector<int>{27, 1}));

    EXPECT_FLOAT_EQ(csv.GetBox(1)->width, 0.6f);
    EXPECT_FLOAT_EQ(csv.GetBox(2)->height, 1.0f);
    EXPECT_EQ(csv.GetRole(9)->resource, "Role09");
    EXPECT_EQ(csv.GetRole(9)->modelType, 2);
    EXPECT_EQ(csv.GetRole(9)->sexuality, 1);
    EXPECT_EQ(csv.GetCard(1)->unlockRole, 9);
    EXPECT_EQ(csv.GetGift(3)->unlockRole, 2);
    EXPECT_EQ(csv.GetParagraph(8)->resourceName, "Para08");
    EXPECT_EQ(csv.GetProbability(100)->probability, (std::vector<int>{25, 20, 20, 15, 15, 5}));

    // A missing id is no error: the lookup says none.
    EXPECT_EQ(csv.GetLevel(5), nullptr);
    // Role holds ids 1 and 9, so 2 falls in a gap between existing records.
    EXPECT_EQ(csv.GetRole(2), nullptr);
    EXPECT_EQ(csv.GetBox(0), nullptr);
    EXPECT_EQ(csv.GetGlobal(nullptr), nullptr);
}

// Global records have no id column. Their key is the address of the record's own speedDoor list,
// and GetGlobal takes that pointer back to find the record.
TEST_F(CsvTest, GlobalRecordsKeepFileOrderUnderTheirOwnListIdentity) {
    tables.Records("Global",
                   {test::TableFixture::kGlobalRecord, "1$2$3$4,8,12,none,0.5,100,10,1$2$3,4$5$6,7,1,2,0"});
    const Csv csv;
    const auto& keys = csv.KeysOfGlobal();
    ASSERT_EQ(keys.size(), 2u);
    const Global* first = csv.GetGlobal(keys[0]);
    const Global* second = csv.GetGlobal(keys[1]);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // Addresses are compared, not contents: a key pointing to an equal copy of the list would fail
    // here.
    EXPECT_EQ(keys[0], &first->speedDoor);
    EXPECT_EQ(keys[1], &second->speedDoor);

    EXPECT_EQ(first->speedDoor, (std::vector<float>{0.4f, 0.6f, 0.8f, 1.0f}));
    EXPECT_FLOAT_EQ(first->speedStart, 9.5f);
    EXPECT_FLOAT_EQ(first->speedMax, 15.0f);
    EXPECT_EQ(first->speedCurve, (std::vector<float>{0.5f, 0.3f}));
    EXPECT_FLOAT_EQ(first->cameraDelay, 0.6f);
    EXPECT_EQ(first->unlockRandom, (std::vector<int>{500, 800, 1200}));
    EXPECT_EQ(first->giftCoin, 200);
    EXPECT_EQ(first->cardCoin, (std::vector<int>{50, 100, 300}));
    EXPECT_EQ(first->levelCoin, (std::vector<int>{60, 80, 100}));
    EXPECT_EQ(first->videoCoin, 150);
    EXPECT_FLOAT_EQ(first->speedUp, 2.0f);
    EXPECT_FLOAT_EQ(first->acceleration, 1.5f);
    EXPECT_EQ(first->slopePro, 35);
    // The fourth column of the second record is "none", which gives a float list without values.
    EXPECT_EQ(second->speedCurve, std::vector<float>{});
    EXPECT_EQ(csv.LineOf(first), 4);
    EXPECT_EQ(csv.LineOf(second), 5);
}

TEST(CsvErrorTest, DataErrorsNameFileLineAndWhatIsWrong) {
    struct Case {
        const char* table;
        std::vector<std::string> records;
        int line;
        std::string reason;
    };
    const Case cases[] = {
        {"Role", {"1,Role01,abc,0"}, 4, "field 3 (modelType) \"abc\" is not a number"},
        {"Role",
         {"1,Role01,1,0", "2,Role02,1"},
         5,
         "3 fields where Role records need 4 (id,resource,modelType,sexuality)"},
        {"Level", {"1,5", "", "2,6"}, 5, "1 field where Level records need 2 (id,level)"},
        {"Card", {"1,2", "2,3", "1,4"}, 6, "id 1 is repeated (first on line 4)"},
        {"Box", {"1,,0.5"}, 4, "field 2 (height) is empty where a number is expected"},
        {"Box", {"1,1e3,0.5"}, 4, "field 2 (height) \"1e3\" is not a number"},
        {"Box", {"1, 2.0,0.5"}, 4, "field 2 (height) \" 2.0\" is not a number"},
        {"Gift", {"99999999999,1"}, 4, "field 1 (id) \"99999999999\" is not a number"},
        {"Level",
         {"1,"},
         4,
         "field 2 (level) is empty where an int list (\"none\" or integers joined by \"$\") is expected"},
        {"Level",
         {"1,1$$2"},
         4,
         "field 2 (level) \"1$$2\" is not an int list (\"none\" or integers joined by \"$\")"},
        {"Probability", {"0,None"}, 4, "field 2 (probability) \"None\" is not an int list"},
        {"Slope", {"1,0$16||1"}, 4, "field 2 (slope) \"0$16||1\" is not an int list list"},
        {"Element", {"1,Door0,0,1,high,0"}, 4, "field 5 (explosionPoint) \"high\" is not a number"},
        {"Global",
         {"0.4$x,9.5,15,0.5$0.3,0.6,500,200,50$100$300,60$80$100,150,2,1.5,35"},
         4,
         "field 1 (speedDoor) \"0.4$x\" is not a float list"},
        {"Paragraph", {"7"}, 4, "1 field where Paragraph records need 2"},
    };
    for (const Case& c : cases) {
        // A new folder for each case, since a damaged table left by an earlier case could stop the
        // load first.
        test::TableFixture fresh;
        std::string text = "h\r\nh\r\nh\r\n";
        for (const std::string& r : c.records) {
            text += r + "\r\n";
        }
        fresh.Write(c.table, text);
        try {
            const Csv csv;
            // Reached when the load did not throw. ADD_FAILURE records it and lets the remaining
            // cases run.
            ADD_FAILURE() << c.table << ": no error for " << c.reason;
        } catch (const TableError& e) {
            const std::string file = fresh.File(c.table).string();
            EXPECT_EQ(e.file(), file);
            EXPECT_EQ(e.line(), c.line) << e.what();
            const std::string what = e.what();
            // rfind with position 0 can match only at the start, so the message must begin with
            // "FILE:LINE: ".
            EXPECT_EQ(what.rfind(file + ":" + std::to_string(c.line) + ": ", 0), 0u) << what;
            // The reason is searched as a part, so a case may give just the beginning of it.
            EXPECT_NE(what.find(c.reason), std::string::npos) << what;
            EXPECT_EQ(what.find('\n'), std::string::npos) << what;
        }
    }
}

TEST_F(CsvTest, MissingTableIsAnErrorNamingItsFile) {
    tables.Remove("Slope");
    try {
        const Csv csv;
        FAIL() << "a missing table must stop the load";
    } catch (const TableError& e) {
        EXPECT_EQ(e.file(), tables.File("Slope").string());
        EXPECT_EQ(e.line(), 0);
        EXPECT_STREQ(e.what(),
                     (tables.File("Slope").string() +
                      ":0: the Slope table cannot be read: there is no file " + tables.File("Slope").string())
                         .c_str());
    }
}

TEST_F(CsvTest, UnmountedTablesNameTheResourcePath) {
    // Without a mount no file path can be formed, so the error names the resource path instead.
    // Box is the table reported because it is loaded first.
    engine::Resources::UnmountAll();
    try {
        const Csv csv;
        FAIL() << "nothing mounted";
    } catch (const TableError& e) {
        EXPECT_EQ(e.file(), "data/Box");
    }
}

// Three tables are damaged and Card must be the one reported. Slope is written first, so the order
// of writing does not decide.
TEST_F(CsvTest, LoadingStopsAtTheFirstDamagedTableInLoadOrder) {
    tables.Records("Slope", {"x,none"});
    tables.Records("Card", {"1"});
    tables.Records("Role", {"1,Role01,x,0"});
    try {
        const Csv csv;
        FAIL() << "damaged tables";
    } catch (const TableError& e) {
        EXPECT_EQ(e.file(), tables.File("Card").string());
    }
}

}  // namespace
