// Walls and holes as the pools make and reuse them: the creation step that reads the instance names,
// a wall's reset after its pieces flew, hiding, and a hole's reset.
#include <gtest/gtest.h>

#include <memory>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "tests/game/track/TrackFixture.h"

namespace {

using engine::GameObject;

// Takes walls and holes out of the cache and checks what creation wrote into them and what a reset
// undoes. SetUp registers two hand-made wall templates before the boot and before the cache's
// Init, so that the pools are made from them: one has rest poses to return to, the other has none.
// The physics world is built on the booted scene, which is why it comes after Boot and is released
// before the base fixture tears down.
class DoorHoleTest : public tracktest::TrackFixture {
protected:
    void SetUp() override {
        TrackFixture::SetUp();
        // A wall of two pieces standing side by side, with its rest poses authored.
        engine::Resources::Register("Part/Door3", [](GameObject& root) {
            auto* door = root.AddComponent<Door>();
            for (int i = 0; i < 2; ++i) {
                GameObject* piece =
                    tracktest::Child(root, i == 0 ? "PieceL" : "PieceR", {i == 0 ? -1.0f : 1.0f, 1.0f, 0});
                piece->SetLayer(HelpUtil::doorLayer);
                piece->AddComponent<engine::BoxCollider>()->size = {1, 2, 0.3f};
                auto* body = piece->AddComponent<engine::Rigidbody>();
                // Kinematic pieces are held in place; a wall's reset has to bring them back to
                // this state.
                body->isKinematic = true;
                door->rigidbodys.emplace_back(body);
                door->pos.push_back(piece->transform().localPosition);
                door->rot.push_back(piece->transform().localRotation);
                // Each piece names the other as its partner by index: piece 0 stores 1 and piece 1
                // stores 0.
                door->part.push_back(1 - i);
            }
        });
        engine::Resources::Register("Part/Door4", [](GameObject& root) {
            auto* door = root.AddComponent<Door>();  // no rest poses authored
            auto* body = root.CreateChild("Piece")->AddComponent<engine::Rigidbody>();
            body->isKinematic = true;
            door->rigidbodys.emplace_back(body);
        });
        Boot(false);
        physics = std::make_unique<engine::PhysicsWorld>(*scene);
        cache->Init();
    }
    void TearDown() override {
        physics.reset();
        TrackFixture::TearDown();
    }

    std::unique_ptr<engine::PhysicsWorld> physics;
};

TEST_F(DoorHoleTest, CreationReadsTheInstanceName) {
    struct Case {
        int id;
        int doorNum;
        float expH;
    };
    // The id asked of the cache is one above the wall's own number: id 4 yields the wall made from
    // Part/Door3, with doorNum 3. The height expH is chosen per wall and does not rise with the
    // number.
    for (const Case c : {Case{1, 0, 1.2f}, Case{3, 2, 1.4f}, Case{4, 3, 0.8f}, Case{5, 4, 1.1f}}) {
        SCOPED_TRACE(c.id);
        const Door* door = cache->GetDoor(c.id)->GetComponent<Door>();
        EXPECT_EQ(door->doorNum, c.doorNum);
        EXPECT_FLOAT_EQ(door->expH, c.expH);
    }
    struct HoleCase {
        int id;
        bool up;
    };
    // Holes, unlike walls, keep the id itself as their number. Of these three only 8 is an upper
    // one.
    for (const HoleCase c : {HoleCase{6, false}, HoleCase{8, true}, HoleCase{13, false}}) {
        const Hole* hole = cache->Get(c.id, false)->GetComponentInChildren<Hole>(true);
        ASSERT_NE(hole, nullptr);
        EXPECT_EQ(hole->holeNum, c.id);
        EXPECT_EQ(hole->isUp, c.up);
    }
}

TEST_F(DoorHoleTest, ResetPosPutsFlownPiecesBackAndHoldsThem) {
    GameObject* wall = cache->GetDoor(4);
    // The wall is shown first, since the check after HideObj at the end proves something only for
    // a wall that was active.
    wall->SetActive(true);
    Door* door = wall->GetComponent<Door>();
    for (const auto& body : door->rigidbodys) {
        // The piece is released before it gets its velocities, because a kinematic body is not
        // carried along by them.
        body->SetKinematic(false);
        body->SetVelocity({0, 3, 5});
        body->SetAngularVelocity({1, 0, 0});
    }
    // At 5 units per second along z, 0.2 s moves a piece about 1 unit, well beyond the 0.5 asked
    // for below.
    scene->Tick(0.2f);
    const GameObject& left = door->rigidbodys[0]->gameObject();
    ASSERT_GT(glm::distance(left.transform().localPosition, door->pos[0]), 0.5f) << "the piece flew";

    // Set by hand to stand for a hide countdown under way, which the reset must cancel.
    door->isHide = true;
    door->ResetPos();
    EXPECT_FALSE(door->isHide);
    for (size_t i = 0; i < door->rigidbodys.size(); ++i) {
        const engine::Rigidbody& body = *door->rigidbodys[i];
        EXPECT_TRUE(body.isKinematic);
        EXPECT_EQ(body.velocity(), glm::vec3(0.0f));
        EXPECT_EQ(body.angularVelocity(), glm::vec3(0.0f));
        EXPECT_EQ(body.transform().localPosition, door->pos[i]);
        EXPECT_EQ(body.transform().localRotation, door->rot[i]);
    }
    // A further stretch of physics shows that the pieces are held and not merely moved back: a
    // leftover velocity or a released body would drift off the rest pose here.
    scene->Tick(0.2f);
    EXPECT_EQ(left.transform().localPosition, door->pos[0]) << "held pieces stay put";

    door->HideObj();
    EXPECT_FALSE(wall->activeSelf());
}

TEST_F(DoorHoleTest, AWallWithoutRestPosesKeepsItsPiecesWhereTheyAre) {
    // Id 5 is the wall made from Part/Door4, the template without rest poses. Its reset only ends
    // the countdown: the piece stays released and stays at (3, 0, 0).
    Door* door = cache->GetDoor(5)->GetComponent<Door>();
    engine::Rigidbody& body = *door->rigidbodys[0];
    body.SetKinematic(false);
    body.transform().localPosition = {3, 0, 0};
    door->isHide = true;
    door->ResetPos();
    EXPECT_FALSE(door->isHide);
    EXPECT_FALSE(body.isKinematic);
    EXPECT_EQ(body.transform().localPosition, glm::vec3(3, 0, 0));
}

TEST_F(DoorHoleTest, ResetHoleClearsThePassageButNotItsTemplateData) {
    // Hole 8 is used because its isUp is true, so a reset that wrongly cleared every flag would
    // show.
    Hole* hole = cache->Get(8, false)->GetComponentInChildren<Hole>(true);
    hole->isStart = hole->isEnd = hole->isFail = true;
    hole->startTime = 2.5f;
    hole->fTime = 0.1f;
    hole->ResetHole();
    EXPECT_FALSE(hole->isStart);
    EXPECT_FALSE(hole->isEnd);
    EXPECT_FALSE(hole->isFail);
    EXPECT_EQ(hole->startTime, 0.0f);
    EXPECT_TRUE(hole->isUp);
    EXPECT_EQ(hole->holeNum, 8);
}

}  // namespace
