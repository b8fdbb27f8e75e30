// Track building: designed levels (curve, coins, special paragraphs, wall flags, wall ratios), composed
// levels from a stored layout (triple walls, corners and headings), road filling and the final slope.
#include <gtest/gtest.h>

#include <gmock/gmock.h>

#include <set>
#include <string>

#include "tests/game/track/TrackFixture.h"

namespace {

using engine::GameObject;
using tracktest::Marker;
using tracktest::RegisterParagraph;
using tracktest::TrackFixture;

// Compares with one straight-line distance for the whole vector, so errors on several axes add up
// against the tolerance instead of being judged axis by axis.
MATCHER_P2(Near, expected, tolerance, "") {
    return glm::distance(arg, expected) <= tolerance;
}

glm::vec3 Z(float z) {
    return {0.0f, 0.0f, z};
}

// A size mismatch prints the whole actual list and leaves this helper before any indexing. ASSERT
// returns from the helper alone, so the calling test still runs its later checks.
void ExpectNear(const std::vector<float>& actual, const std::vector<float>& expected) {
    ASSERT_EQ(actual.size(), expected.size()) << ::testing::PrintToString(actual);
    for (size_t i = 0; i < actual.size(); ++i) {
        EXPECT_NEAR(actual[i], expected[i], 1e-4f) << "at " << i;
    }
}

// Adds the paragraph templates for levels 1 and 3 to the base fixture and boots a world with
// filled pools. Tests then either build whole levels through Build or call single steps of the
// generator, such as GenRoad, after resetting its state by hand.
class TrackBuildTest : public TrackFixture {
protected:
    void SetUp() override {
        // The base set-up must come first: it binds the in-memory save, loads the tables and
        // registers the part templates that Boot needs when it makes the pools.
        TrackFixture::SetUp();
        // Level 1: paragraphs 1, 2, 3. Walls at world z 0, 8, 14, 20, 27, 32 and 50 (the finish exit).
        RegisterParagraph("Para01", {{"Road08_A", Z(0)}, {"Coin", {0, 0.5f, 4}}, {"RandomPart12", Z(8)}},
                          {{"Door0", Z(-4)}, {"Door1", Z(4)}, {"Door3", Z(10)}, {"Door3", Z(16)}});
        // The second paragraph starts at z 24 (start piece 4, then roads of 8 and 12), so these
        // walls land at 27 and 32. Their spacing of 5 is what the key flag check relies on.
        RegisterParagraph("Para02", {{"Road16_A", Z(0)}, {"Coin", {0, 0.5f, 2}}, {"Coin", {0, 0.5f, 6}}},
                          {{"Door3", Z(3)}, {"Door3", Z(8)}});
        // The road here is 4 long but the wall marker is at 10. With the paragraph starting at 40,
        // the wall lands at 50, the exit of the finish piece, which gives a ratio of exactly 1.
        RegisterParagraph("Para03", {{"Road04", Z(0)}}, {{"Door0", Z(10)}});
        // Level 3: paragraphs 7, 8 (its last wall is scenery), 9.
        for (const char* name : {"Para07", "Para08", "Para09"}) {
            RegisterParagraph(name, {{"Road12_A", Z(0)}}, {{"Door1", Z(3)}, {"RandomPart1", Z(9)}});
        }
        Boot();
    }

    std::vector<float> WallZ() const {
        std::vector<float> out;
        for (const auto& w : world->doorList) {
            out.push_back(w->transform().position().z);
        }
        return out;
    }

