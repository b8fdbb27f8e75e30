// A crash into a wall of the real track, in the real game and its physics: what the runner bounces off
// is what shows, the pieces it knocks off fall at their wall's foot (never into the next opening), the
// outline goes with the pieces that hold it, nothing left behind stops the right pose, and a reused
// wall stands whole again. On the first level a touch still breaks nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "content/track/WallKind.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/render/MeshRenderer.h"
#include "game/data/HelpUtil.h"
#include "game/flow/GameManager.h"
#include "game/obstacles/Door.h"
#include "game/runner/AnimatorController.h"
#include "game/runner/Player.h"
#include "game/track/WorldGenerator.h"
#include "game/ui/shell/ShellManager.h"
#include "tests/content/TrackTestFixture.h"
#include "tests/support/GameHarness.h"

// A namespace of its own: the unity build compiles this file with the folder's other tests.
namespace knocked {

constexpr float kEps = 1e-3f;

using test::BoxOf;
using Obb = test::WorldBox;

// The widest gap between two boxes along the separating axes; not above 0 when they overlap.
float Gap(const Obb& a, const Obb& b) {
    std::vector<glm::vec3> axes;
    for (int i = 0; i < 3; ++i) {
        axes.push_back(a.axes[i]);
        axes.push_back(b.axes[i]);
        for (int j = 0; j < 3; ++j) {
            const glm::vec3 c = glm::cross(a.axes[i], b.axes[j]);
            if (glm::length(c) > 1e-4f) {
                axes.push_back(glm::normalize(c));
            }
        }
    }
    float widest = -1e9f;
    for (const glm::vec3& l : axes) {
        float ra = 0.0f;
        float rb = 0.0f;
        for (int i = 0; i < 3; ++i) {
            ra += a.half[i] * std::abs(glm::dot(a.axes[i], l));
            rb += b.half[i] * std::abs(glm::dot(b.axes[i], l));
        }
        widest = std::max(widest, std::abs(glm::dot(b.center - a.center, l)) - ra - rb);
    }
    return widest;
}

// Beside the runner's crash handler on its pose box: every wall piece the physics reports touching must
// be where it shows, its drawn box around its collider, and the runner's box really reaching it.
class TouchWitness : public engine::Component {
public:
    int touches = 0;
    std::vector<std::string> unseen;

    void OnTriggerEnter(engine::Collider& other) override {
        const int layer = other.gameObject().layer();
        const Player* runner = GameManager::Instance->player.Get();
        if ((layer != HelpUtil::doorLayer && layer != HelpUtil::dressLayer) || runner->isRun) {
            return;
        }
        ++touches;
        const auto* mine = GetComponent<engine::BoxCollider>();
        const auto* piece = dynamic_cast<const engine::BoxCollider*>(&other);
        const engine::GameObject* mesh = other.gameObject().FindChild("Mesh");
        const engine::MeshRenderer* drawn = mesh ? mesh->GetComponent<engine::MeshRenderer>() : nullptr;
        const float gap = mine && piece ? Gap(BoxOf(*mine), BoxOf(*piece)) : 1e9f;
        const bool shows = drawn != nullptr && drawn->isActiveAndEnabled() &&
                           glm::distance(mesh->transform().position(), other.transform().position()) < kEps &&
                           piece != nullptr &&
                           glm::distance(mesh->transform().lossyScale(), piece->size) < kEps;
        if (gap > 0.01f || !shows) {
            unseen.push_back(fmt::format("{}/{} gap {:.3f} shows {}", other.gameObject().parent()->name(),
                                         other.gameObject().name(), gap, shows));
        }
    }
};

struct Case {
    int level;
    int wall;     // the index of the wall crashed into
    float wrong;  // the pose the runner crashes with
};

std::string CaseName(const Case& c) {
    return fmt::format("Level{}Wall{}{}", c.level, c.wall, c.wrong < 0.5f ? "TooTall" : "TooWide");
}
std::string TestName(const testing::TestParamInfo<Case>& info) {
    return CaseName(info.param);
}
// Printed as its name: CTest's test names carry the printed parameter, and bytes would change between builds.
void PrintTo(const Case& c, std::ostream* os) {
    *os << CaseName(c);
}

class KnockedPieces : public testing::TestWithParam<Case> {
protected:
    void SetUp() override {
        store.SetInt("Level", GetParam().level);
        game = std::make_unique<test::GameHarness>(test::GameHarnessDef{}.Store(&store));
        game->Tick(2);
        gm = GameManager::Instance;
        ASSERT_NE(gm, nullptr);
        player = gm->player.Get();
        world = gm->worldGenerator;
        ASSERT_NE(player, nullptr);
        witness = player->gameObject().FindChild("Box")->AddComponent<TouchWitness>();
        gm->SetState(GameManager::E_State::GAME);
        ASSERT_GT(static_cast<int>(world->doorList.size()), GetParam().wall + 1);
    }

