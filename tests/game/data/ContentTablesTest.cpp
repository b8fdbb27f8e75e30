// The shipped tables: they load, and they hold what the track builder, the runner, the shop and the
// reward dialogs take for granted.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <memory>
#include <numeric>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Resources.h"
#include "game/data/CsvUtils.h"
#include "game/data/GlobalCsv.h"
#include "game/data/HelpUtil.h"
#include "tests/game/data/TableFixture.h"
#include "tests/support/TestPaths.h"

namespace {

// Runs the shipped tables through the same loading steps as the small fixtures, but on real
// content. SetUp mounts the table directory, builds one Csv from it and hands that Csv to the
// static layers CsvUtils and GlobalCsv. The tests then read single records through csv and the
// derived lists through CsvUtils, so a wrong cell shows up either as a bad record or as a bad
// list. Because the static layers outlive a test, TearDown clears them each time.
class ContentTablesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The mount comes first because the Csv constructor already reads the tables and throws
        // TableError when one cannot be read.
        engine::Resources::MountText("data/", test::ContentTablesDir(), ".csv");
        csv = std::make_unique<Csv>();
        CsvUtils::Load(csv.get());
        GlobalCsv::Load(csv.get());
    }
    void TearDown() override {
        // gtest calls TearDown before it destroys the fixture, so the static layers are cleared
        // while the Csv they were loaded from still exists.
        CsvUtils::Reset();
        GlobalCsv::Reset();
        engine::Resources::UnmountAll();
    }
    std::unique_ptr<Csv> csv;
};

int Sum(const std::vector<int>& v) {
    return std::accumulate(v.begin(), v.end(), 0);
}

