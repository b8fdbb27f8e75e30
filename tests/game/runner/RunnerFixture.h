// RunnerFixture: the whole game booted headless, with the runner put on a straight test path far from the
// built track (x = 500, heading +z) and walls of the test's own placed on it.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include <fmt/format.h>

#include "engine/anim/AnimationCurve.h"
#include "engine/anim/Animator.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/spline/SplineComputer.h"
#include "engine/spline/SplineFollower.h"
#include "game/camera/GameCamera.h"
#include "game/data/GlobalCsv.h"
#include "game/data/HelpUtil.h"
#include "game/flow/GameManager.h"
#include "game/obstacles/Door.h"
#include "game/obstacles/FxManager.h"
#include "game/runner/AnimationPos.h"
#include "game/runner/AnimatorController.h"
#include "game/runner/Player.h"
#include "game/track/WorldGenerator.h"
#include "tests/support/GameHarness.h"

namespace test {

class RunnerFixture : public ::testing::Test {
protected:
    static constexpr float kX = 500.0f;
    static constexpr float kDt = 1.0f / 60.0f;

    void SetUp() override {
        game.Tick(2);
        gm = GameManager::Instance;
        ASSERT_NE(gm, nullptr);
        world = gm->worldGenerator;
        player = gm->player.Get();
        ASSERT_NE(player, nullptr);
        gm->splineComputer->SetPoints({{kX, 0.0f, 0.0f}, {kX, 0.0f, 2000.0f}});
        world->endPoint = {kX, 0.0f, -1000.0f};  // the mode never sees the finish
        world->doorList.clear();
        world->keyDoorFlag.clear();
        world->reduceDoorFlag.clear();
        world->doorRatio.clear();
        // The start animation walks 1 unit per second: the ramp runs at 3 until its fixed pace.
        auto* pos = gm->gameObject().AddComponent<AnimationPos>();
        pos->curve = {engine::AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f)};
        gm->animationPos = pos;
        gm->jumpCure = engine::AnimationCurve::EaseInOut(0.0f, 0.0f, 1.0f, 0.0f);
    }

    // A wall of type `type` standing across the path at z.
    engine::GameObject* AddWall(int type, float z, bool key = true, bool reduce = true) {
        engine::GameObject* wall = game.scene().CreateObject(fmt::format("Door{}(Clone)", type));
        wall->AddComponent<Door>();
        wall->transform().SetPosition({kX, 0.0f, z});
        world->doorList.emplace_back(wall);
        world->keyDoorFlag.push_back(key);
        world->reduceDoorFlag.push_back(reduce);
        world->doorRatio.push_back(z / 2000.0f);
        return wall;
    }

    // Replaces the runner with a model of the documented role tree: Model (the animator) with the left
    // toe bone, RoleShadow, the pose box as a trigger on the player layer, and the inactive guide line.
    void UseStandInRunner() {
        if (FxManager::Instance != nullptr) {
            FxManager::Instance->SetFxParent(false);
        }
        if (Player* old = gm->player.Get()) {
            engine::Destroy(&old->gameObject());
        }
        engine::GameObject* root = game.scene().CreateObject("RoleTest");
        engine::GameObject* model = root->CreateChild("Model");
        model->AddComponent<engine::Animator>();
        model->CreateChild("Bip001 L Toe0");
        root->CreateChild("RoleShadow");
        engine::GameObject* box = root->CreateChild("Box");
        box->SetLayer(HelpUtil::playerLayer);
        box->transform().localScale = {1.1f, 1.5f, 0.5f};
        auto* volume = box->AddComponent<engine::BoxCollider>();
        volume->isTrigger = true;
        volume->center = {0.0f, 0.5f, 0.0f};
        root->CreateChild("Line")->SetActive(false);
        player = root->AddComponent<Player>();
        gm->player = player;
        if (FxManager::Instance != nullptr) {
            FxManager::Instance->SetFxParent(true);
        }
        game.Tick();
    }

    void StartRun(int level) {
        game.store().SetInt("Level", level);
        gm->SetState(GameManager::E_State::GAME);
    }

    // Ticks until the start ramp has handed over to the cruise speed.
    void StartAndCruise(int level) {
        StartRun(level);
        Seconds(2.3f);
        ASSERT_FALSE(player->isStartMove);
    }

    void Seconds(float s) { game.Tick(static_cast<int>(s / kDt + 0.5f)); }

    // Ticks until the runner has passed `count` more walls (at most 10 s).
    void PassWalls(int count) {
        const int target = player->passedDoor + count;
        for (int i = 0; i < 600 && player->passedDoor < target; ++i) {
            game.Tick();
        }
        ASSERT_EQ(player->passedDoor, target);
    }

    float Speed() const { return player->follower->followSpeed; }
    float Z() const { return player->transform().position().z; }
    const Global& Tuning() const { return GlobalCsv::Get(); }

    GameHarness game;
    GameManager* gm = nullptr;
    WorldGenerator* world = nullptr;
    Player* player = nullptr;
};

}  // namespace test