    // The parts laid, in order along +z: the road length, or "S<id>" for a slope piece.
    std::vector<std::string> Laid() const {
        // Coins are left out by the default argument, so the result describes the road surface
        // alone.
        std::vector<GameObject*> parts = ActiveParts();
        // The pools hand parts back grouped by element, not by place, so they are sorted here.
        // Sorting by z gives the laying order only on a track that runs straight along +z; tests
        // with corners should not use this.
        std::sort(parts.begin(), parts.end(), [](GameObject* a, GameObject* b) {
            return a->transform().localPosition.z < b->transform().localPosition.z;
        });
        std::vector<std::string> out;
        for (GameObject* p : parts) {
            // Drops the seven characters of "(Clone)" that an instance carries after its template
            // name, leaving the resource name that the element table is searched by.
            std::string name = p->name().substr(0, p->name().size() - 7);
            const Element* e = CsvUtils::GetElementByName(name);
            // For elements of type 1 the random column holds the road length, the same value the
            // fixture builds its slabs from. Other types show their id, so the bridge with id 6
            // reads "S6".
            out.push_back(e->type == 1 ? std::to_string(e->random) : "S" + std::to_string(e->id));
        }
        return out;
    }

    // Calls to GenRoad continue from currentPos, so a test that makes several must return the
    // parts and move the cursor to the origin between them. Otherwise lengths add up and Laid
    // still sees the earlier stretch.
    void ResetCursor() {
        cache->ReturnAll();
        world->currentPos = glm::vec3(0.0f);
        world->currentRot = glm::quat(1, 0, 0, 0);
    }
};

TEST_F(TrackBuildTest, ADesignedLevelFollowsItsParagraphs) {
    // A leftover count from an earlier run: the build has to bring it back to 0, while coinAllNum
    // counts the three coin markers of the level.
    gm->coinNum = 5;
    Build(1);
    std::vector<float> curve;
    for (const glm::vec3& p : world->splineList) {
        // Nothing in this level turns, so the curve must stay on the centre line and z alone
        // describes it.
        EXPECT_NEAR(p.x, 0.0f, 1e-4f);
        curve.push_back(p.z);
    }
    // origin, start exit, then per part its points and exit (coins add none), the finish exit.
    ExpectNear(curve, {0, 4, 8, 12, 18, 24, 32, 40, 42, 44, 50});
    EXPECT_THAT(world->endPoint, Near(Z(50), 1e-4f));
    EXPECT_EQ(gm->coinAllNum, 3);
    EXPECT_EQ(gm->coinNum, 0);
    EXPECT_EQ(ActiveParts(true).size() - ActiveParts().size(), 3u) << "the coins are laid";

    // Each position is the paragraph's start plus the marker's z. Paragraph 1 starts at 4, giving
    // 0, 8, 14 and 20; paragraph 2 at 24, giving 27 and 32; paragraph 3 at 40, giving 50.
    ExpectNear(WallZ(), {0, 8, 14, 20, 27, 32, 50});
    EXPECT_EQ(world->doorList[1]->name(), "Door1(Clone)");
    // Door3 walls 6 apart are not close; 5 apart they are.
    EXPECT_EQ(world->keyDoorFlag, (std::vector<bool>{true, true, true, true, false, true, true}));
    // The close pair at 27 and 32 loses a key flag on its first wall, yet no reduce flag is
    // cleared.
    EXPECT_EQ(world->reduceDoorFlag, std::vector<bool>(7, true));
    ASSERT_EQ(world->doorRatio.size(), 7u);
    // The ratio of a wall at z 0 would be 0, but the expected value is 0.01: ratios have a lower
    // bound.
    EXPECT_FLOAT_EQ(world->doorRatio.front(), 0.01f) << "a wall at the very start";
    EXPECT_FLOAT_EQ(world->doorRatio.back(), 1.0f) << "a wall at the finish";
    EXPECT_TRUE(std::is_sorted(world->doorRatio.begin(), world->doorRatio.end()));
    ASSERT_EQ(world->posList.size(), 100u);
    EXPECT_THAT(world->posList.back(), Near(Z(50), 1e-3f));
    EXPECT_EQ(gm->splineComputer->GetPoints(), world->splineList);
    // Level 1 pays a card: the finish shows its card marker.
    EXPECT_TRUE(world->endObj->GetComponent<Road>()->point[0]->activeSelf());

    // A rebuild replaces everything and drops the old paragraph instances.
    Build(2);
    EXPECT_FALSE(world->endObj->GetComponent<Road>()->point[0]->activeSelf());
    scene->Tick(0.0f);
    EXPECT_EQ(world->rootObj->childCount(), 0u) << "level 2's paragraphs are not registered";
    EXPECT_TRUE(world->doorList.empty());
}

TEST_F(TrackBuildTest, TheLastWallOfASpecialParagraphIsListedButHidden) {
    Build(3);
    ASSERT_EQ(world->doorList.size(), 6u);
    // Each paragraph adds two walls, so paragraph 8 owns indices 2 and 3, and its last wall is
    // index 3. It keeps its place in the list, so later indices do not shift.
    const std::vector<bool> active = {true, true, true, false, true, true};
    for (size_t k = 0; k < 6; ++k) {
        EXPECT_EQ(world->doorList[k]->activeSelf(), active[k]) << k;
    }
    EXPECT_EQ(world->doorList[1]->name().substr(0, 4), "Door")
        << "a RandomPart marker picks a wall of its group";
}

TEST_F(TrackBuildTest, ATripleWallStandsFourApartAndOnlyTheThirdIsKey) {
    // Gaps 6, 6, 12, 12, 12: walls at z 10, 38, then 50, 54, 58 (the triple), then 70.
    bool coinSeen = false;
    // Which entries get coins is random, so seeds are tried until one puts a coin on the triple.
    // The layout checks run for every seed tried.
    for (uint32_t seed = 1; seed < 200 && !coinSeen; ++seed) {
        engine::Random::InitState(seed);
        StoreLayout(9, {0, 6, 1, 5, 2});
        Build(9);
        ASSERT_TRUE(world->isFormData);
        ASSERT_EQ(world->roadDisData, (std::vector<int>{6, 6, 12, 12, 12}));
        // The walk in numbers: start 4, gap 6 gives 10; gap 6 and the bridge of 10 reach 26; gap
        // 12 gives 38; gap 12 gives 50, with 54 and 58 behind it; gap 12 gives 70. The finish
        // piece adds 6, hence the end at 76.
        ExpectNear(WallZ(), {10, 38, 50, 54, 58, 70});
        EXPECT_EQ(world->keyDoorFlag, (std::vector<bool>{true, true, false, false, true, true}));
        // The two flags differ inside a triple: the first two walls are not key, but the middle
        // one alone loses its reduce flag.
        EXPECT_EQ(world->reduceDoorFlag, (std::vector<bool>{true, true, true, false, true, true}));
        for (size_t k = 2; k < 5; ++k) {
            EXPECT_EQ(world->doorList[k]->name(), "Door3(Clone)");
        }
        EXPECT_THAT(world->endPoint, Near(Z(76), 1e-4f));
        // moneyList holds indices of layout entries, not of walls. Entry 3 is the code 5, the
        // triple, which covers walls 2 to 4 of doorList.
        if (std::count(world->moneyList.begin(), world->moneyList.end(), 3) == 0) {
            continue;
        }
        coinSeen = true;
        ASSERT_TRUE(world->doorMoney[3]);
        // The coin hangs at the gold point, 2.5 above the third wall at z 58, though it is stored
        // under the entry index 3.
        EXPECT_THAT(world->doorMoney[3]->transform().position(), Near(glm::vec3(0, 2.5f, 58), 1e-4f));
        for (GameObject* coin : ActiveParts(true)) {
            const glm::vec3 p = coin->transform().position();
            EXPECT_FALSE(glm::distance(p, glm::vec3(0, 2.5f, 50)) < 0.1f ||
                         glm::distance(p, glm::vec3(0, 2.5f, 54)) < 0.1f)
                << "the first two walls of a triple carry no coin";
        }
    }
    // Without this check the test could pass with the coin rules never exercised.
    EXPECT_TRUE(coinSeen);
}

TEST_F(TrackBuildTest, CoinsGoToDistinctEntriesButNeverToCorners) {
    std::set<size_t> counts;
    for (uint32_t seed = 1; seed <= 60; ++seed) {
        engine::Random::InitState(seed);
        StoreLayout(13, {0, 6, 1, 9, 2, 3, 4, 0, 1, 2, 3, 4});
        Build(13);
        std::set<int> distinct(world->moneyList.begin(), world->moneyList.end());
        EXPECT_EQ(distinct.size(), world->moneyList.size());
        EXPECT_EQ(static_cast<int>(world->moneyList.size()), world->moneyNum);
        EXPECT_EQ(distinct.count(3), 0u) << "the corner entry";
        counts.insert(world->moneyList.size());
    }
    // Sixty seeds must between them show each count from 0 to 3, so a build that always gave the
    // same number of coins would fail.
    EXPECT_EQ(counts, (std::set<size_t>{0, 1, 2, 3}));
}

TEST_F(TrackBuildTest, WallsFollowTheHeadingAfterCorners) {
    struct Case {
        std::vector<int> codes;
        glm::vec3 heading;  // of the walls after the last corner
        size_t firstAfter;  // index in doorList of the first of them
    };
    // Code 9 turns towards +x and 10 towards -x. The first two cases turn once; the last two turn
    // back again, so the heading must return to +z rather than keep the first turn.
    const Case cases[] = {
        {{0, 6, 1, 9, 2, 3, 4}, {1, 0, 0}, 2},
        {{0, 6, 1, 10, 2, 3, 4}, {-1, 0, 0}, 2},
        {{0, 6, 1, 9, 2, 10, 3, 4, 0}, {0, 0, 1}, 3},
        {{0, 6, 1, 10, 2, 9, 3, 4, 0}, {0, 0, 1}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.codes));
        StoreLayout(9, c.codes);
        Build(9);
        const auto& walls = world->doorList;
        // Each case has exactly three walls after its last corner, which leaves two steps between
        // walls to compare with the heading.
        ASSERT_EQ(walls.size(), c.firstAfter + 3);
        for (size_t k = c.firstAfter; k + 1 < walls.size(); ++k) {
            const glm::vec3 step = walls[k + 1]->transform().position() - walls[k]->transform().position();
            EXPECT_THAT(glm::normalize(step), Near(c.heading, 1e-4f));
            EXPECT_THAT(walls[k]->transform().forward(), Near(c.heading, 1e-4f)) << "walls face the heading";
        }
        const glm::vec3 exit = world->endPoint - walls.back()->transform().position();
        EXPECT_THAT(glm::normalize(exit), Near(c.heading, 1e-4f)) << "the finish lies straight ahead";
    }
    // The first case in numbers: the corner ends at (4, 0, 50); walls 12 apart along +x.
    StoreLayout(9, cases[0].codes);
    Build(9);
    // The wall before the corner is at z 38. The corner starts at 46 and its radius of 4 takes it
    // to (4, 0, 50). Gaps of 12 then give x 16, 28 and 40, and the finish piece of 6 ends at 46.
    EXPECT_THAT(world->doorList[2]->transform().position(), Near(glm::vec3(16, 0, 50), 1e-4f));
    EXPECT_THAT(world->endPoint, Near(glm::vec3(46, 0, 50), 1e-4f));
}

