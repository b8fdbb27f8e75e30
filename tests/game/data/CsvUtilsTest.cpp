// The query layer: kind lists built by Load, the random-part pick and its memory, the weighted kind and
// bridge picks with their fallbacks, the role queries over the progress store, and the data checks.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/prefs/PreferenceStore.h"
#include "game/data/CsvUtils.h"
#include "game/data/GlobalCsv.h"
#include "game/data/TableError.h"
#include "game/progress/LocalDataManager.h"
#include "tests/game/data/TableFixture.h"

namespace {

using Ids = std::vector<int>;

// Loads a small hand-made set of tables whose weights and groups make most random picks
// predictable, and binds an in-memory store for the role queries. SetUp writes the rows, then Load
// builds the Csv and passes it to CsvUtils and GlobalCsv, which the tests query through static
// calls. CsvUtils also remembers the last random part picked, so the order of picks within a test
// matters. Where a result stays random, the tests draw many times and check the set or the rough
// share.
class CsvUtilsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fixed seed makes the draws the same on each run, so the statistical tests do not fail
        // now and then.
        engine::Random::InitState(1234);
        LocalDataManager::Bind(&store);
        // Must precede the Records calls below: it fills in the tables this fixture has no wish to
        // shape, and the later calls replace individual ones.
        tables.WriteMinimalValid();
        // Ids and kinds are deliberately out of order, so a list sorted by id would differ from
        // one in table order. The third column picks the kind list, the fourth the random part and
        // the last is the weight for bridge picks.
        tables.Records("Element", {
                                      "1,Door0,0,1,1.2,0",
                                      "2,Door1,0,1,1.0,0",
                                      "40,Road08_A,1,8,0,0",
                                      "6,Flat01,2,0,0,0",
                                      "7,Flat02,2,0,0,10",
                                      "9,Corner01,5,0,0,0",
                                      "3,Door2,0,2,1.0,0",
                                      "41,Road08_B,1,8,0,0",
                                      "8,Up01,3,0,0,5",
                                      "12,Down01,4,0,0,5",
                                      "13,Down02,4,0,0,0",
                                      "27,Coin,100,0,0,0",
                                      "30,SlopeDown16,7,0,0,0",
                                      "28,SlopeUp12,6,0,0,0",
                                      "42,Road04,1,4,0,0",
                                      "50,Odd,50,8,0,0",
                                  });
        tables.Records("Role",
                       {"1,Role01,1,0", "5,Role05,2,1", "2,Role02,1,1", "6,Role06,2,0", "3,Role03,1,0"});
        tables.Records("Gift", {"3,5", "7,2"});
        tables.Records("Card", {"1,6", "2,3"});
        // Rows 0 to 5 feed GetNowNum, with the row number being the previous kind. Rows 6 to 8, 10
        // and 11 feed GetNowBrigeNum. The many zero rows force the fallback path.
        tables.Records("Probability", {
                                          "0,0$0$0$0$0$0",
                                          "1,0$0$0$0$0$100",
                                          "2,10$10$10$10$10$10",
                                          "3,0$0$0$0$7$0",
                                          "4,0$0$0$0$0$0",
                                          "5,0$0$0$0$0$0",
                                          "6,1$0$0",
                                          "7,0$0$0",
                                          "8,0$0$0",
                                          "10,0$3$0",
                                          "11,0$0$9",
                                      });
        Load();
    }
    // The store is a member and dies with the fixture, so the manager must let go of it first.
    void TearDown() override { LocalDataManager::Bind(nullptr); }

    void Load() {
        // The assignment destroys the previous Csv, so both static layers have to be loaded again
        // right after it.
        csv = std::make_unique<Csv>();
        CsvUtils::Load(csv.get());
        GlobalCsv::Load(csv.get());
    }

    engine::PreferenceStore store = engine::PreferenceStore::OpenInMemory();
    test::TableFixture tables;
    std::unique_ptr<Csv> csv;
};

