// The particle emitter behind every effect: it replays exactly, allocates nothing when replayed, follows
// its motion laws, finishes and hides, and survives definitions that are out of range.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>
#include <new>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "content/fx/FxMeshes.h"
#include "content/fx/FxParticles.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"

// Counts heap allocations in this test binary (no other test here replaces operator new).
namespace {
// Atomic because an allocation may come from another thread. Relaxed order is enough, since only
// the total is read and no other data depends on it.
std::atomic<uint64_t> g_Allocations{0};
}  // namespace

#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
// Replaces the global allocator for the whole binary, so allocations made inside the engine and
// the standard library are counted too. malloc(0) may return null, which would look like a failure
// here, so an empty request asks for one byte.
void* operator new(std::size_t size) {
    g_Allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size)) {
        return p;
    }
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    // Forwards to the single-object form, so an array is counted once and comes from malloc as
    // well.
    return operator new(size);
}
// Memory from the operators above comes from malloc, so each delete form, sized or not, has to
// hand it to free. Frees are not counted.
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

using content::FxParticles;
using Def = FxParticles::Def;
using Motion = FxParticles::Motion;

constexpr float kParticleDt = 1.0f / 60.0f;

// What can be seen of one piece in one frame. The comparison is exact, without a tolerance,
// because a replay must repeat the same arithmetic and not just come close.
struct Pose {
    glm::vec3 position;
    glm::quat rotation;
    glm::vec3 scale;
    bool shown;
    bool operator==(const Pose& o) const {
        return position == o.position && rotation == o.rotation && scale == o.scale && shown == o.shown;
    }
};

// Turns on gravity, drag, flutter, spin, growth and fading together, so a replay that loses the
// state of one of them differs from the first play.
Def BurstDef() {
    Def d;
    d.motion = Motion::Burst;
    d.count = 12;
    d.duration = 0.8f;
    d.seed = 7;
    d.extent = glm::vec3(0.3f);
    d.velocityMin = {-3, 2, -3};
    d.velocityMax = {3, 6, 3};
    d.radialMin = 0.5f;
    d.radialMax = 1.5f;
    d.gravity = 9.0f;
    d.drag = 0.6f;
    d.flutter = 0.2f;
    d.spinMin = 100;
    d.spinMax = 600;
    d.sizeMin = 0.1f;
    d.sizeMax = 0.3f;
    d.growIn = 0.1f;
    d.endScale = 0.2f;
    d.lifeMin = 0.5f;
    d.fadeFrom = 0.5f;
    return d;
}

// Short lives of at most 0.3 s make pieces start again many times within a recording. Along z they
// start between 1 and 3 and move back at 22 to 28 units per second, which gives the bounds checked
// further down.
Def StreamDef() {
    Def d;
    d.motion = Motion::Stream;
    d.count = 8;
    d.duration = 0.3f;
    d.seed = 11;
    d.centre = {0, 1, 2};
    d.extent = {0, 0.3f, 1};
    d.axis = 2;
    d.ringMin = 0.8f;
    d.ringMax = 1.4f;
    d.velocityMin = {0, 0, -28};
    d.velocityMax = {0, 0, -22};
    d.sizeMin = 1;
    d.sizeMax = 1.5f;
    d.growIn = 0.2f;
    d.endScale = 0.3f;
    d.lifeMin = 0.7f;
    return d;
}

// The ring's two limits are equal, so each piece has the known radius 0.45 that the orbit test
// measures. The bob moves the height by at most 0.05 around the centre.
Def OrbitDef() {
    Def d;
    d.motion = Motion::Orbit;
    d.count = 5;
    d.duration = 0.8f;
    d.seed = 3;
    d.centre = {0, 0.45f, 0};
    d.ringMin = 0.45f;
    d.ringMax = 0.45f;
    d.orbitSpeed = 240;
    d.bob = 0.05f;
    d.spinMin = 100;
    d.spinMax = 200;
    d.spinAxis = {0, 0, 1};
    d.sizeMin = 0.25f;
    d.sizeMax = 0.25f;
    d.growIn = 0.3f;
    return d;
}

class FxParticlesTest : public ::testing::Test {
protected:
    // Gives each emitter a root object of its own, so several can run in one scene without
    // touching each other. Two meshes are passed so that building covers more than one.
    FxParticles* Make(const Def& def) {
        engine::GameObject* root = scene.CreateObject("Effect");
        return FxParticles::Build(*root, "Particles", def,
                                  {content::FxMeshes::Shard(glm::vec4(1, 0, 0, 1)),
                                   content::FxMeshes::Star(glm::vec4(1, 1, 0, 1))});
    }

    static std::vector<Pose> Snapshot(const FxParticles& fx) {
        std::vector<Pose> out;
        for (int i = 0; i < fx.pieceCount(); ++i) {
            const engine::GameObject* p = fx.Piece(i);
            out.push_back(Pose{p->transform().localPosition, p->transform().localRotation,
                               p->transform().localScale,
                               p->GetComponent<engine::MeshRenderer>()->enabled()});
        }
        return out;
    }

