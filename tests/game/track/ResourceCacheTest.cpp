// The pools: first-in-first-out reuse, growth by the initial count, returns, missing templates, the
// preparation of track parts (the L/H layers by quality) and the pools the manager makes.
#include <gtest/gtest.h>

#include "tests/game/track/TrackFixture.h"

namespace {

using engine::GameObject;
using tracktest::TrackFixture;

// Exercises the object pools at two levels: single ResourceCache pools in a bare scene with one
// registered template, and then the CacheManager that a booted track fills from the tables. A pool
// keeps idle objects in _Cache and handed-out ones in _ItemInScene; Get moves an object from the
// front of the first to the second, and the returns bring it back to the end. The tests read both
// lists directly, since the order and the sizes are what they check. Templates and quality are
// global state, so the fixture sets them before each test and clears them afterwards.
class ResourceCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        QualityManager::Reset();
        QualityManager::Force(Quality::Medium);
        engine::Resources::Register("Part/Plain", [](GameObject&) {});
        root = scene.CreateObject("DontDestroyRoot");
    }
    void TearDown() override {
        engine::Resources::ClearPrefabs();
        QualityManager::Reset();
    }

    // Declared before the scene, so the capture begins before the scene exists and ends only after
    // it has been destroyed.
    engine::LogCapture log;
    engine::Scene scene;
    GameObject* root = nullptr;
};

TEST_F(ResourceCacheTest, NewObjectsAreIdleInactiveClonesUnderTheRoot) {
    ResourceCache pool(14, "Part/Plain", 3, ResourceCache::kPart, root);
    ASSERT_EQ(pool._Cache.size(), 3u);
    EXPECT_TRUE(pool._ItemInScene.empty());
    for (const auto& obj : pool._Cache) {
        EXPECT_EQ(obj->name(), "Plain(Clone)");
        EXPECT_FALSE(obj->activeSelf());
        EXPECT_EQ(obj->parent(), root);
    }
    GameObject* got = pool.Get();
    EXPECT_FALSE(got->activeSelf()) << "Get hands out an object still inactive";
}

TEST_F(ResourceCacheTest, ReuseIsFirstInFirstOut) {
    ResourceCache pool(14, "Part/Plain", 3, ResourceCache::kPart, root);
    GameObject* p = pool._Cache[0].Get();
    GameObject* q = pool._Cache[1].Get();
    GameObject* r = pool._Cache[2].Get();
    EXPECT_EQ(pool.Get(), p);
    EXPECT_EQ(pool.Get(), q);
    // Only R is idle at this point. The handed-out objects come back newest first, Q and then P,
    // which gives the order R, Q, P.
    pool.ReturnAll();
    ASSERT_EQ(pool._Cache.size(), 3u);
    EXPECT_EQ(pool._Cache[0].Get(), r);
    EXPECT_EQ(pool._Cache[1].Get(), q);
    EXPECT_EQ(pool._Cache[2].Get(), p);
    EXPECT_EQ(pool.Get(), r);

    pool.ReturnAll();
    pool.ReturnAll();  // nothing handed out: nothing changes
    EXPECT_EQ(pool._Cache.size(), 3u);
    EXPECT_TRUE(pool._ItemInScene.empty());
}

// A pool that runs dry creates its initial count again, but at least one object. With 3, the
// fourth Get makes three more and hands one out, leaving 6 objects of which 2 are idle. With 0,
// the first Get makes a single object and leaves none idle.
TEST_F(ResourceCacheTest, AnEmptyPoolGrowsByItsInitialCount) {
    struct Case {
        int initial;
        int created;  // objects after the hand-out beyond the initial ones
    };
    for (const Case c : {Case{3, 6}, Case{1, 2}, Case{0, 1}}) {
        SCOPED_TRACE(c.initial);
        ResourceCache pool(14, "Part/Plain", c.initial, ResourceCache::kPart, root);
        std::vector<GameObject*> taken;
        for (int i = 0; i < c.initial; ++i) {
            taken.push_back(pool.Get());
        }
        GameObject* extra = pool.Get();
        ASSERT_NE(extra, nullptr);
        // The extra object must not be one that is already in use.
        EXPECT_EQ(std::count(taken.begin(), taken.end(), extra), 0);
        EXPECT_EQ(static_cast<int>(pool._Cache.size() + pool._ItemInScene.size()), c.created);
        EXPECT_EQ(static_cast<int>(pool._Cache.size()), c.created - c.initial - 1);
    }
}

