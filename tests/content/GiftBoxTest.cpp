// The gift box's clips move the bones the model has: "idle" keeps the lid on, "anim" throws it off
// after the shake, and going back to "idle" puts it back; the effects start hidden.
#include <gtest/gtest.h>

#include <glm/glm.hpp>

#include "content/actors/GiftBox.h"
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

namespace {

using content::GiftBox;

TEST(GiftBoxTest, TheLidStaysOnWhileIdleAndFliesOffWhenItOpens) {
    engine::LogCapture log;
    engine::Scene scene;
    engine::GameObject* root = scene.CreateObject("GiftBox");
    GiftBox::Build(*root);
    auto* animator = root->GetComponent<engine::Animator>();
    ASSERT_NE(animator, nullptr);
    engine::GameObject* lid = root->FindDeep(GiftBox::kLidBone);
    ASSERT_NE(lid, nullptr);
    const auto lidHeight = [&] { return lid->transform().position().y; };

    animator->Play(GiftBox::kIdle);
    for (int i = 0; i < 40; ++i) {
        animator->Evaluate(0.05f);
        EXPECT_LT(lidHeight(), GiftBox::kBodyHeight + 0.2f);
    }
    EXPECT_EQ(animator->boneCount(), 2);

    animator->Play(GiftBox::kAnim);
    animator->Evaluate(GiftBox::kLidOffTime - 0.1f);
    EXPECT_LT(lidHeight(), GiftBox::kBodyHeight + 0.2f);  // still shaking with the lid on
    animator->Evaluate(GiftBox::kAnimLength);
    EXPECT_GT(lidHeight(), GiftBox::kBodyHeight + 2.0f);
    EXPECT_GT(animator->GetCurrentState(0).normalizedTime, 1.0f);

    animator->Play(GiftBox::kIdle);
    animator->Evaluate(0.01f);
    EXPECT_LT(lidHeight(), GiftBox::kBodyHeight + 0.2f);
    EXPECT_FALSE(log.Contains("no bone named"));
}

TEST(GiftBoxTest, TheEffectsAreBuiltHiddenWithSomethingToDraw) {
    engine::Scene scene;
    engine::GameObject* stage = scene.CreateObject("Stage");
    for (engine::GameObject* fx : {GiftBox::BuildBurst(*stage, "Fx"), GiftBox::BuildGlow(*stage, "Fx1")}) {
        SCOPED_TRACE(fx->name());
        EXPECT_EQ(fx->parent(), stage);
        EXPECT_FALSE(fx->activeSelf());
        EXPECT_GT(fx->childCount(), 1u);
    }
}

}  // namespace