    // Every frame's poses over `frames` frames of fixed length.
    static std::vector<std::vector<Pose>> Record(FxParticles& fx, int frames) {
        // The state before the first step is stored too, so the result has frames + 1 entries and
        // entry 30 is the state after 30 steps, or 0.5 s.
        std::vector<std::vector<Pose>> out;
        out.push_back(Snapshot(fx));
        for (int f = 0; f < frames; ++f) {
            fx.Simulate(kParticleDt);
            out.push_back(Snapshot(fx));
        }
        return out;
    }

    // Declared before the scene, so the capture exists first and is destroyed last, and messages
    // from the scene's whole life reach it.
    engine::LogCapture log;
    engine::Scene scene;
};

TEST_F(FxParticlesTest, EveryMotionReplaysExactlyAfterARestartOrAReactivation) {
    Def loopBurst = BurstDef();
    loopBurst.loop = true;
    struct Case {
        const char* what;
        Def def;
    };
    for (const Case& c : {Case{"burst", BurstDef()}, Case{"looping burst", loopBurst},
                          Case{"stream", StreamDef()}, Case{"orbit", OrbitDef()}}) {
        SCOPED_TRACE(c.what);
        FxParticles* fx = Make(c.def);
        ASSERT_EQ(fx->pieceCount(), c.def.count);
        // 90 frames are 1.5 s: well past the 0.8 s of the burst, and five lives of the stream at
        // its longest.
        const auto first = Record(*fx, 90);  // past the end of a burst, through several stream lives
        EXPECT_NE(first.front(), first[30]) << "the pieces move";
        fx->Restart();
        EXPECT_EQ(Record(*fx, 90), first);
        fx->gameObject().SetActive(false);
        fx->Simulate(kParticleDt);  // an inactive emitter's time is not what restarts it
        fx->gameObject().SetActive(true);
        EXPECT_EQ(Record(*fx, 90), first);

        // Guards against a comparison that would pass for any input: if the seed were ignored, the
        // equalities above would say little about the random draws.
        Def other = c.def;
        other.seed += 1;
        EXPECT_NE(Record(*Make(other), 90), first) << "another seed draws other pieces";
    }
}

TEST_F(FxParticlesTest, AReplayAllocatesNothing) {
    const uint64_t atStart = g_Allocations.load();
    std::vector<FxParticles*> all;
    for (const Def& d : {BurstDef(), StreamDef(), OrbitDef()}) {
        all.push_back(Make(d));
    }
    // Without this check a counter that is not linked in would stay at 0 and the final comparison
    // would pass for the wrong reason.
    ASSERT_GT(g_Allocations.load(), atStart) << "the counter sees the build's allocations";
    // Buffers that are filled on first use may allocate here, outside the measured part. 120
    // frames are 2 s, enough for the 0.8 s burst to reach its end and hide.
    for (FxParticles* fx : all) {  // a first play, as at start-up
        for (int f = 0; f < 120; ++f) {
            fx->Simulate(kParticleDt);
        }
    }
    const uint64_t before = g_Allocations.load();
    // Covers both ways to replay, reactivation and Restart. No check macro stands inside the
    // measured loops, so only the emitters' own work is counted.
    for (int round = 0; round < 3; ++round) {
        for (FxParticles* fx : all) {
            fx->gameObject().SetActive(false);
            fx->gameObject().SetActive(true);
            for (int f = 0; f < 120; ++f) {
                fx->Simulate(kParticleDt);
            }
            fx->Restart();
        }
    }
    EXPECT_EQ(g_Allocations.load() - before, 0u);
}