TEST_F(ResourceCacheTest, ReturnsAreIdempotentAndForeignObjectsOnlyHide) {
    ResourceCache pool(14, "Part/Plain", 2, ResourceCache::kPart, root);
    GameObject* a = pool.Get();
    a->SetActive(true);
    pool.Return(a);
    EXPECT_FALSE(a->activeSelf());
    // Switched on again so that the second return has a visible effect to check.
    a->SetActive(true);
    pool.Return(a);  // second return: only deactivates
    EXPECT_FALSE(a->activeSelf());
    // If the second return queued the object again, two later Gets would hand the same object to
    // two users.
    EXPECT_EQ(
        std::count_if(pool._Cache.begin(), pool._Cache.end(), [a](const auto& r) { return r.Get() == a; }),
        1);

    GameObject* stranger = scene.CreateObject("Stranger");
    pool.Return(stranger);
    EXPECT_FALSE(stranger->activeSelf());
    // The two are the pool's own objects; the stranger was hidden but not adopted.
    EXPECT_EQ(pool._Cache.size(), 2u);
    // A null return has to be harmless: the test passes by getting past this call.
    pool.Return(nullptr);
}

TEST_F(ResourceCacheTest, AMissingTemplateWarnsOnEveryAttemptAndGivesNothing) {
    ResourceCache pool(99, "Part/Nowhere", 3, ResourceCache::kPart, root);
    const char* warning = "Can't initialize ResourceCache for resource : Part/Nowhere";
    EXPECT_EQ(log.Count(warning), 1);
    EXPECT_EQ(pool.Get(), nullptr);
    EXPECT_EQ(pool.Get(), nullptr);
    // One warning comes from the constructor and one from each Get, because a failed load is not
    // remembered and every request tries again.
    EXPECT_EQ(log.Count(warning), 3);
    EXPECT_TRUE(pool._Cache.empty());
}

TEST_F(ResourceCacheTest, ClearForgetsAndResetDestroys) {
    ResourceCache pool(14, "Part/Plain", 2, ResourceCache::kPart, root);
    // One object is handed out and one idle, so Reset is checked on both lists. The Refs turn
    // false once their objects are destroyed, where raw pointers would dangle.
    engine::Ref<GameObject> out = pool.Get();
    engine::Ref<GameObject> idle = pool._Cache[0];
    pool.Reset();
    scene.Tick(0.0f);  // destroys happen at the end of the frame
    EXPECT_FALSE(out);
    EXPECT_FALSE(idle);
    EXPECT_TRUE(pool._Cache.empty());
    EXPECT_EQ(pool.m_Template, nullptr);
    EXPECT_NE(pool.Get(), nullptr) << "the template is loaded again on need";
}

// A track part with layered children: "TY_" and "CJ_paodao_" children with L and H subtrees.
void BuildLayered(GameObject& root) {
    // Builds one child with both detail subtrees. L and H get layers 3 and 4, different from each
    // other and from the default, so that a preparation that overwrote the layer of the subtree's
    // own top object would show.
    auto grid = [](GameObject& parent, const char* name) {
        GameObject* c = parent.CreateChild(name);
        GameObject* l = c->CreateChild("L");
        l->SetLayer(3);
        l->CreateChild("l0")->CreateChild("l00");
        // An object already on the bridge layer with a child below it, to tell apart keeping this
        // object's layer and stopping the walk at it.
        GameObject* bridge = l->CreateChild("lBridge");
        bridge->SetLayer(HelpUtil::bridgeLayer);
        bridge->CreateChild("underBridge");
        GameObject* h = c->CreateChild("H");
        h->SetLayer(4);
        h->CreateChild("h0");
        return c;
    };
    grid(root, "TY_a");
    grid(root, "CJ_paodao_b");
    // Has the same subtrees under a name that matches neither prefix, as the control.
    grid(root, "Other");
    // Has no H, so the preparation must cope with one of the two subtrees being absent.
    GameObject* onlyL = root.CreateChild("TY_onlyL");
    onlyL->CreateChild("L")->CreateChild("x");
}

