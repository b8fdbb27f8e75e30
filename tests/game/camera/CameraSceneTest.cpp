// The camera in the whole game scene: the anchors the scene places frame the runner in portrait at the
// menu and during the run, and the flow's switches reach the camera.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/camera/GameCamera.h"
#include "game/camera/WallSight.h"
#include "game/flow/GameManager.h"
#include "game/obstacles/Door.h"
#include "game/runner/AnimatorController.h"
#include "game/runner/Player.h"
#include "game/track/WorldGenerator.h"
#include "tests/game/camera/CameraRig.h"
#include "tests/support/GameHarness.h"

namespace {

using E_State = CameraBehaviour::E_State;

// Whether a world point is inside the lens's view on a 9:16 portrait screen, in front of the near plane.
bool InPortraitView(const engine::Camera& camera, const glm::vec3& world) {
    const engine::Transform& t = camera.transform();
    const glm::vec3 local = glm::inverse(t.rotation()) * (world - t.position());
    if (local.z <= camera.nearClipPlane) {
        return false;
    }
    const float tanHalfV = std::tan(glm::radians(camera.fieldOfView) * 0.5f);
    const float tanHalfH = tanHalfV * 9.0f / 16.0f;
    return std::abs(local.y / local.z) < tanHalfV && std::abs(local.x / local.z) < tanHalfH;
}

// Runner 2 tall: feet, waist and head must all be on screen.
void ExpectRunnerFramed(const engine::Camera& camera, const glm::vec3& runner) {
    for (const float h : {0.0f, 1.0f, 2.0f}) {
        EXPECT_TRUE(InPortraitView(camera, runner + glm::vec3(0, h, 0))) << "height " << h;
    }
    const glm::vec3 lens = camera.transform().position();
    EXPECT_LT(lens.z, runner.z - 2.0f) << "behind the runner";
    EXPECT_GT(lens.y, runner.y + 2.5f) << "above the runner";
}

TEST(CameraScene, TheMenuAndRunningViewsFrameTheRunnerFromBehindAndAbove) {
    test::GameHarness game;
    game.Tick(2);
    GameCamera* gameCamera = GameCamera::Instance;
    ASSERT_NE(gameCamera, nullptr);
    CameraBehaviour* behaviour = gameCamera->cameraBehaviour.Get();
    ASSERT_NE(behaviour, nullptr);
    engine::Camera* camera = gameCamera->MainCamera.Get();
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(engine::Camera::main(), camera);
    EXPECT_EQ(camera->farClipPlane, 102.0f);  // the harness runs at Medium
    EXPECT_EQ(game.log().Count("camera anchor missing"), 0);

    // Menu view: the scene opens on it, so the lens already stands there.
    EXPECT_EQ(behaviour->StateId(), E_State::Ready);
    const Player* runner = GameManager::Instance->player.Get();
    ASSERT_NE(runner, nullptr);
    const glm::vec3 start = runner->transform().position();
    engine::GameObject* readyPos = game.scene().Find("Main Camera/ReadyCamera/ReadyPos");
    ASSERT_NE(readyPos, nullptr);
    EXPECT_TRUE(cameratest::Near(camera->transform().position(), readyPos->transform().position()));
    ExpectRunnerFramed(*camera, start);
    EXPECT_TRUE(InPortraitView(*camera, start + glm::vec3(0, 0, 20))) << "the track ahead";

    // Running view, once the run-start blend is over; above the 3-unit wall tops.
    GameManager::Instance->SetState(GameManager::E_State::GAME);
    EXPECT_EQ(behaviour->StateId(), E_State::ThirdPerson);
    EXPECT_TRUE(behaviour->isSlowChange);
    game.Tick(150);
    EXPECT_FALSE(behaviour->isSlowChange);
    const glm::vec3 at = runner->transform().position();
    ExpectRunnerFramed(*camera, at);
    EXPECT_GT(camera->transform().position().y, at.y + 3.0f);
    EXPECT_TRUE(InPortraitView(*camera, at + glm::vec3(0, 1, 15))) << "the next walls";

    // A fall holds the lens where it is.
    GameManager::Instance->StartFail();
    EXPECT_EQ(behaviour->StateId(), E_State::Fail);
    const glm::vec3 held = camera->transform().position();
    game.Tick(30);
    EXPECT_EQ(camera->transform().position(), held);
}

// The lens feeds the walls' sight fade each frame: every breakable wall draws with a material it feeds
// the runner's feet (its model's) and pose box; without the feeder the walls are whole again. The
// crash flash's bars are no part of the wall's body: they show only at a crash, before the wall.
TEST(CameraScene, TheLensFeedsTheWallsTheRunnersSight) {
    test::GameHarness game;
    game.Tick(2);
    GameManager::Instance->SetState(GameManager::E_State::GAME);
    game.Tick(90);
    WallSight* sight = GameCamera::Instance->gameObject().GetComponent<WallSight>();
    ASSERT_NE(sight, nullptr);
    const Player* runner = GameManager::Instance->player.Get();
    ASSERT_NE(runner, nullptr);
    ASSERT_NE(runner->playerObj.Get(), nullptr);
    const glm::vec4 feet(runner->playerObj->transform().position(), 1.0f);
    const glm::vec3 box = runner->animatorController->boxScale;
    const auto& walls = GameManager::Instance->worldGenerator->doorList;
    ASSERT_FALSE(walls.empty());
    for (const auto& wall : walls) {
        std::vector<engine::MeshRenderer*> renderers;
        wall->GetComponentsInChildren<engine::MeshRenderer>(renderers, true);
        ASSERT_FALSE(renderers.empty());
        for (const engine::MeshRenderer* r : renderers) {
            if (r->material()->name == "flashMat") {
                continue;
            }
            const auto& fed = sight->materials;
            EXPECT_NE(std::find(fed.begin(), fed.end(), r->material()), fed.end()) << r->gameObject().name();
            EXPECT_EQ(r->material()->GetVector("_SightPos"), feet);
            EXPECT_EQ(glm::vec2(r->material()->GetVector("_SightBox")), glm::vec2(box));
        }
    }
    sight->SetEnabled(false);
    for (const auto& material : sight->materials) {
        EXPECT_EQ(material->GetVector("_SightPos").w, 0.0f);
    }
}

}  // namespace