TEST_F(ContentTablesTest, FilesEndEveryLineInCarriageReturnLineFeed) {
    for (std::string_view table : test::kTableNames) {
        // Binary mode matters: a text-mode stream on Windows would turn CR LF into LF and hide
        // what is being checked.
        std::ifstream in(test::ContentTablesDir() / (std::string(table) + ".csv"), std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        ASSERT_FALSE(bytes.empty()) << table;
        EXPECT_TRUE(bytes.ends_with("\r\n")) << table;
        // Checks the pairing from both sides: an LF needs a CR before it and a CR needs an LF
        // after it. For "1,5\r\r\n" the first CR fails, as another CR follows it. The bounds tests
        // come first in each condition, so the neighbour is not read outside the string.
        for (size_t i = 0; i < bytes.size(); ++i) {
            if (bytes[i] == '\n') {
                ASSERT_TRUE(i > 0 && bytes[i - 1] == '\r') << table << " byte " << i;
            } else if (bytes[i] == '\r') {
                ASSERT_TRUE(i + 1 < bytes.size() && bytes[i + 1] == '\n') << table << " byte " << i;
            }
        }
    }
}

TEST_F(ContentTablesTest, ElementIdsTheTrackBuilderNames) {
    for (int id = 1; id <= 5; ++id) {
        const Element* wall = csv->GetElement(id);
        ASSERT_NE(wall, nullptr) << id;
        EXPECT_EQ(wall->type, 0) << id;
        // Names count from zero while ids count from one: id 1 is Door0 and id 5 is Door4.
        EXPECT_EQ(wall->resourceName, "Door" + std::to_string(id - 1));
        EXPECT_GT(wall->explosionPoint, 0.0f) << id;
    }
    // Exact equality also forbids a sixth element of type 0 and any other file order, since the
    // list follows the table.
    EXPECT_EQ(CsvUtils::GetDoorList(), (std::vector<int>{1, 2, 3, 4, 5}));
    for (int id : {9, 10}) {
        ASSERT_NE(csv->GetElement(id), nullptr);
        EXPECT_EQ(csv->GetElement(id)->type, 5) << "corners are road-list parts that are not bridges";
    }
    const Element* coin = csv->GetElement(HelpUtil::coinIndex);
    ASSERT_NE(coin, nullptr);
    EXPECT_EQ(coin->resourceName, "Coin");
    const auto& roads = CsvUtils::GetRoadList();
    for (int id : {9, 10, HelpUtil::coinIndex}) {
        EXPECT_NE(std::find(roads.begin(), roads.end(), id), roads.end()) << id << " needs a pool";
    }
    // Indexed by id - 28, so id 30 takes entry 2, which is type 7.
    const int slopeTypes[] = {6, 6, 7, 7, 7};  // 28, 29 rising; 30, 31, 32 falling
    for (int id = 28; id <= 32; ++id) {
        ASSERT_NE(csv->GetElement(id), nullptr) << id;
        EXPECT_EQ(csv->GetElement(id)->type, slopeTypes[id - 28]) << id;
    }
    EXPECT_EQ(CsvUtils::GetSlopeList(), (std::vector<int>{28, 29, 30, 31, 32}));
}

TEST_F(ContentTablesTest, BridgesAreWeightedAndNeverUseWallOrCornerIds) {
    for (const std::vector<int>* list :
         {&CsvUtils::GetNormalList(), &CsvUtils::GetUpList(), &CsvUtils::GetDownList()}) {
        ASSERT_FALSE(list->empty());
        // With a total weight of zero the weighted pick falls back to the last entry of the list,
        // so the other bridges would not appear.
        int weight = 0;
        for (int id : *list) {
            EXPECT_GT(id, 5);
            EXPECT_NE(id, 9);
            EXPECT_NE(id, 10);
            weight += csv->GetElement(id)->pro;
        }
        EXPECT_GT(weight, 0);
    }
}

TEST_F(ContentTablesTest, EveryRoadLengthGroupHoldsRoadPiecesOnly) {
    // The random column of a road piece doubles as its length here. GetRandomPart gathers walls as
    // well as roads by that column, so a wall given 8 would land among the pieces of length 8 and
    // fail the type check.
    for (int group : {4, 8, 12, 16, 18, 24, 26, 32}) {
        const auto& part = CsvUtils::GetRandomPart(group);
        ASSERT_FALSE(part.empty()) << "length " << group;
        for (int id : part) {
            EXPECT_EQ(csv->GetElement(id)->type, 1) << "length " << group << " id " << id;
        }
    }
    // Wall markers draw from the walls' own group.
    for (int id = 1; id <= 5; ++id) {
        for (int other : CsvUtils::GetRandomPart(csv->GetElement(id)->random)) {
            EXPECT_EQ(csv->GetElement(other)->type, 0) << other;
        }
    }
}

TEST_F(ContentTablesTest, KindWeightsAndSlopes) {
    // Six weights, one for each kind 0 to 5 that GetNowNum can return. Rows 6 to 8 below serve
    // GetNowBrigeNum and hold three, for kinds 6 to 8.
    for (int row : {0, 1, 2, 3, 4, 5, 100}) {
        const Probability* p = csv->GetProbability(row);
        ASSERT_NE(p, nullptr) << row;
        EXPECT_EQ(p->probability.size(), 6u) << row;
        EXPECT_GT(Sum(p->probability), 0) << row;
    }
    for (int row : {6, 7, 8}) {
        const Probability* p = csv->GetProbability(row);
        ASSERT_NE(p, nullptr) << row;
        EXPECT_EQ(p->probability.size(), 3u) << row;
        EXPECT_GT(Sum(p->probability), 0) << row;
    }
    const std::set<int> rising = {12, 16}, falling = {16, 24, 40};
    for (int id = 1; id <= 7; ++id) {
        const Slope* s = csv->GetSlope(id);
        ASSERT_NE(s, nullptr) << id;
        ASSERT_GE(s->slope.size(), 2u) << id;
        // List 0 holds the cut positions and list 1 the kind of each stretch between two cuts,
        // hence one kind fewer than positions. "0$16$32|1$2" reads as rising from 0 to 16, then
        // falling from 16 to 32; both lengths are 16 and allowed.
        const auto& pos = s->slope[0];
        const auto& kinds = s->slope[1];
        ASSERT_EQ(pos.size(), kinds.size() + 1) << id;
        EXPECT_EQ(pos.front(), 0) << id;
        // Ids 1 to 3 are the narrow range GetSlopeIndex can return, and ids 4 to 7 join in its
        // wide range.
        if (id <= 3) {
            EXPECT_EQ(pos.back(), 32) << id;
        } else {
            EXPECT_TRUE(pos.back() == 32 || pos.back() == 56) << id;
        }
        for (size_t i = 0; i < kinds.size(); ++i) {
            const int length = pos[i + 1] - pos[i];
            if (kinds[i] == 0) {
                // A flat stretch is filled by a random part of its length; an empty group would
                // make that pick return -1.
                EXPECT_FALSE(CsvUtils::GetRandomPart(length).empty()) << id << " flat " << length;
            } else if (kinds[i] == 1) {
                EXPECT_TRUE(rising.contains(length)) << id << " rising " << length;
            } else {
                EXPECT_TRUE(falling.contains(length)) << id << " falling " << length;
            }
        }
    }
}

TEST_F(ContentTablesTest, LevelsPoseBoxesRolesAndRewards) {
    for (int level : {1, 2, 3, 5, 6, 101, 102, 103, 104, 105}) {
        const Level* l = csv->GetLevel(level);
        ASSERT_NE(l, nullptr) << level;
        // Without this check an empty list would pass, as the loop below would have nothing to
        // test.
        EXPECT_FALSE(l->level.empty()) << level;
        for (int paragraph : l->level) {
            EXPECT_NE(csv->GetParagraph(paragraph), nullptr) << level << " uses " << paragraph;
        }
    }
    for (int id : {8, 13, 15, 18, 23}) {
        EXPECT_NE(csv->GetParagraph(id), nullptr) << id;
    }
    for (int id = 1; id <= 11; ++id) {
        ASSERT_NE(csv->GetBox(id), nullptr) << id;
        EXPECT_GT(csv->GetBox(id)->height, 0.0f);
        EXPECT_GT(csv->GetBox(id)->width, 0.0f);
    }
    EXPECT_GT(csv->GetBox(1)->height, csv->GetBox(11)->height);
    EXPECT_LT(csv->GetBox(1)->width, csv->GetBox(11)->width);

    // Ids are unique within a table, so twelve keys together with the lookups of 1 to 12 leave
    // room for no other id.
    ASSERT_EQ(csv->KeysOfRole().size(), 12u);
    for (int id = 1; id <= 12; ++id) {
        const Role* role = csv->GetRole(id);
        ASSERT_NE(role, nullptr) << id;
        EXPECT_EQ(role->modelType, id <= 8 ? 1 : 2) << id;
        EXPECT_EQ(role->resource, fmt::format("Role{:02d}", id));
    }
    for (int id : csv->KeysOfCard()) {
        const Role* role = csv->GetRole(csv->GetCard(id)->unlockRole);
        ASSERT_NE(role, nullptr) << "card " << id;
        EXPECT_NE(role->id, 1) << "role 1 is owned from the start";
    }
    ASSERT_FALSE(csv->KeysOfGift().empty());
    for (int level : csv->KeysOfGift()) {
        // The gift follows the win of `level`, when the stored level has moved on to the next one.
        EXPECT_EQ((level + 1) % 4, 3) << "gifts follow the wins of levels 2, 6, 10, ...";
        ASSERT_NE(csv->GetRole(csv->GetGift(level)->unlockRole), nullptr) << "gift " << level;
    }
}

TEST_F(ContentTablesTest, TuningFitsTheSpeedModel) {
    const Global& g = GlobalCsv::Get();
    EXPECT_EQ(g.speedDoor.size(), 4u);
    EXPECT_TRUE(std::is_sorted(g.speedDoor.begin(), g.speedDoor.end()));
    // The float start value 0.0f keeps the sum in float; an int 0 would cut off the fraction at
    // each step.
    const float afterFourPasses =
        g.speedStart + std::accumulate(g.speedDoor.begin(), g.speedDoor.end(), 0.0f);
    EXPECT_GT(g.speedMax, afterFourPasses) << "the sprint is the fastest state";
    EXPECT_TRUE(std::is_sorted(g.unlockRandom.begin(), g.unlockRandom.end()));
    EXPECT_TRUE(std::is_sorted(g.cardCoin.begin(), g.cardCoin.end()));
    EXPECT_GE(g.slopePro, 0);
    EXPECT_LE(g.slopePro, 100);
    // Every first-tab role but the free one can be bought.
    EXPECT_GE(g.unlockRandom.size(), 7u);
}

}  // namespace
