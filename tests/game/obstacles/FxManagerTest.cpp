// The effects manager's rules: which effects exist on which tier, which follow the runner and how they
// are re-parented when it is replaced, which take the runner's rotation, the rotation of bursts and
// coin sparkles with their uncancelled hides, the ribbons, the end-of-run hiding, and pass effects that
// return themselves to their pools.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <glm/gtc/constants.hpp>

#include "content/fx/FxContent.h"
#include "content/fx/FxParticles.h"
#include "game/obstacles/BoomFx.h"
#include "game/obstacles/CoinFx.h"
#include "game/obstacles/FxManager.h"
#include "game/obstacles/PassDoorFx.h"
#include "game/runner/Player.h"
#include "tests/game/track/TrackFixture.h"

namespace {

using engine::GameObject;
using engine::Ref;

constexpr float kDt = 0.02f;

glm::quat Yaw(float degrees) {
    return glm::angleAxis(glm::radians(degrees), glm::vec3(0, 1, 0));
}

// Each component is compared on its own with a tolerance of 1e-4. A failure is reported at these
// lines and not at the caller's, so the text in what has to tell which check it was.
void ExpectNear(const glm::vec3& a, const glm::vec3& b, const char* what) {
    EXPECT_NEAR(a.x, b.x, 1e-4f) << what;
    EXPECT_NEAR(a.y, b.y, 1e-4f) << what;
    EXPECT_NEAR(a.z, b.z, 1e-4f) << what;
}

// An empty reference counts as not active, so a check on an effect that does not exist fails
// cleanly instead of crashing.
bool Active(const Ref<GameObject>& obj) {
    return obj && obj->activeSelf();
}

int ActiveCount(const std::vector<Ref<GameObject>>& list) {
    int n = 0;
    for (const auto& obj : list) {
        n += Active(obj) ? 1 : 0;
    }
    return n;
}

// A test registers its templates, boots a scene with BootWithFx and then calls Init itself, since
// Init is where the effects are made from those templates. fx and runner point into the current
// scene and are set again by every boot.
class FxManagerTest : public tracktest::TrackFixture {
protected:
    // Bare effect templates: the rules are about the manager, not the art.
    void RegisterPlainEffects() {
        engine::Resources::Register(FxManager::kBoomPath,
                                    [](GameObject& root) { root.AddComponent<BoomFx>(); });
        engine::Resources::Register(FxManager::kCoinPath,
                                    [](GameObject& root) { root.AddComponent<CoinFx>(); });
        for (const char* path : {FxManager::kBarPath, FxManager::kLinePath, FxManager::kStarPath,
                                 FxManager::kSprintPath, FxManager::kStopPath}) {
            engine::Resources::Register(path, [](GameObject&) {});
        }
        // The pool paths are not uniform: kind 2 has a folder of its own, giving Fx_B/FX_Door2
        // next to Fx/FX_Door1 and Fx/FX_Door3.
        for (int kind = 0; kind < 5; ++kind) {
            const std::string folder = kind == 2 ? "Fx_B/" : "Fx/";
            engine::Resources::Register(folder + "FX_Door" + std::to_string(kind),
                                        [](GameObject& root) { root.AddComponent<PassDoorFx>(); });
        }
    }