TEST_F(CsvUtilsTest, LoadSortsElementsIntoKindListsInTableOrder) {
    EXPECT_EQ(CsvUtils::Tables(), csv.get());
    EXPECT_EQ(CsvUtils::GetRandomPart(1), (Ids{1, 2}));
    EXPECT_EQ(CsvUtils::GetRandomPart(2), (Ids{3}));
    EXPECT_EQ(CsvUtils::GetRandomPart(8), (Ids{40, 41}));  // element 50 has group 8 but is not a wall or road
    EXPECT_EQ(CsvUtils::GetRandomPart(4), (Ids{42}));
    EXPECT_EQ(CsvUtils::GetRandomPart(0), Ids{});  // bridges, corners, coins and slopes are in no part
    EXPECT_EQ(CsvUtils::GetDoorList(), (Ids{1, 2, 3}));
    // Types 1 to 5 and 100 are in this list. Walls (0), slopes (6 and 7) and the unknown type 50
    // stay out.
    EXPECT_EQ(CsvUtils::GetRoadList(), (Ids{40, 6, 7, 9, 41, 8, 12, 13, 27, 42}));
    EXPECT_EQ(CsvUtils::GetSlopeList(), (Ids{30, 28}));
    EXPECT_EQ(CsvUtils::GetNormalList(), (Ids{6, 7}));
    EXPECT_EQ(CsvUtils::GetUpList(), (Ids{8}));
    EXPECT_EQ(CsvUtils::GetDownList(), (Ids{12, 13}));
    EXPECT_EQ(CsvUtils::GetRoleList(), (Ids{1, 5, 2, 6, 3}));
    ASSERT_NE(CsvUtils::GetElementByName("Road08_B"), nullptr);
    EXPECT_EQ(CsvUtils::GetElementByName("Road08_B")->id, 41);
    EXPECT_EQ(CsvUtils::GetElement(50)->resourceName, "Odd");
    EXPECT_EQ(CsvUtils::GetRole(6)->resource, "Role06");
    EXPECT_EQ(CsvUtils::GetBox(11)->height, 1.0f);
    EXPECT_EQ(CsvUtils::GetLevel(1), nullptr);

    // Loading again rebuilds rather than appends.
    Load();
    EXPECT_EQ(CsvUtils::GetDoorList(), (Ids{1, 2, 3}));
    EXPECT_EQ(CsvUtils::GetRandomPart(8), (Ids{40, 41}));
}

TEST_F(CsvUtilsTest, UnknownNameIsNullAndLogged) {
    engine::LogCapture log;
    EXPECT_EQ(CsvUtils::GetElementByName("Door9"), nullptr);
    EXPECT_TRUE(log.Contains("Door9"));
}

TEST_F(CsvUtilsTest, RepeatedResourceNameStopsLoadAndKeepsThePreviousTables) {
    tables.Records("Element", {"1,Door0,0,1,1.2,0", "2,Door1,0,1,1.0,0", "7,Door0,0,1,1.0,0"});
    // A second Csv leaves the fixture's own one alive, which the checks after the catch need.
    Csv damaged;  // ids are unique: the holder itself loads
    try {
        CsvUtils::Load(&damaged);
        FAIL() << "a repeated resourceName must stop start-up";
    } catch (const TableError& e) {
        EXPECT_EQ(e.file(), tables.File("Element").string());
        EXPECT_EQ(e.line(), 6);
        EXPECT_NE(std::string(e.what()).find("\"Door0\" of id 7 is already used by id 1 (line 4)"),
                  std::string::npos)
            << e.what();
    }
    EXPECT_EQ(CsvUtils::Tables(), csv.get());
    EXPECT_EQ(CsvUtils::GetDoorList(), (Ids{1, 2, 3}));
}

TEST_F(CsvUtilsTest, MissingPoseBoxStopsLoad) {
    tables.Records("Box", {"1,2.0,0.6", "2,1.9,0.7", "3,1.8,0.8", "4,1.7,0.9", "5,1.6,1.0", "6,1.5,1.1",
                           "8,1.3,1.3", "9,1.2,1.4", "10,1.1,1.5", "11,1.0,1.6"});
    Csv damaged;
    try {
        CsvUtils::Load(&damaged);
        FAIL() << "Box id 7 is missing";
    } catch (const TableError& e) {
        EXPECT_EQ(e.file(), tables.File("Box").string());
        EXPECT_EQ(e.line(), 14);  // where the missing record would go, after the last one
        EXPECT_NE(std::string(e.what()).find("Box id 7 is missing"), std::string::npos) << e.what();
    }
}