TEST_F(ResourceCacheTest, TrackPartsPutTheirDetailLayersAndHideLByQuality) {
    engine::Resources::Register("Part/Layered", BuildLayered);
    struct Case {
        Quality quality;
        bool lActive;
    };
    for (const Case c : {Case{Quality::Worst, false}, Case{Quality::Low, false}, Case{Quality::Medium, true},
                         Case{Quality::High, true}}) {
        SCOPED_TRACE(QualityName(c.quality));
        QualityManager::Reset();
        QualityManager::Force(c.quality);
        // Built after Force because the objects are prepared as the pool creates them: _Cache[0]
        // is examined without any Get.
        ResourceCache pool(14, "Part/Layered", 1, ResourceCache::kPart, root);
        GameObject& obj = *pool._Cache[0];
        for (const char* name : {"TY_a", "CJ_paodao_b"}) {
            SCOPED_TRACE(name);
            GameObject& child = *obj.FindChild(name);
            EXPECT_EQ(child.FindChild("L")->activeSelf(), c.lActive);
            EXPECT_EQ(child.FindChild("L")->layer(), 3) << "L keeps its own layer";
            EXPECT_EQ(child.FindChild("H")->layer(), 4) << "H keeps its own layer";
            EXPECT_EQ(child.Find("L/l0")->layer(), HelpUtil::smallLayer);
            EXPECT_EQ(child.Find("L/l0/l00")->layer(), HelpUtil::smallLayer);
            // The bridge object is left on its layer, but the walk goes on below it and moves
            // underBridge to the small layer.
            EXPECT_EQ(child.Find("L/lBridge")->layer(), HelpUtil::bridgeLayer);
            EXPECT_EQ(child.Find("L/lBridge/underBridge")->layer(), HelpUtil::smallLayer);
            EXPECT_EQ(child.Find("H/h0")->layer(), HelpUtil::bigLayer);
        }
        EXPECT_EQ(obj.Find("Other/L/l0")->layer(), 0) << "only TY_ and CJ_paodao_ children are prepared";
        EXPECT_TRUE(obj.Find("Other/L")->activeSelf());
        EXPECT_EQ(obj.Find("TY_onlyL/L/x")->layer(), HelpUtil::smallLayer);

        // Walls are not prepared.
        ResourceCache walls(1, "Part/Layered", 1, ResourceCache::kDoor, root);
        EXPECT_EQ(walls._Cache[0]->Find("TY_a/L/l0")->layer(), 0);
        EXPECT_TRUE(walls._Cache[0]->Find("TY_a/L")->activeSelf());
    }
}

// --- CacheManager, over the shipped tables and the fixture's templates ---

class CacheManagerTest : public TrackFixture {};

// Walls have a map of their own, while effects, road pieces and slopes share fxCache. An id is
// therefore unique only within its map: 1 is an effect in one and a wall in the other.
TEST_F(CacheManagerTest, InitMakesEveryPoolWithItsPathAndCount) {
    Boot();
    struct Case {
        int id;
        bool door;
        const char* path;
        size_t count;
        int type;
    };
    for (const Case c : {Case{1, false, "Fx/FX_Door0", 3, ResourceCache::kFx},
                         Case{3, false, "Fx_B/FX_Door2", 3, ResourceCache::kFx},
                         Case{1, true, "Part/Door0", 5, ResourceCache::kDoor},
                         Case{3, true, "Part_B/Door2", 5, ResourceCache::kDoor},
                         Case{4, true, "Part/Door3", 5, ResourceCache::kDoor},
                         Case{6, false, "Part/Bridge_Flat01", 3, ResourceCache::kPart},
                         Case{9, false, "Part/Corner01", 3, ResourceCache::kPart},
                         Case{14, false, "Part/Road04", 3, ResourceCache::kPart},
                         Case{27, false, "Part/Coin", 30, ResourceCache::kPart},
                         Case{29, false, "Part/Slope_Up16", 1, ResourceCache::kPart}}) {
        SCOPED_TRACE(c.path);
        auto& map = c.door ? cache->doorCache : cache->fxCache;
        // Stops the test on a missing id, since map.at would throw on the next line.
        ASSERT_TRUE(map.count(c.id));
        const ResourceCache& pool = map.at(c.id);
        EXPECT_EQ(pool.m_ResourceName, c.path);
        EXPECT_EQ(pool._Cache.size(), c.count);
        EXPECT_EQ(pool.m_type, c.type);
        EXPECT_EQ(pool._Cache[0]->parent(), world->dontDestoryRoot.Get());
    }
    EXPECT_EQ(cache->doorCache.size(), 5u);
    // Five effects plus one pool for each row of the road and slope tables. An id used twice among
    // them would make the map smaller than this sum.
    EXPECT_EQ(cache->fxCache.size(), 5u + CsvUtils::GetRoadList().size() + CsvUtils::GetSlopeList().size());
    EXPECT_FALSE(log.Contains("Can't initialize ResourceCache"));
    EXPECT_EQ(cache->doorCache.at(4)._Cache[0]->name(), "Door3(Clone)");

    cache->Init();  // a second Init keeps the pools
    EXPECT_EQ(cache->fxCache.at(27)._Cache.size(), 30u);
}