    // The game manager object as the scene lays it out, with the effects manager, and a runner.
    void BootWithFx(Quality quality, int lineNum = 4) {
        // Quality is kept outside the scene, so it is reset and forced before anything is built; a
        // tier left from an earlier boot would otherwise decide what Init makes.
        QualityManager::Reset();
        QualityManager::Force(quality);
        // Assigning the new scene destroys that of an earlier boot with all its objects. Until
        // they are looked up again below, the fixture's pointers must not be used.
        scene = std::make_unique<engine::Scene>();
        // The registered builder outlives this call, so it captures lineNum by value; a reference
        // to the parameter would dangle.
        engine::Resources::Register("Test/FxGameManager", [lineNum](GameObject& root) {
            auto* generator = root.AddComponent<WorldGenerator>();
            generator->dontDestoryRoot = root.CreateChild("DontDestroyRoot");
            root.AddComponent<CacheManager>();
            root.AddComponent<FxManager>()->lineNum = lineNum;
            auto* spline = root.CreateChild("Spline")->AddComponent<engine::SplineComputer>();
            root.AddComponent<GameManager>()->splineComputer = spline;
        });
        managerObj = scene->Instantiate(*engine::Resources::Load("Test/FxGameManager"));
        world = managerObj->GetComponent<WorldGenerator>();
        cache = managerObj->GetComponent<CacheManager>();
        fx = managerObj->GetComponent<FxManager>();
        gm = managerObj->GetComponent<GameManager>();
        gm->SetEnabled(false);  // the tests drive start-up themselves
        NewRunner();
    }

    // Replaces the runner the way the game manager does: detach, destroy, make, attach.
    GameObject* NewRunner() {
        // The order matters. The bound effects are children of the runner and would be destroyed
        // with it, so they are detached first. The new Player is stored in the game manager before
        // attaching, because SetFxParent is not told which runner to use. On the first call there
        // is no old runner, and attaching before Init does nothing.
        if (Player* old = gm->player.Get()) {
            fx->SetFxParent(false);
            engine::Destroy(&old->gameObject());
            gm->player.Reset();
        }
        runner = scene->CreateObject("Runner");
        // A place off the origin and a quarter turn make local and world poses differ, so an
        // effect left in the wrong space shows up in the checks.
        runner->transform().localPosition = {3.0f, 0.5f, 20.0f};
        runner->transform().localRotation = Yaw(90.0f);
        gm->player = runner->AddComponent<Player>();
        fx->SetFxParent(true);
        return runner;
    }

    // Runs whole frames until the given time is covered. The small margin keeps rounding in the
    // running sum from adding a frame: 0.1 s gives 5 frames, and 0 s gives none, which the ribbon
    // test uses for its first step.
    void Tick(float seconds) {
        for (float t = 0.0f; t < seconds - 1e-4f; t += kDt) {
            scene->Tick(kDt);
        }
    }

    // The effects that follow the runner: at most the first four lines, then stars, sprint and
    // stop, so seven when there are four lines. The min keeps the range valid when there are
    // fewer.
    std::vector<Ref<GameObject>> Bound() const {
        std::vector<Ref<GameObject>> out(fx->fxLine.begin(),
                                         fx->fxLine.begin() + std::min<size_t>(4, fx->fxLine.size()));
        out.push_back(fx->fxStar);
        out.push_back(fx->fxSprint);
        out.push_back(fx->fxStop);
        return out;
    }