TEST_F(FxParticlesTest, ABurstFollowsGravityAndDragThenFadesAndHides) {
    Def d;
    d.count = 1;
    d.duration = 1.0f;
    // Equal limits leave nothing to the random draw, so the path can be worked out by hand.
    d.velocityMin = d.velocityMax = {1.0f, 5.0f, 0.0f};
    d.gravity = 10.0f;
    d.fadeFrom = 0.5f;
    FxParticles* plain = Make(d);
    Def dragged = d;
    dragged.drag = 2.0f;
    FxParticles* slowed = Make(dragged);
    for (int f = 0; f < 20; ++f) {
        plain->Simulate(0.02f);
        slowed->Simulate(0.02f);
    }
    // Time is read from the emitter, so rounding in the sum of steps does not matter. After 20
    // steps it is about 0.4 s: x = 0.4 and y = 5 * 0.4 - 5 * 0.16 = 1.2, where the second 5 is
    // half the gravity.
    const float t = plain->time();
    const glm::vec3 p = plain->Piece(0)->transform().localPosition;
    EXPECT_NEAR(p.x, t, 1e-4f);
    EXPECT_NEAR(p.y, 5.0f * t - 5.0f * t * t, 1e-4f);
    const glm::vec3 q = slowed->Piece(0)->transform().localPosition;
    EXPECT_LT(q.x, p.x) << "drag slows it";
    EXPECT_GT(q.x, 0.0f);
    EXPECT_FLOAT_EQ(plain->alpha(), 1.0f) << "not fading before fadeFrom";
    for (int f = 0; f < 17; ++f) {
        plain->Simulate(0.02f);
    }
    // At 37 steps, or 0.74 s, the fade from 0.5 s to 1 s is about half done: (1 - 0.74) / 0.5 =
    // 0.52.
    EXPECT_LT(plain->alpha(), 0.6f);
    EXPECT_GT(plain->alpha(), 0.4f);
    EXPECT_NEAR(plain->material()->color().a, plain->alpha(), 1e-6f);
    // Brings the clock to 1.04 s, just past the duration.
    for (int f = 0; f < 15; ++f) {
        plain->Simulate(0.02f);
    }
    EXPECT_FALSE(plain->playing());
    EXPECT_FALSE(plain->Piece(0)->GetComponent<engine::MeshRenderer>()->enabled())
        << "a finished burst draws nothing";
    plain->Restart();
    EXPECT_TRUE(plain->playing());
    EXPECT_TRUE(plain->Piece(0)->GetComponent<engine::MeshRenderer>()->enabled());
}

TEST_F(FxParticlesTest, StreamsStayOnAndOrbitsKeepTheirRadius) {
    FxParticles* stream = Make(StreamDef());
    FxParticles* orbit = Make(OrbitDef());
    const Def s = StreamDef();
    for (int f = 0; f < 200; ++f) {
        stream->Simulate(kParticleDt);
        orbit->Simulate(kParticleDt);
        for (int i = 0; i < stream->pieceCount(); ++i) {
            const engine::GameObject* p = stream->Piece(i);
            // A piece that starts a new life must not blink off, so the renderer is checked on
            // each frame and not only at the end.
            ASSERT_TRUE(p->GetComponent<engine::MeshRenderer>()->enabled());
            const float z = p->transform().localPosition.z;
            // Within the spawn slab and one life of travel behind it.
            ASSERT_LE(z, s.centre.z + s.extent.z + 1e-4f);
            // The lowest z is the back of the slab less the longest travel at the fastest speed: 2
            // - 1 - 28 * 0.3 = -7.4.
            ASSERT_GE(z, s.centre.z - s.extent.z - 28.0f * s.duration - 1e-3f);
        }
        for (int i = 0; i < orbit->pieceCount(); ++i) {
            const glm::vec3 p = orbit->Piece(i)->transform().localPosition;
            // The centre lies on the y axis, so the distance from that axis in x and z is the ring
            // radius itself.
            ASSERT_NEAR(glm::length(glm::vec2(p.x, p.z)), 0.45f, 1e-4f);
            ASSERT_NEAR(p.y, 0.45f, 0.05f + 1e-4f);
        }
    }
    EXPECT_TRUE(stream->playing());
    EXPECT_TRUE(orbit->playing());
}

TEST_F(FxParticlesTest, OutOfRangeDefinitionsAreClampedAndLogged) {
    Def d = BurstDef();
    d.count = 100000;
    // NaN fails each ordinary comparison, so a clamp has to be written with it in mind. It must
    // come out as the shortest duration here, and the crossed sizes as an ordered pair that is not
    // negative.
    d.duration = std::numeric_limits<float>::quiet_NaN();
    d.sizeMin = 0.5f;
    d.sizeMax = -1.0f;
    FxParticles* fx = Make(d);
    EXPECT_TRUE(log.Contains("FxParticles: definition out of range"));
    EXPECT_EQ(fx->pieceCount(), FxParticles::kMaxCount);
    EXPECT_FLOAT_EQ(fx->def().duration, FxParticles::kMinDuration);
    EXPECT_GE(fx->def().sizeMin, 0.0f);
    EXPECT_LE(fx->def().sizeMin, fx->def().sizeMax);
    // The order matters: a NaN added to a clock stays in it, so the full second at the end could
    // no longer finish the burst if the step before had been let in.
    for (float dt : {-1.0f, 0.0f, std::numeric_limits<float>::quiet_NaN(), 1.0f}) {
        fx->Simulate(dt);
    }
    EXPECT_FALSE(fx->playing()) << "only the real step advanced it";

    engine::GameObject* root = scene.CreateObject("NoMesh");
    // A list holding just a null mesh gives an emitter without pieces, not a null result, so
    // callers can go on using it. Piece then answers null for an index it does not have.
    FxParticles* empty = FxParticles::Build(*root, "Particles", BurstDef(), {nullptr});
    EXPECT_TRUE(log.Contains("no mesh to draw"));
    EXPECT_EQ(empty->pieceCount(), 0);
    empty->Simulate(kParticleDt);
    EXPECT_EQ(empty->Piece(0), nullptr);
}

}  // namespace