TEST_F(TrackBuildTest, RoadIsSplitIntoPieces) {
    using L = std::vector<std::string>;
    struct Case {
        int len;
        bool isLast;
        int storedSlope;  // used as a restored layout's slope row when isLast
        L laid;
    };
    const Case cases[] = {
        {20, false, -1, {"8", "12"}},
        {24, false, -1, {"24"}},
        {48, false, -1, {"24", "16", "8"}},
        {4, false, -1, {"4"}},
        {18, true, 1, {"18"}},
        {26, false, -1, {"26"}},
        {36, false, -1, {"16", "8", "12"}},
        {32, true, 1, {"24", "8"}},  // a = 1: never a slope
        {56, true, -1, {"32", "24"}},
        {56, true, 4, {"S29", "S32"}},
        {56, true, 1, {"S29", "S30", "24"}},
        {56, true, 3, {"4", "S28", "S30", "24"}},
        {0, false, -1, {}},
    };
    // Makes GenRoad take the slope row from the save instead of drawing one, so the pieces
    // expected for each case are fixed.
    world->isFormData = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.len);
        ResetCursor();
        LocalDataManager::SetLocalData(LocalDataType::LevelSlopeNum, c.storedSlope);
        // A slope replaces part of the length and does not add to it. Row 3 on 56 gives 4 + 12 +
        // 16 + 24, and row 4 gives 16 + 40.
        world->GenRoad(c.len, c.isLast);
        EXPECT_EQ(Laid(), c.laid);
        EXPECT_NEAR(world->currentPos.z, static_cast<float>(c.len), 1e-4f) << "the stretch is filled exactly";
    }
    // Has to be checked before the next call, which logs an error on purpose; the log keeps
    // everything since the start of the test.
    EXPECT_FALSE(log.Contains("error"));

    ResetCursor();
    // A length of 10 cannot be made from the road pieces: it is reported and nothing is laid, not
    // even a part of it.
    world->GenRoad(10, false);
    EXPECT_TRUE(log.Contains("road is error! 10"));
    EXPECT_TRUE(Laid().empty());
}

