// The runner's animation graph on the real skeleton: states and parameters where the game looks for
// them, the pose blend filling the pose box at every ratio over the whole stride, the feet where the
// hole test expects them, the start turning the runner from the camera to the road, every variant
// selector changing what it drives, and clips whose keys are sound.
#include <gtest/gtest.h>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "content/actors/RoleAnimations.h"
#include "content/actors/RoleSkeleton.h"
#include "content/track/SilhouetteBox.h"
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

namespace {

using content::RoleAnimations;
using content::RoleSkeleton;
using engine::AnimationGraph;
using engine::Animator;
using engine::GameObject;

constexpr float kHatAllowance = 0.05f;

struct Silhouette {
    float top = -1e9f;
    float minX = 1e9f;
    float maxX = -1e9f;
    float width() const { return maxX - minX; }
    float centre() const { return 0.5f * (maxX + minX); }
};

class RoleAnimationTest : public ::testing::Test {
protected:
    void SetUp() override {
        model = scene.CreateObject("Model");
        RoleSkeleton::Build(*model);
        animator = model->AddComponent<Animator>(RoleAnimations::Graph());
        animator->speed = 0.8f;  // the game's playback speed
        animator->Evaluate(0.0f);
    }

    GameObject& Bone(const char* name) const {
        GameObject* bone = model->FindDeep(name);
        EXPECT_NE(bone, nullptr) << name;
        return *bone;
    }
    glm::vec3 Position(const char* name) const { return Bone(name).transform().position(); }

    // The parameters as the game sets them for a pose ratio.
    void SetRatio(float r) {
        animator->SetFloat("Blend", r);
        int quarter = 0;
        while (quarter < 3 && r > 0.25f * static_cast<float>(quarter + 1)) {
            ++quarter;
        }
        for (int j = 2; j <= 5; ++j) {
            animator->SetFloat("Blend" + std::to_string(j),
                               j == quarter + 2 ? (r - 0.25f * static_cast<float>(quarter)) * 4.0f : 0.0f);
        }
    }

    // The body as the model builds it: a capsule per limb segment, a ball per tip-less one, a hat.
    Silhouette Measure() const {
        Silhouette s;
        for (const RoleSkeleton::Segment& seg : RoleSkeleton::Segments()) {
            const glm::vec3 a = Position(seg.bone);
            const glm::vec3 b = seg.tip ? Position(seg.tip) : a;
            float top = std::max(a.y, b.y) + seg.radius;
            if (std::string_view(seg.bone) == "Bip001 Head") {
                top += kHatAllowance;
            }
            s.top = std::max(s.top, top);
            s.minX = std::min(s.minX, std::min(a.x, b.x) - seg.radius);
            s.maxX = std::max(s.maxX, std::max(a.x, b.x) + seg.radius);
        }
        return s;
    }

    std::vector<glm::quat> LocalRotations() const {
        std::vector<glm::quat> out;
        for (const RoleSkeleton::Bone& bone : RoleSkeleton::Bones()) {
            out.push_back(Bone(bone.name).transform().localRotation);
        }
        return out;
    }

    // The root bone's facing in the model's frame.
    glm::vec3 RootForward() const {
        return Bone(RoleSkeleton::kRoot).transform().rotation() * glm::vec3(0, 0, 1);
    }