    FxManager* fx = nullptr;
    GameObject* runner = nullptr;
};

// Objects made by Init are counted as a difference, so whatever else the scene holds does not
// matter. On Worst the manager still marks itself initialised but makes nothing, and every later
// call has to cope with that.
TEST_F(FxManagerTest, TiersDecideWhetherAnyEffectExists) {
    RegisterPlainEffects();
    struct Case {
        Quality quality;
        bool ban;
    };
    for (const Case c : {Case{Quality::Worst, true}, Case{Quality::Low, false}, Case{Quality::Medium, false},
                         Case{Quality::High, false}}) {
        SCOPED_TRACE(QualityName(c.quality));
        BootWithFx(c.quality);
        const int before = scene->objectCount();
        fx->Init();
        EXPECT_TRUE(fx->isInit);
        EXPECT_EQ(fx->isBan, c.ban);
        const int made = scene->objectCount() - before;
        // Four bursts, three ribbons, four lines, ten coin sparkles and three single effects give
        // 24; each plain template is a single object.
        EXPECT_EQ(made, c.ban ? 0 : 4 + 3 + 4 + 10 + 3);
        fx->Init();
        EXPECT_EQ(scene->objectCount() - before, made) << "a second Init makes nothing";
        if (c.ban) {
            // Every call is harmless and shows nothing.
            fx->SetFxParent(false);
            fx->SetFxParent(true);
            fx->ShowLine(1);
            fx->HideLine();
            fx->ShowStar();
            fx->HideStar();
            fx->ShowSprint();
            fx->HideSprint();
            fx->ShowStop();
            fx->ShowBoom({1, 2, 3});
            fx->ShowCoin({1, 2, 3});
            fx->ShowBar(runner, {0, 0, 1});
            fx->ResetFx();
            fx->HideFxInEndGame();
            // Long enough for delayed work to show itself, since bursts and sparkles hide after a
            // second and the ribbons appear over about as long. The two counters must stand still
            // as well.
            Tick(1.5f);
            EXPECT_EQ(scene->objectCount() - before, 0);
            EXPECT_EQ(fx->boomNow, 0);
            EXPECT_EQ(fx->coinNow, 0);
            EXPECT_EQ(runner->childCount(), 0u);
            continue;
        }
        EXPECT_EQ(fx->fxBoom.size(), 4u);
        EXPECT_EQ(fx->fxBar.size(), 3u);
        EXPECT_EQ(fx->fxLine.size(), 4u);
        EXPECT_EQ(fx->fxCoin.size(), 10u);
        for (const auto* list : {&fx->fxBoom, &fx->fxBar, &fx->fxLine, &fx->fxCoin}) {
            EXPECT_EQ(ActiveCount(*list), 0) << "made inactive";
        }
        for (const auto& obj : {fx->fxStar, fx->fxSprint, fx->fxStop}) {
            ASSERT_TRUE(obj);
            EXPECT_FALSE(obj->activeSelf());
        }
    }
}

// Six lines instead of four bring out the limit: the first four go on the runner, lines five and
// six have no parent. Bursts hang below the manager object, while ribbons and sparkles stand free
// in the scene.
TEST_F(FxManagerTest, RunnerBoundEffectsSitOnTheRunnerAndOthersStayPut) {
    RegisterPlainEffects();
    BootWithFx(Quality::Medium, 6);
    fx->Init();
    ASSERT_EQ(fx->fxLine.size(), 6u);
    struct Case {
        const char* what;
        Ref<GameObject> obj;
        const GameObject* parent;
        glm::vec3 local;
    };
    // A null parent means the top of the scene. The local position is compared only for effects on
    // the runner; in the other rows it is a filler.
    const std::vector<Case> cases = {
        {"line 1", fx->fxLine[0], runner, {0, 0, 0}},  {"line 4", fx->fxLine[3], runner, {0, 0, 0}},
        {"line 5", fx->fxLine[4], nullptr, {0, 0, 0}}, {"line 6", fx->fxLine[5], nullptr, {0, 0, 0}},
        {"stars", fx->fxStar, runner, {0, 1.6f, 0}},   {"sprint", fx->fxSprint, runner, {0, 0, 0}},
        {"stop", fx->fxStop, runner, {0, 0, 0}},       {"burst", fx->fxBoom[0], managerObj, {0, 0, 0}},
        {"ribbon", fx->fxBar[0], nullptr, {0, 0, 0}},  {"coin", fx->fxCoin[9], nullptr, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(c.obj);
        EXPECT_EQ(c.obj->parent(), c.parent);
        if (c.parent == runner) {
            ExpectNear(c.obj->transform().localPosition, c.local, "local position");
            // A quaternion and its negative are the same rotation, hence the absolute value. A
            // result of 1 against the identity means the effect adds no turn of its own to the
            // runner's.
            EXPECT_NEAR(std::abs(glm::dot(c.obj->transform().localRotation, glm::quat(1, 0, 0, 0))), 1.0f,
                        1e-6f);
            // It follows the runner's pose.
            ExpectNear(c.obj->transform().position(), runner->transform().TransformPoint(c.local), "world");
        }
    }
}

TEST_F(FxManagerTest, ReplacingTheRunnerKeepsItsEffectsAndMovesThemOver) {
    RegisterPlainEffects();
    BootWithFx(Quality::High);
    fx->SetFxParent(true);  // before Init: nothing to attach yet, and nothing happens
    EXPECT_EQ(runner->childCount(), 0u);
    fx->Init();
    fx->ShowStar();
    fx->ShowLine(2);
    const std::vector<Ref<GameObject>> bound = Bound();
    ASSERT_EQ(bound.size(), 7u);

    // Detached, they keep their world pose.
    const glm::vec3 starWorld = fx->fxStar->transform().position();
    // The runner stands at height 0.5 and the stars 1.6 above it, so they must stay at (3, 2.1,
    // 20) without a parent.
    fx->SetFxParent(false);
    for (const auto& obj : bound) {
        EXPECT_EQ(obj->parent(), nullptr);
    }
    ExpectNear(fx->fxStar->transform().position(), starWorld, "detached in place");

    // Attached again first, so that NewRunner has to do the detaching itself while effects are
    // showing.
    fx->SetFxParent(true);
    GameObject* old = runner;
    GameObject* fresh = NewRunner();
    ASSERT_NE(old, fresh);
    Tick(kDt);  // the old model's destruction takes effect
    for (const auto& obj : bound) {
        ASSERT_TRUE(obj) << "survived the old runner";
        // The new runner has the same pose as the old one, so a position could not tell them
        // apart; the parent does.
        EXPECT_EQ(obj->parent(), fresh);
    }
    EXPECT_TRUE(Active(fx->fxStar)) << "what was shown stays shown";
    EXPECT_TRUE(Active(fx->fxLine[1]));
    ExpectNear(fx->fxStar->transform().position(), fresh->transform().TransformPoint({0, 1.6f, 0}), "stars");
}

// The speed lines are numbered from 1, and a call adds its line without hiding the earlier ones:
// after 1, 2 and 3, three are on. Numbers below or above the list are ignored.
TEST_F(FxManagerTest, SpeedLinesAddUpAndThreeCallsClearThem) {
    RegisterPlainEffects();
    BootWithFx(Quality::Medium);
    fx->Init();
    for (int index : {5, 0, -99}) {
        fx->ShowLine(index);
        EXPECT_EQ(ActiveCount(fx->fxLine), 0) << "ShowLine(" << index << ")";
    }
    for (int index = 1; index <= 4; ++index) {
        fx->ShowLine(index);
        EXPECT_EQ(ActiveCount(fx->fxLine), index);
        EXPECT_TRUE(Active(fx->fxLine[static_cast<size_t>(index - 1)]));
    }
    struct Case {
        const char* what;
        void (*call)(FxManager&);
        bool star;
        bool sprint;
    };
    // The lambdas capture nothing and so convert to plain function pointers. HideLine and ShowStar
    // leave the sprint effect on; HideSprint takes it away along with the lines.
    for (const Case c : {Case{"HideLine", [](FxManager& m) { m.HideLine(); }, false, true},
                         Case{"ShowStar", [](FxManager& m) { m.ShowStar(); }, true, true},
                         Case{"HideSprint", [](FxManager& m) { m.HideSprint(); }, false, false}}) {
        SCOPED_TRACE(c.what);
        // Brings each case to the same start: stars off, sprint on, then four lines. The lines
        // come last because calls for stars or sprint can clear them.
        fx->HideStar();
        fx->ShowSprint();
        for (int index = 1; index <= 4; ++index) {
            fx->ShowLine(index);
        }
        c.call(*fx);
        EXPECT_EQ(ActiveCount(fx->fxLine), 0);
        EXPECT_EQ(Active(fx->fxStar), c.star);
        EXPECT_EQ(Active(fx->fxSprint), c.sprint);
    }
}

TEST_F(FxManagerTest, BurstsRotateThroughTheirCopiesWithTheRunnersHeadingAndEarlierHides) {
    RegisterPlainEffects();
    BootWithFx(Quality::Medium);
    fx->Init();
    const glm::vec3 spots[5] = {{0, 1, 10}, {0, 1, 20}, {0, 1, 30}, {0, 1, 40}, {0, 1, 50}};
    fx->ShowBoom(spots[0]);
    Tick(0.5f);
    for (int i = 1; i < 5; ++i) {
        fx->ShowBoom(spots[i]);
        // boomNow is the copy the next show will take: 2 after the second show, back to 0 after
        // the fourth, 1 after the fifth.
        EXPECT_EQ(fx->boomNow, (i + 1) % 4);
    }
    // The fifth reused the first, which faces the way the runner runs.
    ExpectNear(fx->fxBoom[0]->transform().position(), spots[4], "reused burst moved");
    for (const auto& boom : fx->fxBoom) {
        EXPECT_TRUE(Active(boom));
        // The runner is turned by 90 degrees, so a burst left unturned would give about 0.71 here
        // instead of 1.
        EXPECT_NEAR(std::abs(glm::dot(boom->transform().localRotation, runner->transform().localRotation)),
                    1.0f, 1e-5f);
    }
    // The first copy was shown at 0 s and again at 0.5 s. At 1.02 s the first show's hide has
    // taken it down early, and the other three stay until 1.5 s. Cancelling the pending hide on
    // reuse would leave four active here.
    Tick(0.52f);  // one second after the first show
    EXPECT_FALSE(Active(fx->fxBoom[0])) << "the first show's hide is not cancelled";
    EXPECT_EQ(ActiveCount(fx->fxBoom), 3);
    Tick(0.5f);
    EXPECT_EQ(ActiveCount(fx->fxBoom), 0);
}

// Twelve shows over ten copies leave coinNow at 12 mod 10 = 2. The last two shows land on copies 0
// and 1, so copy 1 ends at z = 11.
TEST_F(FxManagerTest, CoinSparklesRotateThroughTenAndKeepTheirOwnRotation) {
    RegisterPlainEffects();
    BootWithFx(Quality::Low);
    fx->Init();
    for (int i = 0; i < 12; ++i) {
        fx->ShowCoin({0.0f, 0.5f, static_cast<float>(i)});
    }
    EXPECT_EQ(fx->coinNow, 2);
    EXPECT_EQ(ActiveCount(fx->fxCoin), 10);
    ExpectNear(fx->fxCoin[1]->transform().position(), {0.0f, 0.5f, 11.0f}, "eleventh and twelfth reuse");
    EXPECT_NEAR(std::abs(glm::dot(fx->fxCoin[0]->transform().localRotation, glm::quat(1, 0, 0, 0))), 1.0f,
                1e-6f)
        << "a sparkle does not turn with the runner";
    Tick(1.02f);
    EXPECT_EQ(ActiveCount(fx->fxCoin), 0);
}

TEST_F(FxManagerTest, RibbonsAppearOneAfterAnotherAlongTheRunAndResetHidesThem) {
    RegisterPlainEffects();
    BootWithFx(Quality::Medium);
    fx->Init();
    GameObject* finish = scene->CreateObject("Point_End(Clone)");
    finish->transform().localPosition = {4.0f, 2.0f, 80.0f};
    finish->transform().localRotation = Yaw(-90.0f);
    // The direction of the run is passed apart from the finish object but agrees with its turn: a
    // yaw of -90 degrees takes +z to -x.
    const glm::vec3 forward(-1.0f, 0.0f, 0.0f);
    fx->ShowBar(finish, forward);
    // Counts after 0, 0.46, 0.56 and 1.06 s in all. The first ribbon comes with the call itself,
    // the second between 0.46 and 0.56 s, the third by 1.06 s.
    const int expected[] = {1, 1, 2, 3};
    const float waits[] = {0.0f, 0.46f, 0.1f, 0.5f};
    for (int step = 0; step < 4; ++step) {
        Tick(waits[step]);
        EXPECT_EQ(ActiveCount(fx->fxBar), expected[step]) << "step " << step;
    }
    for (int i = 0; i < 3; ++i) {
        const engine::Transform& t = fx->fxBar[static_cast<size_t>(i)]->transform();
        // Each ribbon stands 10 units further along the run: with the finish at x = 4 they are at
        // x = 4, -6 and -16.
        ExpectNear(t.position(), finish->transform().position() + forward * (10.0f * static_cast<float>(i)),
                   "ribbon spacing");
        EXPECT_NEAR(std::abs(glm::dot(t.rotation(), finish->transform().rotation())), 1.0f, 1e-5f);
    }
    fx->HideFxInEndGame();
    EXPECT_EQ(ActiveCount(fx->fxBar), 3) << "ribbons are not runner-bound";
    fx->ResetFx();
    EXPECT_EQ(ActiveCount(fx->fxBar), 0);

    // A finish piece that goes away mid-way ends the sequence quietly.
    fx->ShowBar(finish, forward);
    // The first ribbon is already up when the finish goes. An undisturbed sequence would show all
    // three within 1.2 s, so a count of one means the later steps did not happen.
    engine::Destroy(finish);
    Tick(1.2f);
    EXPECT_EQ(ActiveCount(fx->fxBar), 1);
}

TEST_F(FxManagerTest, EndOfRunHidesTheRunnerBoundEffectsOnly) {
    RegisterPlainEffects();
    BootWithFx(Quality::Medium);
    fx->Init();
    for (int index = 1; index <= 4; ++index) {
        fx->ShowLine(index);
    }
    fx->ShowSprint();
    fx->ShowStop();
    fx->fxStar->SetActive(true);  // stars alongside lines: ShowStar itself would clear the lines
    // No frame runs between this show and the checks, so the burst cannot have timed out by
    // itself.
    fx->ShowBoom({0, 1, 5});
    fx->fxBar[0]->SetActive(true);
    fx->HideFxInEndGame();
    for (const auto& obj : Bound()) {
        EXPECT_FALSE(Active(obj));
    }
    EXPECT_TRUE(Active(fx->fxBoom[0]));
    EXPECT_TRUE(Active(fx->fxBar[0]));
}

TEST_F(FxManagerTest, PassEffectsKnowTheirPoolSwellAndReturnThemselves) {
    RegisterPlainEffects();
    BootWithFx(Quality::Medium);
    cache->Init();
    // Each pool starts with three copies, and each copy carries the key of its pool, which ties it
    // to the place it must return to. Only pools of type kFx are looked at.
    for (auto& [id, pool] : cache->fxCache) {
        if (pool.m_type != ResourceCache::kFx) {
            continue;
        }
        SCOPED_TRACE(pool.m_ResourceName);
        ASSERT_EQ(pool._Cache.size(), 3u);
        for (const auto& obj : pool._Cache) {
            EXPECT_EQ(obj->GetComponent<PassDoorFx>()->id, id);
        }
    }

    // Four walls of one kind passed in quick succession: the pool of three grows by three.
    ResourceCache& pool = cache->fxCache.at(1);
    Tick(kDt);  // a frame has a duration before the first show
    std::vector<GameObject*> shown;
    for (int i = 0; i < 4; ++i) {
        // Three calls empty the pool and the fourth makes it grow, so four copies are in the scene
        // and two are cached: the six counted below.
        GameObject* effect = cache->Get(1, true);
        ASSERT_NE(effect, nullptr);
        // A wrong scale on purpose: Show must set its own starting scale, or the sizes measured
        // later would be off.
        effect->transform().localScale = glm::vec3(0.5f);
        effect->GetComponent<PassDoorFx>()->Show();
        shown.push_back(effect);
    }
    EXPECT_EQ(pool._Cache.size() + pool._ItemInScene.size(), 6u);
    PassDoorFx* first = shown[0]->GetComponent<PassDoorFx>();
    EXPECT_TRUE(shown[0]->activeSelf());
    EXPECT_GT(first->scale.x, 1.1f) << "the first step ran at once";

    Tick(0.2f);
    const float grown = shown[0]->transform().localScale.x;
    EXPECT_GT(grown, 1.29f);
    EXPECT_LT(grown, 1.33f) << "1.1 plus one per second for 0.2 s, plus a frame";
    // Growth takes 0.2 s and the hold 0.5 s. At 0.6 s the effect is still on at full size; at 0.8
    // s it is off and back in its pool.
    Tick(0.4f);
    EXPECT_TRUE(shown[0]->activeSelf()) << "held for half a second";
    EXPECT_FLOAT_EQ(shown[0]->transform().localScale.x, grown);
    Tick(0.2f);
    for (GameObject* effect : shown) {
        EXPECT_FALSE(effect->activeSelf());
    }
    EXPECT_TRUE(pool._ItemInScene.empty());
    EXPECT_EQ(pool._Cache.size(), 6u);
    // Reused from the pool, it starts over at full size.
    GameObject* again = cache->Get(1, true);
    // The last run ended near 1.3, so a scale below 1.2 shows that growth began again from 1.1.
    again->GetComponent<PassDoorFx>()->Show();
    EXPECT_LT(again->transform().localScale.x, 1.2f);
}

// The shipped templates: every path the manager and the pools load exists and carries what they need.
TEST_F(FxManagerTest, ShippedEffectsCarryTheirComponentsAndParticles) {
    content::FxContent::Register();
    BootWithFx(Quality::High);
    fx->Init();
    cache->Init();
    EXPECT_FALSE(log.Contains("no effect template"));
    EXPECT_FALSE(log.Contains("Can't initialize ResourceCache"));
    auto particles = [](const GameObject& obj) {
        std::vector<content::FxParticles*> out;
        // The effects are inactive after Init, so the search must include inactive objects or it
        // would find no pieces.
        obj.GetComponentsInChildren(out, true);
        int pieces = 0;
        for (auto* p : out) {
            pieces += p->pieceCount();
        }
        return pieces;
    };
    EXPECT_NE(fx->fxBoom[0]->GetComponent<BoomFx>(), nullptr);
    EXPECT_NE(fx->fxCoin[0]->GetComponent<CoinFx>(), nullptr);
    for (const Ref<GameObject>& obj :
         {fx->fxBoom[0], fx->fxCoin[0], fx->fxBar[0], fx->fxLine[0], fx->fxStar, fx->fxSprint, fx->fxStop}) {
        SCOPED_TRACE(obj->name());
        EXPECT_GT(particles(*obj), 0);
    }
    for (auto& [id, pool] : cache->fxCache) {
        if (pool.m_type != ResourceCache::kFx) {
            continue;
        }
        SCOPED_TRACE(pool.m_ResourceName);
        GameObject* effect = pool._Cache.front().Get();
        ASSERT_NE(effect->GetComponent<PassDoorFx>(), nullptr);
        EXPECT_EQ(effect->GetComponent<PassDoorFx>()->id, id);
        EXPECT_NE(effect->FindChild("Particles"), nullptr);
        EXPECT_GT(particles(*effect), 0);
    }
    // A shipped pass effect plays through and is back in its pool 0.7 s later.
    GameObject* effect = cache->Get(3, true);
    effect->GetComponent<PassDoorFx>()->Show();
    Tick(0.8f);
    EXPECT_FALSE(effect->activeSelf());
    EXPECT_TRUE(cache->fxCache.at(3)._ItemInScene.empty());
}

}  // namespace