TEST_F(TrackBuildTest, ANewLevelDrawsItsSlopeAndStoresIt) {
    world->isFormData = false;
    std::set<int> rows;
    for (uint32_t seed = 1; seed <= 80; ++seed) {
        engine::Random::InitState(seed);
        ResetCursor();
        world->GenRoad(56, true);
        rows.insert(world->slopeIndex);
        // 99 is outside the valid rows, so a value missing from the save cannot pass for the drawn
        // one. The row must be saved for a later restore to lay the same slope.
        EXPECT_EQ(LocalDataManager::GetLocalData(LocalDataType::LevelSlopeNum, 99), world->slopeIndex);
        EXPECT_NEAR(world->currentPos.z, 56.0f, 1e-4f);
    }
    EXPECT_TRUE(rows.count(-1));
    EXPECT_GT(rows.size(), 3u) << "slopes are drawn at Global.slopePro percent";
    EXPECT_TRUE(std::all_of(rows.begin(), rows.end(), [](int r) { return r == -1 || (r >= 1 && r <= 7); }));
}

TEST_F(TrackBuildTest, SlopeHeights) {
    struct Case {
        int row;
        int num;
        float height;
        int inSlope;
    };
    // Row 1 rises 2.82 over 16 and then falls 1.39 over 16. At 20 it is 4 into the fall, so 2.82 -
    // 4 * 0.087 = 2.472. A boundary belongs to what follows: 16 counts as falling and 32 as flat.
    // Past the end the last height stays, and an unknown row gives 0.
    for (const Case c :
         {Case{1, 0, 0.0f, 1}, Case{1, 8, 1.408f, 1}, Case{1, 16, 2.82f, 2}, Case{1, 20, 2.472f, 2},
          Case{1, 32, 1.43f, 0}, Case{1, 40, 1.43f, 0}, Case{2, 14, 2.116f, 0}, Case{3, 2, 0.0f, 0},
          Case{4, 56, -0.68f, 0}, Case{-1, 8, 0.0f, 0}, Case{99, 8, 0.0f, 0}}) {
        SCOPED_TRACE(::testing::Message() << "row " << c.row << " at " << c.num);
        world->slopeIndex = c.row;
        // A value no case expects, so a call that left the state untouched would be noticed.
        world->isInSlope = 7;
        EXPECT_NEAR(world->GetSlopeHight(c.num), c.height, 1e-4f);
        EXPECT_EQ(world->isInSlope, c.inSlope);
    }
}