// A part with one element returns it without a draw and without touching PreType or PreRd. The
// memory of part 8 therefore survives picks from parts 2 and 4.
TEST_F(CsvUtilsTest, SingleElementPartLeavesThePickMemoryAlone) {
    const int first = CsvUtils::GetElementResNameByRandomPart(8);
    const int rd = CsvUtils::PreRd();
    EXPECT_EQ(CsvUtils::PreType(), 8);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(CsvUtils::GetElementResNameByRandomPart(2), 3);
        EXPECT_EQ(CsvUtils::GetElementResNameByRandomPart(4), 42);
    }
    EXPECT_EQ(CsvUtils::PreType(), 8);
    EXPECT_EQ(CsvUtils::PreRd(), rd);
    // PreRd is an index into the part, not an element id.
    EXPECT_EQ(CsvUtils::GetRandomPart(8)[static_cast<size_t>(rd)], first);
}

TEST_F(CsvUtilsTest, ConsecutivePicksOfOnePartAvoidTheLastIndex) {
    // With two elements a repeat needs ten draws in a row to hit the last index: about once in 1024.
    int previous = CsvUtils::GetElementResNameByRandomPart(8);
    int repeats = 0;
    for (int i = 0; i < 2000; ++i) {
        const int id = CsvUtils::GetElementResNameByRandomPart(8);
        ASSERT_TRUE(id == 40 || id == 41);
        EXPECT_EQ(CsvUtils::GetRandomPart(8)[static_cast<size_t>(CsvUtils::PreRd())], id);
        repeats += id == previous;
        previous = id;
    }
    // At a chance of 1 in 1024, 2000 picks give about two repeats; ten leaves a wide margin.
    EXPECT_LE(repeats, 10);
}

TEST_F(CsvUtilsTest, PickMemoryHoldsOnlyTheLastPartPicked) {
    // Between two picks of part 8 another part is picked: the second pick of 8 is a single free draw.
    int previous = CsvUtils::GetElementResNameByRandomPart(8);
    int repeats = 0;
    for (int i = 0; i < 1000; ++i) {
        // Part 1 has two elements, so this pick does overwrite the memory. A single-element part
        // would leave part 8 remembered and repeats would stay rare.
        CsvUtils::GetElementResNameByRandomPart(1);
        const int id = CsvUtils::GetElementResNameByRandomPart(8);
        repeats += id == previous;
        previous = id;
    }
    // A free draw between two elements repeats about half the time, so about 500 of 1000 are
    // expected.
    EXPECT_GT(repeats, 350);
    EXPECT_LT(repeats, 650);
}

TEST_F(CsvUtilsTest, EmptyPartGivesMinusOneAndAnError) {
    engine::LogCapture log;
    EXPECT_EQ(CsvUtils::GetElementResNameByRandomPart(99), -1);
    EXPECT_TRUE(log.Contains("random part 99"));
    // The failed pick is not remembered as part 99.
    EXPECT_EQ(CsvUtils::PreType(), -1);
}

// The walk covers kinds 0 to 5, or 0 to 4 with isNoThree. When no weight takes the draw, the last
// kind of the walk is returned, or the one below it if that was the previous kind: row 5 gives 4,
// and row 4 with isNoThree gives 3.
TEST_F(CsvUtilsTest, NextKindFallsBackWhenTheDrawMissesTheWalk) {
    struct Case {
        int preNum;
        bool isNoThree;
        int expected;
    };
    const Case cases[] = {
        {0, false, 5},   // all weights zero
        {5, false, 4},   // all zero, and 5 was the last kind
        {0, true, 4},    // all zero
        {4, true, 3},    // all zero, and 4 was the last kind
        {1, true, 4},    // only kind 5 has weight, but isNoThree walks kinds 0 to 4
        {1, false, 5},   // the same weight taken by the full walk
        {3, false, 4},   // one kind weighted
        {77, false, 5},  // no such row
        {77, true, 4},
    };
    for (const Case& c : cases) {
        for (int i = 0; i < 20; ++i) {
            EXPECT_EQ(CsvUtils::GetNowNum(c.preNum, c.isNoThree), c.expected)
                << "preNum " << c.preNum << " isNoThree " << c.isNoThree;
        }
    }
}

