// Hundreds of composed levels built from the shipped tables and templates: every stretch is filled,
// no layout ends with a corner, every wall stands on the road (slopes included) and wall ratios rise.
#include <gtest/gtest.h>

#include "engine/core/Random.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics.h"
#include "engine/spline/SplineComputer.h"
#include "game/flow/GameManager.h"
#include "game/track/WorldGenerator.h"
#include "tests/support/GameHarness.h"

namespace {

// Road surfaces are on the default layer.
constexpr int kRoadLayer = 0;

// The sanitizer build checks memory, and the arm64 build under an emulator the arithmetic, not breadth:
// they build a tenth of the levels.
#if defined(__SANITIZE_ADDRESS__) || defined(CONTOUR_TESTS_EMULATED)
constexpr int kLevels = 50;
#else
constexpr int kLevels = 500;
#endif

bool IsComposed(int level) {
    return level >= 7 && level % 4 != 0;
}

TEST(ComposedLevels, FiveHundredLayoutsBuildCleanTracks) {
    test::GameHarness game;
    game.Tick(1);  // start-up: tables, pools, the first track
    WorldGenerator& world = *GameManager::Instance->worldGenerator;
    const engine::SplineComputer& curve = *GameManager::Instance->splineComputer;
    int built = 0;
    int slopes = 0;
    for (int level = 7; built < kLevels; ++level) {
        if (!IsComposed(level)) {
            continue;
        }
        SCOPED_TRACE(::testing::Message() << "level " << level);
        ++built;
        engine::Random::InitState(static_cast<uint32_t>(level) * 2654435761u);
        game.store().SetInt("Level", level);
        game.log().Clear();
        world.Generate(level);

        SCOPED_TRACE(::testing::Message()
                     << "codes " << ::testing::PrintToString(world.randomData) << " gaps "
                     << ::testing::PrintToString(world.roadDisData) << " slope " << world.slopeIndex);
        ASSERT_FALSE(world.lastWasDesigned);
        EXPECT_FALSE(game.log().Contains("road is error! "));
        EXPECT_FALSE(game.log().Contains("slope is error! "));
        ASSERT_FALSE(world.randomData.empty());
        EXPECT_FALSE(world.IsCorner(world.randomData.back()));
        slopes += world.slopeIndex != -1 ? 1 : 0;

        ASSERT_FALSE(world.doorList.empty());
        float previousRatio = 0.0f;
        for (size_t k = 0; k < world.doorList.size(); ++k) {
            const glm::vec3 wall = world.doorList[k]->transform().position();
            // The road surface under the wall. A wall may stand exactly on the seam of two pieces, so
            // look just before and just after it along the track (0.2 units: under 0.04 of height even
            // on a rising slope).
            const glm::vec3 along = world.doorList[k]->transform().forward() * 0.2f;
            bool onRoad = false;
            for (const glm::vec3& probe : {wall - along, wall + along}) {
                engine::RaycastHit hit;
                if (engine::Physics::Raycast(probe + glm::vec3(0, 1, 0), {0, -1, 0}, 3.0f,
                                             engine::LayerMask::Of(kRoadLayer), &hit)) {
                    onRoad = true;
                    EXPECT_NEAR(wall.y, hit.point.y, 0.05f) << "wall " << k;
                }
            }
            EXPECT_TRUE(onRoad) << "no road under wall " << k << " at " << ::testing::PrintToString(wall.x)
                                << ", " << ::testing::PrintToString(wall.y) << ", "
                                << ::testing::PrintToString(wall.z);
            const glm::vec3 onCurve = curve.EvaluatePosition(curve.Project(wall));
            EXPECT_LT(glm::distance(glm::vec2(wall.x, wall.z), glm::vec2(onCurve.x, onCurve.z)), 0.05f)
                << "wall " << k << " is off the runner's path";
            EXPECT_GE(world.doorRatio[k], previousRatio) << "wall " << k;
            previousRatio = world.doorRatio[k];
        }
        if (HasFailure()) {
            break;  // one level's report is enough to act on
        }
    }
    // With the shipped slope chance some of the final stretches must have had a slope.
    EXPECT_GT(slopes, 0);
}

}  // namespace
