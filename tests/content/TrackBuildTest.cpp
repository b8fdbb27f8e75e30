// The track templates under the real builder: the game boots with them, every pool fills, and each
// designed or composed level builds a continuous curve with the walls its sections lay out.
#include <gtest/gtest.h>

#include "content/track/ParagraphLayout.h"
#include "content/track/TrackContent.h"
#include "engine/core/Scene.h"
#include "game/data/CsvUtils.h"
#include "game/track/CacheManager.h"
#include "game/track/WorldGenerator.h"
#include "tests/support/GameHarness.h"

namespace {

TEST(TrackBuildTest, DesignedLevelsBuildWithEveryTemplateInPlace) {
    content::TrackContent::Register();
    test::GameHarness harness;
    harness.Tick(3);
    engine::GameObject* manager = harness.scene().Find("GameManager");
    ASSERT_NE(manager, nullptr);
    WorldGenerator* world = manager->GetComponent<WorldGenerator>();
    CacheManager* cache = manager->GetComponent<CacheManager>();
    ASSERT_NE(world, nullptr);
    ASSERT_NE(cache, nullptr);
    ASSERT_TRUE(cache->IsInitialised());
    EXPECT_FALSE(harness.log().Contains("Can't initialize ResourceCache")) << "every pooled template exists";
    for (const auto& [id, pool] : cache->fxCache) {
        EXPECT_FALSE(pool._Cache.empty() && pool._ItemInScene.empty()) << pool.m_ResourceName;
    }

    for (int level : {1, 2, 3, 5, 6, 7, 9, 10, 11, 13, 14, 15}) {
        SCOPED_TRACE(level);
        harness.log().Clear();
        world->Generate(level);
        if (level < 7) {
            size_t walls = 0;
            for (int paragraph : CsvUtils::GetLevel(level)->level) {
                walls += content::ParagraphLayout::Load(CsvUtils::GetParagraph(paragraph)->resourceName)
                             .door.size();
            }
            EXPECT_EQ(world->doorList.size(), walls);
        } else {
            EXPECT_FALSE(world->doorList.empty()) << "composed";
        }
        for (const auto& wall : world->doorList) {
            EXPECT_TRUE(wall) << "every wall marker got a wall";
        }
        // The curve runs on without jumps: no two control points farther apart than the longest
        // straight piece, and it ends at the finish.
        ASSERT_GE(world->splineList.size(), 2u);
        for (size_t i = 1; i < world->splineList.size(); ++i) {
            EXPECT_LE(glm::distance(world->splineList[i - 1], world->splineList[i]), 12.5f) << "point " << i;
        }
        EXPECT_LT(glm::distance(world->splineList.back(), world->endPoint), 1e-3f);
        for (const auto& line : harness.log().Lines()) {
            EXPECT_LT(line.level, engine::LogLevel::Warning) << line.text;
        }
    }
}

}  // namespace