TEST_F(CsvUtilsTest, NextKindNeverRepeatsAndTheSkippedShareGoesToTheFallback) {
    std::map<int, int> counts;
    for (int i = 0; i < 3000; ++i) {
        ++counts[CsvUtils::GetNowNum(2, false)];
    }
    // count is used because counts[2] would insert a zero entry and make the size check below see
    // six kinds.
    EXPECT_EQ(counts.count(2), 0u);
    EXPECT_EQ(counts.size(), 5u);
    // Kind 5 gets its own sixth and the sixth of the skipped kind 2.
    EXPECT_GT(counts[5], counts[0] * 3 / 2);
    std::set<int> noThree;
    for (int i = 0; i < 500; ++i) {
        noThree.insert(CsvUtils::GetNowNum(2, true));
    }
    EXPECT_EQ(noThree, (std::set<int>{0, 1, 3, 4}));
}

TEST_F(CsvUtilsTest, NextBridgeKind) {
    struct Case {
        int preNum;
        int expected;
    };
    // Row weights stand for kinds 6, 7 and 8 in that order. Row 6 returns 6 again, so a weighted
    // repeat is allowed here, unlike in GetNowNum. Rows 7 and 8 are all zero: the fallback is 8,
    // or 7 when the previous kind was 8. Rows 10 and 11 weight a single kind, and 77 has no row.
    const Case cases[] = {{6, 6}, {7, 8}, {8, 7}, {10, 7}, {11, 8}, {77, 8}};
    for (const Case& c : cases) {
        for (int i = 0; i < 20; ++i) {
            EXPECT_EQ(CsvUtils::GetNowBrigeNum(c.preNum), c.expected) << "preNum " << c.preNum;
        }
    }
}

TEST_F(CsvUtilsTest, WeightedPicks) {
    for (int i = 0; i < 20; ++i) {
        // The first list holds the weights and the second the values. The last value is the
        // fallback when the weights are zero, absent or point past the values.
        EXPECT_EQ(CsvUtils::GetRdNum({0, 5, 0}, {10, 20, 30}), 20);
        EXPECT_EQ(CsvUtils::GetRdNum({0, 0, 0}, {10, 20, 30}), 30);
        EXPECT_EQ(CsvUtils::GetRdNum({}, {10, 20}), 20);
        EXPECT_EQ(CsvUtils::GetRdNum({0, 0, 4}, {10, 20}), 20);  // weight without an entry: the last
        // The argument selects the bridge list: 6 normal, 7 up, anything else down. The pro column
        // supplies the weights, so an element with pro 0 is passed over while another has weight.
        EXPECT_EQ(CsvUtils::GetRdHole(6), 7);                    // Flat01 has pro 0
        EXPECT_EQ(CsvUtils::GetRdHole(7), 8);
        EXPECT_EQ(CsvUtils::GetRdHole(8), 12);  // Down02 has pro 0
        EXPECT_EQ(CsvUtils::GetRdHole(3), 12);  // any other kind is a down bridge
    }
    engine::LogCapture log;
    // With no value to fall back on, the result is -1 and one error is logged.
    EXPECT_EQ(CsvUtils::GetRdNum({1}, {}), -1);
    EXPECT_EQ(log.Count("empty list"), 1);
}