    Door* WallAt(int index) const {
        return world->doorList[static_cast<size_t>(index)]->GetComponent<Door>();
    }

    // The first wall whose plane the runner's box has not yet cleared.
    int NextWall() const {
        const glm::vec3 here = player->transform().position();
        for (size_t i = 0; i < world->doorList.size(); ++i) {
            const engine::Transform& t = world->doorList[i]->transform();
            if (glm::dot(here - t.position(), t.forward()) < 0.6f) {
                return static_cast<int>(i);
            }
        }
        return -1;
    }

    // One frame: the thumb slides the pose towards the window's middle of the next wall (the crash pose
    // at the crash wall until the first crash), as fast as a thumb does, through the shell's drag handler.
    void Frame() {
        const int next = NextWall();
        float target = 0.5f;
        if (next >= 0) {
            const Door* door = WallAt(next);
            target = next == GetParam().wall && crashes == 0 ? GetParam().wrong
                                                             : 0.5f * (door->ratioMin + door->ratioMax);
        }
        AnimatorController* pose = player->animatorController.Get();
        const float step = std::clamp(target - pose->ratio, -0.05f, 0.05f);
        ShellManager::Instance->OnDragDe(nullptr, {step / pose->RatioPerPixel(), 0.0f});
        game->Tick();
        if (player->isCrash && !wasCrash) {
            ++crashes;
        }
        wasCrash = player->isCrash;
    }

