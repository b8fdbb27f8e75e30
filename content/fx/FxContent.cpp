/*
 * Registers a build function under each effect's resource path. Each helper makes its coloured
 * meshes once and hands engine::Resources a lambda that captures them by value, so all copies of
 * an effect share them. When a copy is built, the lambda fills one or two FxParticles::Def records
 * and passes each to FxParticles::Build, which adds a child node that plays it. Effects whose
 * copies should differ take their seed from a counter kept alive by the lambda; the others use a
 * fixed seed. FxContent::Register runs the helpers and has to come before the paths are used.
 */
#include "content/fx/FxContent.h"

#include "content/look/SceneLook.h"

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "content/fx/FxMeshes.h"
#include "content/fx/FxParticles.h"
#include "content/track/WallKind.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/render/Mesh.h"
#include "game/obstacles/BoomFx.h"
#include "game/obstacles/CoinFx.h"
#include "game/obstacles/FxManager.h"
#include "game/obstacles/PassDoorFx.h"

namespace content {
namespace {

using Meshes = std::vector<std::shared_ptr<const engine::Mesh>>;
using Def = FxParticles::Def;
using Motion = FxParticles::Motion;

constexpr glm::vec4 kFxWhite{1.0f, 1.0f, 1.0f, 1.0f};
constexpr glm::vec4 kFxPaleYellow{1.0f, 0.95f, 0.6f, 1.0f};
constexpr glm::vec4 kFxGold{1.0f, 0.74f, 0.12f, 1.0f};
constexpr glm::vec4 kDeepGold{0.95f, 0.55f, 0.05f, 1.0f};
constexpr glm::vec4 kStarYellow{1.0f, 0.88f, 0.1f, 1.0f};
constexpr glm::vec4 kStreakBlue{0.62f, 0.84f, 1.0f, 1.0f};
constexpr glm::vec4 kDust{0.93f, 0.88f, 0.8f, 1.0f};
// RegisterBar makes two flakes per colour, twelve in all, and throws twelve pieces a side, so each
// flake is drawn once per side. With a seventh colour and the same count, the last two flakes
// would never be picked.
constexpr std::array<glm::vec4, 6> kFxConfetti = {
    glm::vec4{1.0f, 0.2f, 0.35f, 1.0f}, glm::vec4{1.0f, 0.8f, 0.1f, 1.0f},
    glm::vec4{0.2f, 0.85f, 0.4f, 1.0f}, glm::vec4{0.15f, 0.55f, 1.0f, 1.0f},
    glm::vec4{0.75f, 0.3f, 1.0f, 1.0f}, glm::vec4{1.0f, 0.5f, 0.1f, 1.0f}};

// Moves the colour the fraction k of the way to white and keeps its alpha: kStarYellow with k =
// 0.4 goes from (1, 0.88, 0.1) to (1, 0.928, 0.46).
glm::vec4 Lighter(const glm::vec4& c, float k) {
    return glm::vec4(glm::mix(glm::vec3(c), glm::vec3(1.0f), k), c.a);
}

// Copies of one template draw differently: each build takes the next seed.
class SeedSequence {
public:
    explicit SeedSequence(uint32_t first) : m_Next(std::make_shared<uint32_t>(first)) {}
    uint32_t Take() const { return (*m_Next)++; }

private:
    // Shared because the lambdas below capture the sequence by value: copies of a lambda go on
    // counting together instead of each starting again at the first seed. The pointer also lets
    // the const Take advance the count, as captures are const inside a non-mutable lambda.
    std::shared_ptr<uint32_t> m_Next;
};

// Bursts where a wall breaks or a card is taken: white and pale-yellow shards and a short flash.
void RegisterBoom() {
    const Meshes debris = {FxMeshes::Shard(kFxWhite), FxMeshes::Shard(kFxGold, 0.2f),
                           FxMeshes::Diamond(kFxPaleYellow), FxMeshes::Shard(kDeepGold, 0.5f)};
    const Meshes flash = {FxMeshes::Twinkle(kFxWhite), FxMeshes::Twinkle(kFxPaleYellow)};
    const SeedSequence seeds(100);
    engine::Resources::Register(FxManager::kBoomPath, [debris, flash, seeds](engine::GameObject& root) {
        root.AddComponent<BoomFx>();
        Def d;
        d.motion = Motion::Burst;
        d.count = 14;
        d.duration = 0.9f;
        d.seed = seeds.Take();
        d.centre = {0.0f, 1.3f, 0.0f};
        d.extent = {0.7f, 0.8f, 0.2f};
        d.velocityMin = {-4.0f, 1.0f, 1.0f};
        d.velocityMax = {4.0f, 6.0f, 5.0f};
        // Axis 2 puts the radial spread in the x/y plane, so the shards fan out up, down and
        // sideways while their velocity range carries them along +z.
        d.axis = 2;
        d.radialMin = 1.0f;
        d.radialMax = 3.0f;
        d.gravity = 9.0f;
        d.drag = 0.5f;
        d.spinMin = 200.0f;
        d.spinMax = 720.0f;
        d.sizeMin = 0.16f;
        d.sizeMax = 0.34f;
        d.endScale = 0.2f;
        // A shard lives 0.55 to 1 times the duration, here 0.495 to 0.9 s, and the common fade
        // starts at 0.6 * 0.9 = 0.54 s. The shortest-lived shards are gone before it begins, by
        // then shrunk close to endScale.
        d.lifeMin = 0.55f;
        d.fadeFrom = 0.6f;
        FxParticles::Build(root, "Particles", d, debris);

        Def f;
        f.motion = Motion::Burst;
        f.count = 5;
        f.duration = 0.35f;
        // Offset from the debris seed rather than taken from the sequence: a build uses up one
        // seed, yet flash and debris draw different values.
        f.seed = d.seed + 1000;
        f.centre = {0.0f, 1.3f, 0.0f};
        f.extent = {0.5f, 0.5f, 0.1f};
        f.spinMin = 90.0f;
        f.spinMax = 200.0f;
        f.spinAxis = {0.0f, 0.0f, 1.0f};
        f.sizeMin = 0.5f;
        f.sizeMax = 0.9f;
        f.growIn = 0.25f;
        f.endScale = 0.0f;
        f.lifeMin = 0.7f;
        FxParticles::Build(root, "Flash", f, flash);
    });
}

// Gold sparkles where a coin is taken.
void RegisterCoin() {
    const Meshes sparkle = {FxMeshes::Diamond(kFxGold), FxMeshes::Twinkle(kFxPaleYellow),
                            FxMeshes::Diamond(kDeepGold)};
    const SeedSequence seeds(200);
    engine::Resources::Register(FxManager::kCoinPath, [sparkle, seeds](engine::GameObject& root) {
        root.AddComponent<CoinFx>();
        Def d;
        d.motion = Motion::Burst;
        d.count = 10;
        d.duration = 0.8f;
        d.seed = seeds.Take();
        d.extent = glm::vec3(0.15f);
        d.velocityMin = {-1.0f, 1.5f, -1.0f};
        d.velocityMax = {1.0f, 3.5f, 1.0f};
        d.radialMin = 1.0f;
        d.radialMax = 2.2f;
        d.gravity = 4.0f;
        d.drag = 1.5f;
        d.spinMin = 180.0f;
        d.spinMax = 540.0f;
        d.sizeMin = 0.14f;
        d.sizeMax = 0.24f;
        d.growIn = 0.1f;
        // A sparkle reaches zero size at its own death, 0.4 to 0.8 s after the start, so hiding it
        // then causes no visible jump.
        d.endScale = 0.0f;
        d.lifeMin = 0.5f;
        d.fadeFrom = 0.7f;
        FxParticles::Build(root, "Particles", d, sparkle);
    });
}

// White streaks rushing past the runner; each of the four copies fills its own part of the tunnel, so
// the lines thicken with every clean pass in a row.
void RegisterLine() {
    // Pale blue rather than white, so the streaks still read over the light road.
    const Meshes streak = {FxMeshes::Streak(kStreakBlue, 0.05f)};
    const SeedSequence seeds(300);
    engine::Resources::Register(FxManager::kLinePath, [streak, seeds](engine::GameObject& root) {
        Def d;
        // A stream does not end by itself: its pieces respawn until something outside disables the
        // effect.
        d.motion = Motion::Stream;
        d.count = 6;
        d.duration = 0.3f;
        d.seed = seeds.Take();
        d.centre = {0.0f, 1.1f, 2.5f};
        d.extent = {0.0f, 0.4f, 1.5f};
        d.axis = 2;
        // With axis 2 an angle of 0 points to +x and 90 to +y. At -30 or 210 degrees the widest
        // ring comes down to 1.1 - 1.8 * 0.5 = 0.2 in height, before the extent shifts a streak by
        // up to 0.4 either way.
        d.ringMin = 0.9f;
        d.ringMax = 1.8f;
        d.arcMin = -30.0f;  // the sides and above: below the road nothing would show
        d.arcMax = 210.0f;
        // The velocity range is purely along z, the long axis of the streak mesh, and stream
        // pieces get no random base rotation, so a streak starts out lying along its path.
        d.velocityMin = {0.0f, 0.0f, -28.0f};
        d.velocityMax = {0.0f, 0.0f, -22.0f};
        d.sizeMin = 0.9f;
        d.sizeMax = 1.5f;
        d.growIn = 0.2f;
        d.endScale = 0.3f;
        d.lifeMin = 0.7f;
        d.tint = {1.0f, 1.0f, 1.0f, 0.9f};
        FxParticles::Build(root, "Particles", d, streak);
    });
}

// Yellow stars circling over the head of a crashed runner.
void RegisterStar() {
    const Meshes star = {FxMeshes::Star(kStarYellow), FxMeshes::Star(Lighter(kStarYellow, 0.4f))};
    engine::Resources::Register(FxManager::kStarPath, [star](engine::GameObject& root) {
        Def d;
        d.motion = Motion::Orbit;
        d.count = 5;
        d.duration = 0.8f;
        // The fixed seed makes every copy of the stars play alike, unlike the effects that use a
        // SeedSequence.
        d.seed = 400;
        d.centre = {0.0f, 0.45f, 0.0f};
        d.ringMin = 0.42f;
        d.ringMax = 0.48f;
        d.axis = 1;
        // At 240 degrees a second a full circle takes 1.5 s. Orbiting pieces do not die, so the
        // duration only sets the period of the bob, 0.8 s, and the growth time, 0.3 * 0.8 = 0.24
        // s.
        d.orbitSpeed = 240.0f;
        d.bob = 0.06f;
        d.spinMin = 120.0f;
        d.spinMax = 240.0f;
        // The star mesh is flat on the xy plane, so turning about z alone keeps its face to the
        // camera; a random axis would show it edge-on.
        d.spinAxis = {0.0f, 0.0f, 1.0f};
        d.sizeMin = 0.22f;
        d.sizeMax = 0.28f;
        d.growIn = 0.3f;
        FxParticles::Build(root, "Particles", d, star);
    });
}

// The sprint: a wide tunnel of warm streaks and sparks kicked up behind the feet.
void RegisterSprint() {
    // Pieces take the meshes in turn, so the 14 streaks come out as 5 blue, 5 pink and 4 orange.
    const Meshes streaks = {FxMeshes::Streak(kStreakBlue, 0.06f),
                            FxMeshes::Streak({1.0f, 0.6f, 0.85f, 1.0f}, 0.05f),
                            FxMeshes::Streak({1.0f, 0.7f, 0.3f, 1.0f}, 0.05f)};
    const Meshes sparks = {FxMeshes::Diamond({1.0f, 0.6f, 0.1f, 1.0f}), FxMeshes::Diamond(kFxPaleYellow)};
    engine::Resources::Register(FxManager::kSprintPath, [streaks, sparks](engine::GameObject& root) {
        Def d;
        d.motion = Motion::Stream;
        d.count = 14;
        d.duration = 0.3f;
        d.seed = 500;
        d.centre = {0.0f, 1.2f, 3.0f};
        d.extent = {0.0f, 0.5f, 2.0f};
        d.axis = 2;
        d.ringMin = 1.2f;
        d.ringMax = 2.6f;
        d.arcMin = -30.0f;
        d.arcMax = 210.0f;
        d.velocityMin = {0.0f, 0.0f, -38.0f};
        d.velocityMax = {0.0f, 0.0f, -30.0f};
        d.sizeMin = 1.3f;
        d.sizeMax = 2.2f;
        d.growIn = 0.15f;
        d.endScale = 0.4f;
        d.lifeMin = 0.7f;
        d.tint = {1.0f, 1.0f, 1.0f, 0.8f};
        FxParticles::Build(root, "Particles", d, streaks);

        Def s;
        s.motion = Motion::Stream;
        s.count = 8;
        s.duration = 0.45f;
        // Must differ from the streaks' seed: with the same one, piece i of both sets would draw
        // the same raw random values.
        s.seed = 501;
        s.centre = {0.0f, 0.2f, -0.3f};
        s.extent = {0.3f, 0.1f, 0.1f};
        s.velocityMin = {-1.2f, 1.0f, -6.0f};
        s.velocityMax = {1.2f, 3.0f, -4.0f};
        s.gravity = 6.0f;
        s.spinMin = 180.0f;
        s.spinMax = 600.0f;
        s.sizeMin = 0.1f;
        s.sizeMax = 0.18f;
        s.endScale = 0.0f;
        s.lifeMin = 0.6f;
        FxParticles::Build(root, "Sparks", s, sparks);
    });
}

// The stop at the end of the run: a ring of dust puffs rolling out from the feet.
void RegisterStop() {
    const Meshes puff = {FxMeshes::Puff(kDust), FxMeshes::Puff(Lighter(kDust, 0.5f))};
    engine::Resources::Register(FxManager::kStopPath, [puff](engine::GameObject& root) {
        Def d;
        d.motion = Motion::Burst;
        d.count = 10;
        d.duration = 1.0f;
        d.seed = 600;
        d.centre = {0.0f, 0.15f, 0.0f};
        // Axis 1 lays the ring flat, and a puff's radial speed follows its own ring angle, so it
        // rolls straight out from where it starts. With a drag of 2.5 the fastest can get no
        // further than 3.5 / 2.5 = 1.4 units outwards.
        d.axis = 1;
        d.ringMin = 0.2f;
        d.ringMax = 0.4f;
        d.radialMin = 2.0f;
        d.radialMax = 3.5f;
        d.velocityMin = {0.0f, 0.2f, 0.0f};
        d.velocityMax = {0.0f, 0.8f, 0.0f};
        d.gravity = -0.4f;  // dust drifts up
        d.drag = 2.5f;
        d.spinMin = 30.0f;
        d.spinMax = 90.0f;
        d.sizeMin = 0.25f;
        d.sizeMax = 0.4f;
        d.growIn = 0.1f;
        // Above 1, so the puffs keep swelling while the fade, from 0.35 s to 1 s, thins them out.
        d.endScale = 1.8f;
        d.lifeMin = 0.8f;
        d.fadeFrom = 0.35f;
        FxParticles::Build(root, "Particles", d, puff);
    });
}

// Finish ribbons: confetti and streamers shot up from both sides of the road.
void RegisterBar() {
    Meshes confetti;
    for (const glm::vec4& c : kFxConfetti) {
        confetti.push_back(FxMeshes::Flake(c, 1.6f));
        confetti.push_back(FxMeshes::Flake(c, 4.0f));
    }
    const SeedSequence seeds(700);
    engine::Resources::Register(FxManager::kBarPath, [confetti, seeds](engine::GameObject& root) {
        for (int side = 0; side < 2; ++side) {
            const float s = side == 0 ? -1.0f : 1.0f;
            Def d;
            d.motion = Motion::Burst;
            d.count = 12;
            d.duration = 3.2f;
            // Taken once per side, so a build uses two seeds and the right side does not repeat
            // the left side's draws.
            d.seed = seeds.Take();
            d.centre = {2.1f * s, 0.2f, 0.0f};
            d.extent = {0.15f, 0.0f, 0.6f};
            // Mirroring swaps the x bounds as well as their signs: 0.4 to 2.6 on the left, -2.6 to
            // -0.4 on the right. Both sides throw inwards and the minimum stays below the maximum.
            d.velocityMin = {side == 0 ? 0.4f : -2.6f, 7.0f, -1.0f};
            d.velocityMax = {side == 0 ? 2.6f : -0.4f, 11.0f, 1.5f};
            d.gravity = 7.0f;
            d.drag = 1.1f;
            d.flutter = 0.35f;
            d.spinMin = 240.0f;
            d.spinMax = 720.0f;
            d.sizeMin = 0.18f;
            d.sizeMax = 0.28f;
            d.endScale = 0.8f;
            d.lifeMin = 0.8f;
            d.fadeFrom = 0.8f;
            FxParticles::Build(root, side == 0 ? "Particles" : "Particles R", d, confetti);
        }
    });
}

// A wall's pass effect: debris in the wall's colour thrown on through the opening, and a ring of white
// twinkles round it.
void RegisterPass(const std::string& path, int kind) {
    const glm::vec4 colour = FxContent::WallColour(kind);
    const Meshes debris = {FxMeshes::Shard(colour), FxMeshes::Shard(Lighter(colour, 0.35f), 0.15f),
                           FxMeshes::Shard(colour, 0.6f)};
    const Meshes twinkle = {FxMeshes::Twinkle(kFxWhite)};
    const WallKind& wall = WallKind::Get(kind);
    // Kinds start at 800, 900, 1000 and so on. Kind 2 is registered under two paths, each with its
    // own count from 1000, so the nth copy under either path plays alike.
    const SeedSequence seeds(800 + static_cast<uint32_t>(kind) * 100);
    // Both parts are centred at half of H, but no lower than 0.6: an H of 1 gives 0.6, an H of 2
    // gives 1. The result is captured, so a build does not look the wall up again.
    const float opening = std::max(0.6f, wall.H * 0.5f);
    engine::Resources::Register(path, [debris, twinkle, seeds, opening](engine::GameObject& root) {
        root.AddComponent<PassDoorFx>();
        Def d;
        d.motion = Motion::Burst;
        d.count = 12;
        d.duration = 0.7f;
        d.seed = seeds.Take();
        d.centre = {0.0f, opening, 0.0f};
        d.extent = {1.4f, 1.0f, 0.1f};
        d.velocityMin = {-2.5f, 0.5f, 2.0f};
        d.velocityMax = {2.5f, 4.0f, 6.0f};
        d.axis = 2;
        d.radialMin = 0.5f;
        d.radialMax = 2.0f;
        d.gravity = 9.0f;
        d.drag = 0.4f;
        d.spinMin = 180.0f;
        d.spinMax = 720.0f;
        d.sizeMin = 0.18f;
        d.sizeMax = 0.36f;
        d.endScale = 0.3f;
        d.lifeMin = 0.6f;
        d.fadeFrom = 0.55f;
        FxParticles::Build(root, "Particles", d, debris);

        Def r;
        r.motion = Motion::Burst;
        r.count = 6;
        r.duration = 0.45f;
        r.seed = d.seed + 1000;
        r.centre = {0.0f, opening, 0.1f};
        r.axis = 2;
        r.ringMin = 0.6f;
        r.ringMax = 0.9f;
        r.radialMin = 2.0f;
        r.radialMax = 3.0f;
        r.spinMin = 90.0f;
        r.spinMax = 180.0f;
        r.spinAxis = {0.0f, 0.0f, 1.0f};
        r.sizeMin = 0.25f;
        r.sizeMax = 0.35f;
        r.growIn = 0.2f;
        r.endScale = 0.0f;
        FxParticles::Build(root, "Ring", r, twinkle);
    });
}

}  // namespace

// Passes kind on unchecked, so the handling of values out of range is left to
// SceneLook::DoorColor.
glm::vec4 FxContent::WallColour(int kind) {
    // The debris of a burst wall is the wall's own colour.
    return SceneLook::DoorColor(kind);
}

void FxContent::Register() {
    RegisterBoom();
    RegisterCoin();
    RegisterLine();
    RegisterStar();
    RegisterSprint();
    RegisterStop();
    RegisterBar();
    for (int kind = 0; kind < WallKind::kCount; ++kind) {
        // The other effects use path constants of FxManager, but these paths are put together from
        // the door's name, so changing what DoorName returns moves the effect to a new path.
        const std::string name = WallKind::Get(kind).DoorName();
        RegisterPass("Fx/FX_" + name, kind);
        if (kind == 2) {
            // The B variant the build ships with.
            RegisterPass("Fx_B/FX_" + name, kind);
        }
    }
}

}  // namespace content