    engine::Scene scene;
    GameObject* model = nullptr;
    Animator* animator = nullptr;
};

float LargestAngle(const std::vector<glm::quat>& a, const std::vector<glm::quat>& b) {
    float largest = 0.0f;
    for (size_t i = 0; i < a.size(); ++i) {
        const float d = std::min(std::fabs(glm::dot(a[i], b[i])), 1.0f);
        largest = std::max(largest, glm::degrees(2.0f * std::acos(d)));
    }
    return largest;
}

TEST_F(RoleAnimationTest, GraphHasTheStatesAndParametersTheGameUses) {
    const AnimationGraph& g = *RoleAnimations::Graph();
    ASSERT_EQ(g.layerCount(), 2);
    EXPECT_EQ(g.layer(0).name, "Base Layer");
    EXPECT_EQ(g.layer(1).name, "Pose Layer");
    EXPECT_FLOAT_EQ(g.layer(1).weight, 1.0f);
    EXPECT_EQ(g.layer(0).states[static_cast<size_t>(g.layer(0).defaultState)].name, "UIidle01");
    EXPECT_EQ(g.layer(1).states[static_cast<size_t>(g.layer(1).defaultState)].name, "Blank");
    for (const char* state :
         {"UIidle01", "UIidle02", "UIidle05", "zhuanshen", "stopA", "stopC", "Blend Tree", "Run Blend Tree",
          "jump", "jump01", "beHit01", "beHit02", "beHit03", "beHit04"}) {
        EXPECT_GE(g.FindState(0, state), 0) << state;
    }
    for (const char* state : {"Blank", "Blend Tree", "beHit05"}) {
        EXPECT_GE(g.FindState(1, state), 0) << state;
    }
    EXPECT_EQ(g.FindStateLayer("beHit05"), 1);
    EXPECT_EQ(g.FindState(1, "UIidle01"), -1);
    // One shared motion for the pose blend on both layers.
    EXPECT_EQ(g.layer(0).states[static_cast<size_t>(g.FindState(0, "Blend Tree"))].motion,
              g.layer(1).states[static_cast<size_t>(g.FindState(1, "Blend Tree"))].motion);
    EXPECT_EQ(g.layer(1).states[static_cast<size_t>(g.FindState(1, "Blank"))].motion,
              AnimationGraph::kNoMotion);
    for (const char* p : {"Blend", "Blend2", "Blend3", "Blend4", "Blend5", "Group0", "Group1", "Group2",
                          "Group3", "Group4", "Group5", "Group6", "Group7"}) {
        EXPECT_GE(g.FindParameter(p), 0) << p;
    }
}

TEST_F(RoleAnimationTest, StatesLastAndLoopAsTheGameTimesThem) {
    const AnimationGraph& g = *RoleAnimations::Graph();
    const std::vector<float> params(static_cast<size_t>(g.parameterCount()), 0.0f);
    struct Case {
        const char* state;
        int layer;
        float minLength, maxLength;
        bool loop;
    };
    const Case cases[] = {
        {"UIidle01", 0, 1.0f, 6.0f, true},   {"UIidle02", 0, 1.0f, 6.0f, false},
        {"UIidle05", 0, 1.0f, 6.0f, false},  {"zhuanshen", 0, 2.2f, 2.3f, false},
        {"stopA", 0, 1.0f, 3.0f, false},     {"stopC", 0, 0.5f, 3.0f, true},
        {"Blend Tree", 0, 0.3f, 1.2f, true}, {"Run Blend Tree", 0, 0.3f, 1.2f, true},
        {"jump", 0, 0.8f, 1.2f, false},      {"jump01", 0, 0.8f, 1.2f, false},
        {"beHit01", 0, 0.8f, 1.2f, false},   {"beHit04", 0, 0.8f, 1.2f, false},
        {"beHit05", 1, 0.4f, 0.6f, false},
    };
    for (const Case& c : cases) {
        const int s = g.FindState(c.layer, c.state);
        ASSERT_GE(s, 0) << c.state;
        const float length = g.StateLength(c.layer, s, params);
        EXPECT_GE(length, c.minLength) << c.state;
        EXPECT_LE(length, c.maxLength) << c.state;
        AnimationGraph::ClipWeight clips[16];
        float sum = 0.0f;
        const int n =
            g.CollectClips(g.layer(c.layer).states[static_cast<size_t>(s)].motion, 1.0f, params, clips, sum);
        ASSERT_GT(n, 0) << c.state;
        for (int i = 0; i < n; ++i) {
            EXPECT_EQ(g.clip(clips[i].clip).loop(), c.loop) << c.state;
        }
    }
}

// Every clip keys every bone's rotation and the pelvis height with finite values, so the pose layer
// covers the whole body and nothing of the layer below shows through it.
TEST_F(RoleAnimationTest, EveryClipKeysTheWholeSkeletonWithFiniteValues) {
    const AnimationGraph& g = *RoleAnimations::Graph();
    ASSERT_GT(g.clips().size(), 20u);
    for (const auto& clip : g.clips()) {
        for (const auto& track : clip->tracks()) {
            EXPECT_NE(RoleSkeleton::Find(track.bone), nullptr) << clip->name() << ": " << track.bone;
            for (const auto& k : track.rotations) {
                EXPECT_TRUE(std::isfinite(k.value.w) && std::isfinite(k.value.x) &&
                            std::isfinite(k.value.y) && std::isfinite(k.value.z) && std::isfinite(k.time))
                    << clip->name() << ": " << track.bone;
            }
            for (const auto& k : track.positions) {
                EXPECT_TRUE(std::isfinite(k.value.x) && std::isfinite(k.value.y) &&
                            std::isfinite(k.value.z) && std::isfinite(k.time))
                    << clip->name() << ": " << track.bone;
            }
        }
        for (const RoleSkeleton::Bone& bone : RoleSkeleton::Bones()) {
            const int t = clip->FindTrack(bone.name);
            ASSERT_GE(t, 0) << clip->name() << " leaves out " << bone.name;
            EXPECT_FALSE(clip->tracks()[static_cast<size_t>(t)].rotations.empty())
                << clip->name() << ": " << bone.name;
        }
        const int pelvis = clip->FindTrack("Bip001 Pelvis");
        EXPECT_FALSE(clip->tracks()[static_cast<size_t>(pelvis)].positions.empty()) << clip->name();
    }
    // And the animator finds every bone it is asked for.
    engine::LogCapture log;
    GameObject* other = scene.CreateObject("Other");
    RoleSkeleton::Build(*other);
    other->AddComponent<Animator>(RoleAnimations::Graph())->Evaluate(0.1f);
    for (const auto& line : log.Lines()) {
        EXPECT_LT(line.level, engine::LogLevel::Warning) << line.text;
    }
}

// The pose layer at every ratio of the box table, over a whole stride: the silhouette fills the box,
// centred, with the left toe where the hole test looks for it and on the ground while it is down.
TEST_F(RoleAnimationTest, PoseBlendFillsThePoseBoxOverTheWholeStride) {
    animator->Play("Run Blend Tree", 0);  // under the pose layer, which must hide it completely
    animator->Play("Blend Tree", 1);
    const int steps = 48;
    const float dt = RoleAnimations::kPoseCycle / static_cast<float>(steps) / animator->speed;
    for (int k = 0; k <= 10; ++k) {
        const float r = static_cast<float>(k) / 10.0f;
        SetRatio(r);
        const float height = content::SilhouetteBox::Height(r);
        const float width = content::SilhouetteBox::Width(r);
        const float toeX = -content::SilhouetteBox::ToeReach(r);
        float minTop = 1e9f, maxTop = -1e9f, minWidth = 1e9f, maxWidth = -1e9f, worstCentre = 0.0f;
        float minToeX = 1e9f, maxToeX = -1e9f, lowestToe = 1e9f;
        for (int i = 0; i < steps; ++i) {
            animator->Evaluate(dt);
            const Silhouette s = Measure();
            minTop = std::min(minTop, s.top);
            maxTop = std::max(maxTop, s.top);
            minWidth = std::min(minWidth, s.width());
            maxWidth = std::max(maxWidth, s.width());
            worstCentre = std::max(worstCentre, std::fabs(s.centre()));
            const glm::vec3 toe = Position(RoleSkeleton::kLeftToe);
            minToeX = std::min(minToeX, toe.x);
            maxToeX = std::max(maxToeX, toe.x);
            lowestToe = std::min(lowestToe, toe.y);
        }
        const std::string at = fmt::format(
            "r={:.1f}: height {:.3f}..{:.3f} (box {:.2f}), width {:.3f}..{:.3f} (box {:.2f}), toe x "
            "{:.3f}..{:.3f} "
            "(want {:.3f}), lowest toe {:.3f}, centre off {:.3f}",
            r, minTop, maxTop, height, minWidth, maxWidth, width, minToeX, maxToeX, toeX, lowestToe,
            worstCentre);
        EXPECT_GE(minTop, height - 0.08f) << at;
        EXPECT_LE(maxTop, height + 0.03f) << at;
        EXPECT_GE(minWidth, width - 0.1f) << at;
        EXPECT_LE(maxWidth, width + 0.03f) << at;
        EXPECT_LE(worstCentre, 0.02f) << at;
        EXPECT_NEAR(minToeX, toeX, 0.001f) << at;
        EXPECT_NEAR(maxToeX, toeX, 0.004f) << at;
        EXPECT_NEAR(lowestToe, 0.0f, 0.02f) << at;
    }
}

// The hole walkways are cut from the toe reach table: it is the toe's widest reach over a stride at
// every ratio, at the table's entries and halfway between them, never short of it.
TEST_F(RoleAnimationTest, ToeReachTableIsTheWidestReachOfTheLeftToeOverAStride) {
    animator->Play("Run Blend Tree", 0);
    animator->Play("Blend Tree", 1);
    const int steps = 96;
    const float dt = RoleAnimations::kPoseCycle / static_cast<float>(steps) / animator->speed;
    const int entries = static_cast<int>(content::SilhouetteBox::kToeReach.size()) - 1;
    for (int k = 0; k <= 2 * entries; ++k) {
        const float r = static_cast<float>(k) / static_cast<float>(2 * entries);
        SetRatio(r);
        animator->Evaluate(RoleAnimations::kPoseCycle / animator->speed);
        float reach = 0.0f;
        for (int i = 0; i < steps; ++i) {
            animator->Evaluate(dt);
            reach = std::max(reach, -Position(RoleSkeleton::kLeftToe).x);
        }
        const float table = content::SilhouetteBox::ToeReach(r);
        EXPECT_LE(reach, table + 0.0005f) << "r = " << r;
        EXPECT_GE(reach, table - 0.001f) << "r = " << r;
    }
}

TEST_F(RoleAnimationTest, StartTurnsFromTheCameraToTheRoadAndRunsIntoThePose) {
    animator->Evaluate(0.5f);
    EXPECT_LT(glm::dot(RootForward(), glm::vec3(0, 0, 1)), -0.99f) << "the menu idle faces the camera";

    animator->Play("zhuanshen");
    animator->Evaluate(0.0f);
    EXPECT_LT(glm::dot(RootForward(), glm::vec3(0, 0, 1)), -0.99f) << "the start begins where the idle is";
    for (int i = 0; i < 150; ++i) {
        animator->Evaluate(0.02f);
    }
    ASSERT_GE(animator->GetCurrentState(0).normalizedTime, 1.0f);
    EXPECT_GT(glm::dot(RootForward(), glm::vec3(0, 0, 1)), 0.999f);
    const std::vector<glm::quat> end = LocalRotations();

    // It ends in the stride the pose layer fades in with (ratio 0.5 at the start of its cycle).
    SetRatio(0.5f);
    animator->Play("Blend Tree", 1);
    animator->Evaluate(0.0f);
    EXPECT_LT(LargestAngle(end, LocalRotations()), 3.0f);
}

// The idle variants play once and end back in the menu stance, where the next one starts from.
TEST_F(RoleAnimationTest, IdleVariantsEndInTheMenuStance) {
    animator->Play("UIidle01");
    animator->Evaluate(0.0f);
    const std::vector<glm::quat> stance = LocalRotations();
    for (const char* variant : {"UIidle02", "UIidle05"}) {
        for (float group : {0.0f, 1.0f}) {
            animator->SetFloat("Group7", group);
            animator->Play(variant);
            animator->Evaluate(0.0f);
            const std::vector<glm::quat> start = LocalRotations();
            animator->Play(variant, -1, 1.0f);
            animator->Evaluate(0.0f);
            EXPECT_LT(LargestAngle(stance, start), 6.0f) << variant;
            EXPECT_LT(LargestAngle(stance, LocalRotations()), 6.0f) << variant;
            EXPECT_LT(glm::dot(RootForward(), glm::vec3(0, 0, 1)), -0.99f) << variant;
        }
    }
}

// Each selector the game draws changes the pose of the state it drives; two-way selectors switch
// between 0.33 and 0.66, four-way ones at each of their values.
TEST_F(RoleAnimationTest, EveryGroupSelectorChangesItsState) {
    struct Case {
        const char* parameter;
        const char* state;
        float at;  // normalised time to compare at
        enum { kFourWay, kTwoWay, kAxis } kind;
    };
    const Case cases[] = {
        {"Group0", "Run Blend Tree", 0.3f, Case::kFourWay}, {"Group1", "Run Blend Tree", 0.3f, Case::kAxis},
        {"Group2", "jump", 0.35f, Case::kFourWay},          {"Group3", "jump01", 0.35f, Case::kTwoWay},
        {"Group4", "stopC", 0.3f, Case::kFourWay},          {"Group5", "stopA", 1.0f, Case::kTwoWay},
        {"Group6", "UIidle01", 0.3f, Case::kTwoWay},        {"Group7", "UIidle05", 0.4f, Case::kTwoWay},
    };
    const float values[] = {0.0f, 0.33f, 0.66f, 1.0f};
    for (const Case& c : cases) {
        std::vector<std::vector<glm::quat>> poses;
        for (float v : values) {
            animator->SetFloat(c.parameter, v);
            animator->Play(c.state, 0, c.at);
            animator->Evaluate(0.0f);
            poses.push_back(LocalRotations());
        }
        switch (c.kind) {
            case Case::kFourWay:
                for (size_t i = 1; i < poses.size(); ++i) {
                    EXPECT_GT(LargestAngle(poses[i - 1], poses[i]), 15.0f)
                        << c.parameter << " at " << values[i];
                }
                break;
            case Case::kTwoWay:
                EXPECT_LT(LargestAngle(poses[0], poses[1]), 0.01f) << c.parameter;
                EXPECT_GT(LargestAngle(poses[1], poses[2]), 15.0f) << c.parameter;
                EXPECT_LT(LargestAngle(poses[2], poses[3]), 0.01f) << c.parameter;
                break;
            case Case::kAxis:  // every step along it shows
                for (size_t i = 1; i < poses.size(); ++i) {
                    EXPECT_GT(LargestAngle(poses[i - 1], poses[i]), 3.0f)
                        << c.parameter << " at " << values[i];
                }
                EXPECT_GT(LargestAngle(poses[0], poses[3]), 12.0f) << c.parameter;
                break;
        }
        animator->SetFloat(c.parameter, 0.0f);
    }
}

// The fall's start on the pose layer overrides whatever the base layer plays.
TEST_F(RoleAnimationTest, FallPitchesTheBodyForwardOverTheBaseLayer) {
    animator->Play("Run Blend Tree", 0);
    animator->Play("beHit05", 1);
    animator->Evaluate(0.0f);
    const glm::vec3 chestStart = Position("Bip001 Neck") - Position("Bip001 Pelvis");
    for (int i = 0; i < 30; ++i) {
        animator->Evaluate(0.02f);
    }
    const glm::vec3 chestEnd = Position("Bip001 Neck") - Position("Bip001 Pelvis");
    EXPECT_GT(chestEnd.z, chestStart.z + 0.2f);
    EXPECT_LT(chestEnd.y, chestStart.y);
}

}  // namespace