TEST_F(TrackBuildTest, AWallOnASlopeIsRaisedAndTilted) {
    struct Case {
        int num;
        float lift;
        float forwardY;
    };
    world->slopeIndex = 1;
    for (const Case c : {Case{8, 1.408f, std::sin(glm::radians(10.0f))},
                         Case{24, 2.124f, -std::sin(glm::radians(5.0f))}, Case{40, 1.43f, 0.0f}}) {
        SCOPED_TRACE(c.num);
        cache->ReturnAll();
        world->doorList.clear();
        world->GenDoorByIndex(0, 2, Z(5), glm::quat(1, 0, 0, 0), false);
        // AdjustDoor is given a height but no distance. GetSlopeHight runs first, as its argument,
        // and leaves isInSlope set, which tells a rise (10 degrees up) from a fall (5 degrees
        // down).
        world->AdjustDoor(0, world->GetSlopeHight(c.num), -1);
        const engine::Transform& t = world->doorList[0]->transform();
        EXPECT_THAT(t.localPosition, Near(glm::vec3(0, c.lift, 5), 1e-4f));
        EXPECT_NEAR(t.forward().y, c.forwardY, 1e-4f);
        EXPECT_NEAR(t.forward().x, 0.0f, 1e-5f);
    }
}

TEST_F(TrackBuildTest, TheWallsOfTheFinalStretchStandOnItsSlope) {
    // Final stretch after the bridge: walls at 12, 24, 36 and a triple at 48, 52, 56 on slope row 1
    // (rising 16, falling 16).
    StoreLayout(9, {0, 6, 1, 2, 3, 5}, 1);
    Build(9);
    ASSERT_EQ(world->slopeIndex, 1);
    EXPECT_EQ(Laid(), (std::vector<std::string>{"12", "S6", "S29", "S30", "24"}))
        << "the road before the bridge, the bridge, then the slope at the start of the final stretch";
    // The first wall stands before the bridge and stays flat. Distances count from the bridge's
    // end: 12 is on the rise, 12 * 0.176 = 2.112; 24 is 8 into the fall, 2.82 - 8 * 0.087 = 2.124;
    // from 36 on the road is level at 2.82 - 1.39 = 1.43.
    const std::vector<float> lift = {0.0f, 2.112f, 2.124f, 1.43f, 1.43f, 1.43f, 1.43f};
    const std::vector<float> tilt = {0.0f, 10.0f, -5.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    ASSERT_EQ(world->doorList.size(), lift.size());
    for (size_t k = 0; k < lift.size(); ++k) {
        SCOPED_TRACE(k);
        const engine::Transform& t = world->doorList[k]->transform();
        EXPECT_NEAR(t.localPosition.y, lift[k], 1e-4f);
        EXPECT_NEAR(t.forward().y, std::sin(glm::radians(tilt[k])), 1e-4f);
    }
    EXPECT_NEAR(world->endPoint.y, 1.43f, 1e-4f) << "the finish stands at the slope's end height";
}

TEST_F(TrackBuildTest, ComposedLevelsAreWholeAndTheirRatiosRise) {
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE(seed);
        engine::Random::InitState(seed);
        Build(2001 + 4 * static_cast<int>(seed));  // composed (not a snow level)
        ASSERT_FALSE(world->doorList.empty());
        EXPECT_TRUE(std::is_sorted(world->doorRatio.begin(), world->doorRatio.end()));
        EXPECT_GE(world->doorRatio.front(), 0.01f);
        EXPECT_LE(world->doorRatio.back(), 1.0f);
        // The curve is continuous: consecutive points never more than one piece apart.
        for (size_t i = 1; i < world->splineList.size(); ++i) {
            // Parts have a point at their middle and one at their exit. The slope piece of 40 with
            // a drop of 3.5 therefore gives steps of about 20.1, just inside the limit.
            EXPECT_LE(glm::distance(world->splineList[i], world->splineList[i - 1]), 21.0f) << i;
        }
        EXPECT_THAT(world->splineList.back(), Near(world->endPoint, 1e-4f));
    }
    EXPECT_FALSE(log.Contains("error"));
}

TEST_F(TrackBuildTest, ClosestIndexKeepsTheEarlierOfTwoEqualSamples) {
    world->posList = {Z(0), Z(2), Z(4)};
    // z 1 is equally far from the samples at 0 and 2, and the lower index wins. With no samples
    // the answer is -1, which callers must not use as an index.
    EXPECT_EQ(world->GetClosestIndex(Z(1)), 0);
    EXPECT_EQ(world->GetClosestIndex(Z(3.9f)), 2);
    world->posList.clear();
    EXPECT_EQ(world->GetClosestIndex(Z(1)), -1);
}

}  // namespace