TEST_F(CsvUtilsTest, SlopeIndexRanges) {
    std::set<int> wide, narrowA, narrowB;
    for (int i = 0; i < 500; ++i) {
        // The wide range needs both arguments high enough: lowering either one by one, as in the
        // next two calls, cuts it to 1 to 3. With 500 draws, missing one of seven indexes is
        // practically impossible.
        wide.insert(CsvUtils::GetSlopeIndex(4, 2));
        narrowA.insert(CsvUtils::GetSlopeIndex(3, 2));
        narrowB.insert(CsvUtils::GetSlopeIndex(4, 1));
    }
    EXPECT_EQ(wide, (std::set<int>{1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(narrowA, (std::set<int>{1, 2, 3}));
    EXPECT_EQ(narrowB, (std::set<int>{1, 2, 3}));
}

TEST_F(CsvUtilsTest, RoleQueries) {
    struct Case {
        int type;
        int num;
        int expected;
    };
    // num counts from zero among the roles of that modelType in file order: type 1 gives 1, 2, 3
    // and type 2 gives 5, 6. A num out of range, even a negative one, or an unknown type gives
    // role 1.
    const Case cases[] = {{1, 0, 1}, {1, 1, 2}, {1, 2, 3}, {1, 3, 1}, {2, 0, 5},
                          {2, 1, 6}, {2, 2, 1}, {7, 0, 1}, {1, -1, 1}};
    for (const Case& c : cases) {
        EXPECT_EQ(CsvUtils::GetRoleIdByType(c.type, c.num), c.expected) << c.type << "/" << c.num;
    }
    EXPECT_EQ(CsvUtils::GetRoleByGift(3), 5);
    EXPECT_EQ(CsvUtils::GetRoleByGift(7), 2);
    // Gifts and cards are looked up by exact id, and an id without a record gives -1 rather than
    // role 1.
    EXPECT_EQ(CsvUtils::GetRoleByGift(4), -1);
    EXPECT_EQ(CsvUtils::GetRoleByCardShow(2), 3);
    EXPECT_EQ(CsvUtils::GetRoleByCardShow(3), -1);
}

TEST_F(CsvUtilsTest, FirstLaunchOwnsAndSelectsRoleOne) {
    EXPECT_FALSE(LocalDataManager::IsHaveRole(1));
    CsvUtils::InitFirst();
    EXPECT_TRUE(LocalDataManager::IsHaveRole(1));
    // The default of -1 tells a stored role 1 apart from nothing stored.
    EXPECT_EQ(LocalDataManager::GetLocalData(LocalDataType::RoleId, -1), 1);
}

TEST_F(CsvUtilsTest, CanBuyRoleLooksOnlyAtTheFirstTab) {
    CsvUtils::InitFirst();
    EXPECT_TRUE(CsvUtils::CanBuyRole());
    // Role 3 is still missing from the first tab after this, so buying stays possible until the
    // next flag is set.
    LocalDataManager::SetRoleFlag(2);
    EXPECT_TRUE(CsvUtils::CanBuyRole());
    LocalDataManager::SetRoleFlag(3);
    EXPECT_FALSE(CsvUtils::CanBuyRole());  // roles 5 and 6 (second tab) are not owned
    LocalDataManager::SetRoleFlag(5);
    EXPECT_FALSE(CsvUtils::CanBuyRole());
}

TEST_F(CsvUtilsTest, RandomUnlockPriceRisesThenStays) {
    struct Case {
        int unlockNum;
        int price;
    };
    // The number of unlocks indexes the price list 500, 800, 1200 and is held within it at both
    // ends: 99 gives the last price and -4 the first.
    const Case cases[] = {{0, 500}, {1, 800}, {2, 1200}, {3, 1200}, {99, 1200}, {-4, 500}};
    EXPECT_EQ(CsvUtils::GetRandomNum(), 500);  // nothing stored yet
    for (const Case& c : cases) {
        LocalDataManager::SetLocalData(LocalDataType::UnlockNum, c.unlockNum);
        EXPECT_EQ(CsvUtils::GetRandomNum(), c.price) << c.unlockNum;
    }
}

TEST_F(CsvUtilsTest, ResetForgetsEverything) {
    // Fills the pick memory with part 8, so the checks for -1 below show that Reset clears it.
    CsvUtils::GetElementResNameByRandomPart(8);
    CsvUtils::Reset();
    EXPECT_EQ(CsvUtils::Tables(), nullptr);
    // After Reset the lookups answer null, -1 or an empty list, so callers need no loaded tables
    // to ask.
    EXPECT_EQ(CsvUtils::GetRole(1), nullptr);
    EXPECT_TRUE(CsvUtils::GetDoorList().empty());
    EXPECT_TRUE(CsvUtils::GetRoadList().empty());
    EXPECT_TRUE(CsvUtils::GetRoleList().empty());
    EXPECT_TRUE(CsvUtils::GetRandomPart(8).empty());
    EXPECT_EQ(CsvUtils::GetRoleByGift(3), -1);
    EXPECT_EQ(CsvUtils::PreType(), -1);
    EXPECT_EQ(CsvUtils::PreRd(), -1);
    engine::LogCapture log;
    EXPECT_EQ(CsvUtils::GetElementByName("Door0"), nullptr);
}

}  // namespace