    engine::PreferenceStore store = engine::PreferenceStore::OpenInMemory();
    std::unique_ptr<test::GameHarness> game;
    GameManager* gm = nullptr;
    Player* player = nullptr;
    WorldGenerator* world = nullptr;
    TouchWitness* witness = nullptr;
    int crashes = 0;
    bool wasCrash = false;
};

// The world box a piece of `door` has at rest.
Obb RestBox(const Door& door, size_t i) {
    const engine::BoxCollider& c = *door.rigidbodys[i]->GetComponent<engine::BoxCollider>();
    const engine::Transform& wall = door.transform();
    Obb box;
    box.axes = glm::mat3_cast(wall.rotation() * door.rot[i]);
    box.center = wall.TransformPoint(door.pos[i]);
    box.half = 0.5f * glm::abs(c.size);
    return box;
}

// Rays through the runner's side of a box along the wall's forward: the first held collider each meets,
// skipping pieces already loose. Empty when nothing held stands anywhere in the box.
std::vector<std::string> HeldIn(const Obb& box, const glm::vec3& forward) {
    std::vector<std::string> held;
    const uint32_t mask =
        engine::LayerMask::Of(HelpUtil::doorLayer) | engine::LayerMask::Of(HelpUtil::dressLayer);
    for (const float u : {-0.7f, 0.0f, 0.7f}) {
        for (const float v : {-0.7f, 0.0f, 0.7f}) {
            glm::vec3 from =
                box.center + box.axes[0] * (u * box.half.x) + box.axes[1] * (v * box.half.y) - forward * 1.0f;
            float left = 2.0f;
            for (int hop = 0; hop < 20 && left > 0.0f; ++hop) {
                engine::RaycastHit hit;
                if (!engine::Physics::Raycast(from, forward, left, mask, &hit)) {
                    break;
                }
                const engine::Rigidbody* body = hit.collider->attachedRigidbody();
                if (body == nullptr || body->isKinematic) {
                    held.push_back(hit.collider->gameObject().name());
                    break;
                }
                from = hit.point + forward * 0.02f;
                left -= hit.distance + 0.02f;
            }
        }
    }
    return held;
}

TEST_P(KnockedPieces, FallAtTheirWallTakeTheirOutlineAndLeaveTheWayOpen) {
    const Case& c = GetParam();
    Door* door = WallAt(c.wall);
    const Door* next = WallAt(c.wall + 1);
    const engine::Transform& wall = door->transform();
    const glm::quat toWall = glm::inverse(wall.rotation());
    // Where every outline strip sits on its piece, to see it ride along.
    struct Strip {
        const engine::GameObject* strip;
        glm::vec3 local;
    };
    std::vector<Strip> strips;
    for (const HitEdge edge : {HitEdge::Top, HitEdge::Side}) {
        for (const auto& ref : door->OutlineOf(edge)) {
            strips.push_back({ref.Get(), ref->transform().localPosition});
        }
    }
    std::vector<glm::vec3> restStrips;
    for (const Strip& s : strips) {
        restStrips.push_back(s.strip->transform().position());
    }

    for (int i = 0; i < 60 * 20 && crashes == 0; ++i) {
        Frame();
    }
    ASSERT_EQ(crashes, 1) << "crashed into wall " << c.wall;
    ASSERT_EQ(player->passedDoor, c.wall);
    std::vector<size_t> knocked;
    for (size_t i = 0; i < door->rigidbodys.size(); ++i) {
        if (!door->rigidbodys[i]->isKinematic) {
            knocked.push_back(i);
        }
    }
    if (c.level == 1) {
        EXPECT_TRUE(knocked.empty()) << "the first level breaks nothing";
    } else {
        ASSERT_FALSE(knocked.empty());
    }

    // The runner bounces off pieces that are still there to see: they tip off, they do not vanish.
    for (int i = 0; i < 6; ++i) {
        Frame();
    }
    for (size_t i : knocked) {
        EXPECT_LT(glm::distance(door->rigidbodys[i]->transform().position(), RestBox(*door, i).center), 0.6f)
            << door->rigidbodys[i]->name() << " a tenth of a second after the bump";
    }

    // Once the slide back is over, nothing held stands where the knocked pieces were.
    while (player->isCrash) {
        Frame();
    }
    for (size_t i : knocked) {
        EXPECT_EQ(HeldIn(RestBox(*door, i), wall.forward()), std::vector<std::string>{})
            << "where " << door->rigidbodys[i]->name() << " stood";
    }

    // The right pose passes this wall and the next one without another crash.
    for (int i = 0; i < 60 * 12 && player->passedDoor < c.wall + 2; ++i) {
        Frame();
    }
    EXPECT_EQ(player->passedDoor, c.wall + 2);
    EXPECT_EQ(crashes, 1) << "no second crash";
    EXPECT_GT(witness->touches, 0);
    EXPECT_EQ(witness->unseen, std::vector<std::string>{}) << "every touch is with a piece where it shows";

    // By now the knocked pieces lie still on the road at their wall's foot, none in the next opening.
    const content::WallKind& kind = content::WallKind::Get(next->doorNum);
    const glm::quat toNext = glm::inverse(next->transform().rotation());
    for (size_t i : knocked) {
        const engine::Rigidbody& body = *door->rigidbodys[i];
        SCOPED_TRACE(body.name());
        const glm::vec3 at = toWall * (body.transform().position() - wall.position());
        EXPECT_LT(glm::length(body.velocity()), 0.1f) << "at rest";
        EXPECT_GT(at.y, 0.0f) << "on the road";
        EXPECT_LT(at.y, 1.2f) << "down at the foot of the wall";
        EXPECT_LT(glm::length(glm::vec2(at.x, at.z)), 3.5f) << "within a few metres of its wall";
        const glm::vec3 inNext = toNext * (body.transform().position() - next->transform().position());
        EXPECT_FALSE(std::abs(inNext.z) < 0.5f * content::WallKind::kThickness + 0.4f &&
                     std::abs(inNext.x) < 0.5f * kind.W + 0.3f && inNext.y < kind.H)
            << "in the next wall's opening";
    }

    // The outline went with the knocked pieces and stayed where its pieces stand.
    for (size_t s = 0; s < strips.size(); ++s) {
        const engine::GameObject& strip = *strips[s].strip;
        const engine::GameObject* piece = strip.parent();
        ASSERT_NE(piece, nullptr);
        EXPECT_EQ(strip.transform().localPosition, strips[s].local) << "still on its piece";
        const bool loose = !piece->GetComponent<engine::Rigidbody>()->isKinematic;
        const float moved = glm::distance(strip.transform().position(), restStrips[s]);
        if (loose) {
            EXPECT_GT(moved, 0.1f) << strip.name() << " on " << piece->name() << " went with it";
        } else {
            EXPECT_LT(moved, kEps) << strip.name() << " on " << piece->name() << " stays";
        }
    }

    // The pools hand the wall out again whole: every piece held at rest, the outline back round it.
    door->ResetPos();
    game->Tick();
    for (size_t i = 0; i < door->rigidbodys.size(); ++i) {
        const engine::Rigidbody& body = *door->rigidbodys[i];
        EXPECT_TRUE(body.isKinematic) << i;
        EXPECT_LT(glm::distance(body.transform().position(), RestBox(*door, i).center), kEps) << i;
    }
    for (size_t s = 0; s < strips.size(); ++s) {
        EXPECT_LT(glm::distance(strips[s].strip->transform().position(), restStrips[s]), kEps)
            << strips[s].strip->name();
    }
}

// The real tracks: single walls crashed too tall (a top hit) and too wide (a side hit), the first wall of
// a close triple (the next one stands 4 units on), and the first level, where a touch breaks nothing.
INSTANTIATE_TEST_SUITE_P(RealTrack, KnockedPieces,
                         testing::Values(Case{2, 0, 0.0f}, Case{2, 0, 1.0f}, Case{3, 1, 0.0f},
                                         Case{3, 2, 1.0f}, Case{6, 3, 0.0f}, Case{6, 3, 1.0f},
                                         Case{6, 0, 1.0f}, Case{1, 0, 1.0f}),
                         TestName);

}  // namespace knocked
