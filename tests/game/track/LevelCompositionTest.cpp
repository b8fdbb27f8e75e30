// Level composition: which levels are designed, the shapes of composed layouts over many seeds, the
// stored layout, and the gap rules.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "tests/game/track/TrackFixture.h"

namespace {

using tracktest::TrackFixture;
using Codes = std::vector<int>;

// Checks how track layouts are composed by building levels on a booted world and reading back the
// element codes, the gaps, the shape and the slope it chose. Most tests go through Build and
// compare the world's lists with what LocalDataManager has stored, so world state and stored state
// are judged together. The opening, gap and wide-run tests call the single steps directly on
// hand-written codes, so no random draw takes part in their expected values. Tests that need
// varied or different draws seed engine::Random before they build.
class LevelCompositionTest : public TrackFixture {
protected:
    void SetUp() override {
        TrackFixture::SetUp();
        Boot();
    }
    bool IsWall(int code) const { return code >= 0 && code <= 5; }
};

// Rows follow two patterns. Levels 1 to 6, except 4, use the row of their own number, while
// multiples of 4 cycle through rows 101 to 105: level 20 takes 105 and level 24 starts again at
// 101. The remaining levels are composed, which the table marks with -1.
TEST_F(LevelCompositionTest, TheLevelSourceRule) {
    struct Case {
        int level;
        int row;  // -1: composed
    };
    for (const Case c :
         {Case{1, 1}, Case{2, 2}, Case{3, 3}, Case{4, 101}, Case{5, 5}, Case{6, 6}, Case{7, -1}, Case{8, 102},
          Case{12, 103}, Case{16, 104}, Case{20, 105}, Case{24, 101}, Case{9, -1}}) {
        SCOPED_TRACE(c.level);
        // Cleared for every case, so that a level number found after Build can only have been
        // written by that Build.
        LocalDataManager::SetLocalData(LocalDataType::LevelDataNum, -1);
        gm->nowIsSnow = true;  // a theme change would clear it: only composed levels ask for one
        Build(c.level);
        EXPECT_EQ(world->designedRow, c.row);
        EXPECT_EQ(world->lastWasDesigned, c.row != -1);
        EXPECT_EQ(gm->nowIsSnow, c.row != -1);
        EXPECT_EQ(LocalDataManager::GetLocalData(LocalDataType::LevelDataNum, -1), c.row == -1 ? c.level : -1)
            << "only composed levels touch the stored layout";
        // Level 8 is built right after the composed level 7, so this also shows that a designed
        // level leaves no codes of the previous layout behind.
        EXPECT_EQ(world->randomData.empty(), c.row != -1);
    }
}

// Structure every composed layout keeps, whatever the draws: checked over many seeds.
TEST_F(LevelCompositionTest, ComposedLayoutsKeepTheirShapeOverManySeeds) {
    std::map<int, int> shapes;
    std::set<int> oneCornerAt;
    int oneWideRun = 0;
    const int kSeeds = 400;
    for (int seed = 1; seed <= kSeeds; ++seed) {
        SCOPED_TRACE(seed);
        engine::Random::InitState(static_cast<uint32_t>(seed));
        // Seed 1 gives level 1005 and seed 400 gives 2601. All of them leave 1 when divided by 4,
        // so none falls on a designed row.
        const int level = 1001 + 4 * seed;  // not a snow level, never the stored one: composed afresh
        Build(level);
        const Codes& d = world->randomData;
        const Codes& gaps = world->roadDisData;
        ASSERT_GE(d.size(), 6u);
        ASSERT_EQ(gaps.size(), d.size());
        EXPECT_FALSE(world->isFormData);
        // Keyed by roadType. The switch below fails on anything but 0, 1 and 2, so three keys at
        // the end mean that every shape was drawn at least once.
        ++shapes[world->roadType];
        // The comparison adds 1 only for exactly one wide run; layouts with none or with two both
        // count as 0.
        oneWideRun += world->CountWideRuns(d) == 1;

        // The opening: a wall, then a bridge element; the first two gaps 6.
        EXPECT_TRUE(IsWall(d[0]));
        EXPECT_TRUE(world->IsBridge(d[1], true));
        EXPECT_EQ(gaps[0], 6);
        EXPECT_EQ(gaps[1], 6);
        for (size_t k = 0; k < d.size(); ++k) {
            const int code = d[k];
            EXPECT_TRUE(IsWall(code) || world->IsCorner(code) || world->IsBridge(code, true)) << code;
            if (k > 0 && IsWall(code) && IsWall(d[k - 1])) {
                EXPECT_NE(code, d[k - 1]) << "neighbouring walls differ, at " << k;
            }
        }
        std::vector<size_t> corners;
        for (size_t k = 0; k < d.size(); ++k) {
            if (world->IsCorner(d[k])) {
                corners.push_back(k);
            }
        }
        // roadType is the number of corners. This has to be an ASSERT, because the cases below
        // index corners[0] and corners[1] on the strength of it.
        ASSERT_EQ(static_cast<int>(corners.size()), world->roadType);
        if (!corners.empty()) {
            const size_t lastCorner = corners.back();
            ASSERT_GE(d.size() - lastCorner - 1, 3u) << "a layout never ends with a corner";
            for (size_t k = lastCorner + 1; k < d.size(); ++k) {
                EXPECT_TRUE(IsWall(d[k]));
            }
        }
        switch (world->roadType) {
            case 0:
                EXPECT_EQ(static_cast<int>(d.size()), world->allNum);
                // With no corner the start alternates wall, bridge, wall, bridge, and from the
                // fifth element on there are walls only.
                for (size_t k = 4; k < d.size(); ++k) {
                    EXPECT_TRUE(IsWall(d[k]));
                }
                EXPECT_TRUE(IsWall(d[2]));
                EXPECT_TRUE(world->IsBridge(d[3], true));
                break;
            case 1: {
                const size_t at = corners[0];
                oneCornerAt.insert(static_cast<int>(at));
                ASSERT_GE(at, 5u);
                ASSERT_LE(at, 9u);
                EXPECT_GE(d.size() - at - 1, 3u);
                EXPECT_LE(d.size() - at - 1, 7u);
                // n = 5: an opening of 4 and one wall; otherwise an opening of 6 and n - 6 walls.
                const size_t opening = at == 5 ? 4 : 6;
                EXPECT_TRUE(world->IsBridge(d[3], true));
                for (size_t k = opening; k < at; ++k) {
                    EXPECT_TRUE(IsWall(d[k])) << k;
                }
                break;
            }
            case 2:
                // Two corners with the same code would give an even sum, so 19 can only come from
                // two different codes.
                EXPECT_EQ(d[corners[0]] + d[corners[1]], 19) << "one corner of each kind";
                EXPECT_GE(corners[0], 4u);
                EXPECT_LE(corners[0], 7u);
                break;
            default:
                ADD_FAILURE() << "roadType " << world->roadType;
        }
        // Every stretch fits the road pieces, and the layout is what the store holds.
        EXPECT_EQ(LocalDataManager::GetIntArray(LocalDataType::LevelData), d);
        EXPECT_EQ(LocalDataManager::GetLocalData(LocalDataType::LevelDataNum, -1), level);
    }
    // The test never clears the log, so these three checks cover all the seeds at once.
    EXPECT_FALSE(log.Contains("road is error!"));
    EXPECT_FALSE(log.Contains("slope is error!"));
    EXPECT_FALSE(log.Contains("first random data error!"));
    EXPECT_EQ(shapes.size(), 3u);
    EXPECT_TRUE(oneCornerAt.count(5)) << "n = 5 puts the corner sixth";
    EXPECT_TRUE(oneCornerAt.count(9)) << "n = 9 puts it tenth";
    EXPECT_GT(oneWideRun, kSeeds * 9 / 10) << "almost every layout is accepted with one wide run";
}

// The store holds one layout, tagged with its level. Building the same level again reads it back,
// and building another composed level overwrites it, so returning to level 9 after level 10
// composes anew.
TEST_F(LevelCompositionTest, AStoredLayoutIsRestoredAndTheNextLevelReplacesIt) {
    Build(9);
    const Codes codes = world->randomData;
    const Codes gaps = world->roadDisData;
    const int slope = world->slopeIndex;
    EXPECT_FALSE(world->isFormData);
    EXPECT_EQ(LocalDataManager::GetLocalData(LocalDataType::LevelSlopeNum, -1), slope);

    engine::Random::InitState(777);  // other draws: the layout must not depend on them
    Build(9);
    EXPECT_TRUE(world->isFormData);
    EXPECT_EQ(world->randomData, codes);
    EXPECT_EQ(world->roadDisData, gaps);
    EXPECT_EQ(world->slopeIndex, slope);

    Build(10);
    EXPECT_EQ(LocalDataManager::GetLocalData(LocalDataType::LevelDataNum, -1), 10);
    EXPECT_EQ(LocalDataManager::GetIntArray(LocalDataType::LevelData), world->randomData);
    Build(9);
    EXPECT_FALSE(world->isFormData) << "level 9's layout was replaced by level 10's";
}

TEST_F(LevelCompositionTest, AnUnusableStoredLayoutIsComposedAfresh) {
    for (const Codes& stored : {Codes{3}, Codes{0, -4, 2}}) {
        SCOPED_TRACE(stored.size());
        // Both cases use level 11 and expect the same message, so a line left from the first would
        // let the second pass without a warning of its own.
        log.Clear();
        StoreLayout(11, stored);
        Build(11);
        EXPECT_FALSE(world->isFormData);
        EXPECT_GE(world->randomData.size(), 6u);
        EXPECT_TRUE(log.Contains("stored layout of level 11 is unusable"));
        EXPECT_EQ(LocalDataManager::GetIntArray(LocalDataType::LevelData), world->randomData);
    }
}

// The lengths 3 and 8 lie just outside the accepted range. Each must add nothing and log one
// error, hence the count of 2.
TEST_F(LevelCompositionTest, AnOpeningOutsideFourToSevenIsRefused) {
    for (int len : {3, 8}) {
        world->randomData.clear();
        world->AddFirstRandomData(len);
        EXPECT_TRUE(world->randomData.empty());
    }
    EXPECT_EQ(log.Count("first random data error!"), 2);
    world->AddFirstRandomData(7);
    ASSERT_EQ(world->randomData.size(), 7u);
    for (size_t k = 0; k < 7; ++k) {
        // Walls sit at the even indices and bridge elements at the odd ones, so an opening of 7
        // both starts and ends with a wall.
        EXPECT_EQ(k % 2 == 0, world->randomData[k] <= 5) << k;
    }
}

// Bridge element ids in the shipped tables: 6 and 7 normal, 8 up, 12 down.
TEST_F(LevelCompositionTest, TheGapRules) {
    struct Case {
        const char* rule;
        Codes codes;
        Codes gaps;
    };
    // Each gap belongs to the code at the same index. In the first case the wall 1 between two
    // bridges gets 2, and the last wall, with no bridge after it, gets 8. In the last case a 5
    // counts double, so 5, 5 and 0 use up a wide run of five and the final wall drops back from 16
    // to 12.
    const Case cases[] = {
        {"B then A", {0, 6, 1, 7, 2}, {6, 6, 2, 6, 8}},
        {"C then A", {0, 12, 1, 6, 2}, {6, 6, 8, 8, 8}},
        {"D (a triple wall too) then A", {0, 8, 5, 6, 1}, {6, 6, 14, 6, 8}},
        {"E then A after an up bridge", {0, 12, 5, 8, 1}, {6, 6, 6, 6, 12}},
        {"F then A", {0, 6, 9, 7, 1, 2, 3}, {6, 6, 4, 8, 8, 12, 12}},
        {"G", {0, 6, 1, 10, 2, 3, 4}, {6, 6, 12, 8, 12, 12, 12}},
        {"wide run after the fifth wall", {0, 6, 1, 2, 3, 4, 0, 1, 2}, {6, 6, 12, 12, 12, 12, 16, 16, 16}},
        {"a triple wall consumes two",
         {0, 6, 1, 2, 3, 4, 5, 5, 0, 1},
         {6, 6, 12, 12, 12, 12, 16, 16, 16, 12}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rule);
        world->randomData = c.codes;
        // BuildGapList expects the first gap to be in place already and continues from it.
        world->roadDisData = {6};
        world->BuildGapList();
        EXPECT_EQ(world->roadDisData, c.gaps);
    }
}

TEST_F(LevelCompositionTest, TheWideRunCounter) {
    struct Case {
        Codes codes;
        int runs;
    };
    // Code 5 counts as two here as well: 5, 1, 2, 3 reach five and open a run, while 1, 2, 3 do
    // not. Fifteen walls in a row give 2 rather than 3, because the walls inside a wide run do not
    // count towards the next one. A corner or bridge starts the count again.
    for (const Case& c :
         {Case{{0, 6, 1, 2, 3}, 0}, Case{{0, 6, 5, 1, 2, 3}, 1},
          Case{{0, 1, 2, 3, 4, 0, 1, 2, 3, 4, 0, 1, 2, 3, 4}, 2},
          Case{{0, 1, 2, 3, 4, 9, 9, 9, 1, 2, 3, 4, 0}, 2}, Case{{0, 1, 2, 3, 4, 6, 6, 6, 1}, 1}}) {
        EXPECT_EQ(world->CountWideRuns(c.codes), c.runs) << ::testing::PrintToString(c.codes);
    }
}

}  // namespace