// Both kinds of request draw from the same pool here; the flag decides whether the hole is reset
// on the way out. The test dirties the hole once, fetches the part as an effect and then as a
// track part, and only the second may clean it.
TEST_F(CacheManagerTest, ATrackPartHandedOutAgainHasItsHoleReset) {
    Boot();
    GameObject* bridge = cache->Get(6, false);  // pool of three: P (this one), Q, R
    ASSERT_NE(bridge, nullptr);
    Hole* hole = bridge->GetComponentInChildren<Hole>(true);
    ASSERT_NE(hole, nullptr);
    EXPECT_EQ(hole->holeNum, 6) << "the hole knows the element of its bridge";
    auto dirty = [hole] {
        hole->isStart = hole->isEnd = hole->isFail = true;
        hole->startTime = 3.0f;
    };
    dirty();
    cache->Return(6, bridge);  // idle: Q, R, P
    // These two requests take Q and R out of the way, so that the third must give P.
    cache->Get(6, true);
    cache->Get(6, true);
    ASSERT_EQ(cache->Get(6, true), bridge);
    EXPECT_TRUE(hole->isStart) << "an effect request leaves the hole alone";
    cache->Return(6, bridge);
    // Q and R are still handed out, so P is the only idle object and comes straight back.
    ASSERT_EQ(cache->Get(6, false), bridge);
    EXPECT_FALSE(hole->isStart);
    EXPECT_FALSE(hole->isEnd);
    EXPECT_FALSE(hole->isFail);
    EXPECT_EQ(hole->startTime, 0.0f);
}

// Effects lie in the same map as roads and slopes, so the sweep has to tell pools apart by more
// than the map they are in.
TEST_F(CacheManagerTest, ReturnAllSweepsPartsAndWallsButNotEffects) {
    Boot();
    GameObject* road = cache->Get(15, false);
    GameObject* slope = cache->Get(30, false);
    GameObject* wall = cache->GetDoor(2);
    GameObject* fx = cache->Get(2, true);
    for (GameObject* o : {road, slope, wall, fx}) {
        ASSERT_NE(o, nullptr);
        // Activated by hand, because an object that was inactive all along would prove nothing
        // about the sweep.
        o->SetActive(true);
    }
    cache->ReturnAll();
    EXPECT_FALSE(road->activeSelf());
    EXPECT_FALSE(slope->activeSelf());
    EXPECT_FALSE(wall->activeSelf());
    EXPECT_TRUE(fx->activeSelf());
    // The effect must still be listed as handed out, not merely visible, so that its own Return
    // below finds it.
    EXPECT_EQ(cache->fxCache.at(2)._ItemInScene.size(), 1u);
    cache->Return(2, fx);
    EXPECT_FALSE(fx->activeSelf());
    EXPECT_TRUE(cache->fxCache.at(2)._ItemInScene.empty());
}

TEST_F(CacheManagerTest, AnIdWithoutAPoolGivesNullAndNamesTheId) {
    Boot();
    EXPECT_EQ(cache->Get(77, false), nullptr);
    EXPECT_TRUE(log.Contains("no pool for element 77"));
    EXPECT_EQ(cache->GetDoor(14), nullptr);
    EXPECT_TRUE(log.Contains("no wall pool for element 14"));
    GameObject* stray = scene->CreateObject("Stray");
    cache->Return(77, stray);
    // Without a pool to go back to, the object is at least hidden, just as a foreign object is by
    // a single pool.
    EXPECT_FALSE(stray->activeSelf());
}

TEST_F(CacheManagerTest, MissingTemplatesAreReportedPerPoolAndTheTrackStillBuilds) {
    // Must come before Boot, which creates the pools and would otherwise find the fixture's
    // templates.
    engine::Resources::ClearPrefabs();  // no content at all
    Boot();
    EXPECT_TRUE(log.Contains("Can't initialize ResourceCache for resource : Part/Road08_A"));
    EXPECT_TRUE(log.Contains("Can't initialize ResourceCache for resource : Part_B/Door2"));
    EXPECT_TRUE(log.Contains("no template at \"Part/Point_Start\""));
    // One level of each source: 1 has its own designed row, 7 is composed and 8 comes from the
    // cycling rows.
    for (int level : {1, 7, 8}) {
        SCOPED_TRACE(level);
        Build(level);
        EXPECT_TRUE(world->doorList.empty());
        // The path needs two points at least, and it gets them even though no piece of the track
        // could be created.
        EXPECT_GE(world->splineList.size(), 2u);
    }
}

}  // namespace
