// The path follower driven by the frame loop at a fixed dt: uniform world speed, rest at the ends,
// when it must not move, the pose it gives its object.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/spline/SplineComputer.h"
#include "engine/spline/SplineFollower.h"
#include "tests/engine/spline/TrackShapes.h"

using engine::SplineComputer;
using engine::SplineFollower;

namespace {

constexpr float kDt = 0.02f;

class SplineFollowerTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Time::Reset();
        // 20 units along +z, a right turn of radius 3, 20 units along +x.
        points = test::TrackShape().Straight(20.0f, 4.0f).Turn(1, 3.0f, 4).Straight(20.0f, 4.0f).points;
        curve = scene.CreateObject("path")->AddComponent<SplineComputer>();
        curve->SetPrecision(0.95);
        curve->SetPoints(points);
        runner = scene.CreateObject("runner");
        follower = runner->AddComponent<SplineFollower>();
        follower->spline = curve;
        follower->followSpeed = 5.0f;
        scene.Tick(0.0f);  // Start
    }
    void TearDown() override { engine::Time::Reset(); }

    void Ticks(int frames) {
        for (int i = 0; i < frames; ++i) {
            scene.Tick(kDt);
        }
    }

    engine::Scene scene;
    std::vector<glm::vec3> points;
    SplineComputer* curve = nullptr;
    engine::GameObject* runner = nullptr;
    SplineFollower* follower = nullptr;
};

TEST_F(SplineFollowerTest, EachFrameCoversSpeedTimesGameDeltaAlongThePath) {
    const double length = curve->CalculateLength();
    struct Phase {
        float speed, timeScale;
    };
    for (const Phase phase : {Phase{5.0f, 1.0f}, Phase{12.0f, 1.0f}, Phase{5.0f, 0.5f}}) {
        SCOPED_TRACE("speed " + std::to_string(phase.speed) + " scale " + std::to_string(phase.timeScale));
        follower->SetPercent(0.0);
        follower->followSpeed = phase.speed;
        engine::Time::timeScale = phase.timeScale;
        const double step = static_cast<double>(phase.speed) * kDt * phase.timeScale;
        double before = follower->GetPercent();
        glm::vec3 previous = runner->transform().position();
        // Through the whole corner and out the other side, stopping short of the end.
        while (before * length + step < length - 1.0) {
            scene.Tick(kDt);
            const double now = follower->GetPercent();
            ASSERT_NEAR((now - before) * length, step, 1e-6);
            const glm::vec3 position = runner->transform().position();
            // The chord of a step is its arc, bar a hair in the corner.
            ASSERT_NEAR(glm::distance(position, previous), step, 2e-4);
            ASSERT_EQ(position, follower->result.position);
            before = now;
            previous = position;
        }
    }
}

TEST_F(SplineFollowerTest, ComesToRestAtTheEndItHeadsFor) {
    struct Case {
        SplineFollower::Direction direction;
        double from, rest;
        glm::vec3 restPoint;
    };
    for (const Case& c : {Case{SplineFollower::Direction::Forward, 0.9, 1.0, points.back()},
                          Case{SplineFollower::Direction::Backward, 0.1, 0.0, points.front()}}) {
        SCOPED_TRACE(c.rest);
        follower->direction = c.direction;
        follower->SetPercent(c.from);
        EXPECT_FALSE(follower->IsAtEnd());
        Ticks(200);  // 20 units of travel: well past the end
        EXPECT_EQ(follower->GetPercent(), c.rest);
        EXPECT_TRUE(follower->IsAtEnd());
        EXPECT_LT(glm::distance(runner->transform().position(), c.restPoint), 1e-4f);
        Ticks(10);
        EXPECT_EQ(follower->GetPercent(), c.rest);
    }
    // Turned around at the far end it leaves again.
    follower->direction = SplineFollower::Direction::Forward;
    EXPECT_FALSE(follower->IsAtEnd());
    Ticks(1);
    EXPECT_GT(follower->GetPercent(), 0.0);
}

TEST_F(SplineFollowerTest, StandsStillWhenNotFollowingDisabledOrInactive) {
    struct Case {
        std::string name;
        void (*apply)(SplineFollower&, engine::GameObject&);
    };
    const std::vector<Case> cases = {
        {"follow off", [](SplineFollower& f, engine::GameObject&) { f.follow = false; }},
        {"disabled", [](SplineFollower& f, engine::GameObject&) { f.SetEnabled(false); }},
        {"object inactive", [](SplineFollower&, engine::GameObject& o) { o.SetActive(false); }},
        {"no spline", [](SplineFollower& f, engine::GameObject&) { f.spline = nullptr; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        follower->follow = true;
        follower->SetEnabled(true);
        runner->SetActive(true);
        follower->spline = curve;
        follower->SetPercent(0.3);
        runner->transform().SetPosition(glm::vec3(50.0f, 1.0f, 2.0f));
        c.apply(*follower, *runner);
        Ticks(20);
        EXPECT_EQ(follower->GetPercent(), 0.3);
        EXPECT_EQ(runner->transform().position(), glm::vec3(50.0f, 1.0f, 2.0f));
    }
}

TEST_F(SplineFollowerTest, SetPercentPlacesTheObjectAtOnceEvenWhenDisabled) {
    follower->SetEnabled(false);
    follower->SetPercent(0.5);
    EXPECT_EQ(runner->transform().position(), curve->EvaluatePosition(0.5));
    follower->SetPercent(4.0);
    EXPECT_EQ(follower->GetPercent(), 1.0);
    EXPECT_EQ(runner->transform().position(), curve->EvaluatePosition(1.0));
    follower->SetPercent(std::nan(""));
    EXPECT_EQ(follower->GetPercent(), 0.0);
    // Writing the result's percent moves the follower there on its next update.
    follower->SetEnabled(true);
    follower->followSpeed = 0.0f;
    follower->result.percent = 0.25;
    Ticks(1);
    EXPECT_EQ(runner->transform().position(), curve->EvaluatePosition(0.25));
}

TEST_F(SplineFollowerTest, TurnsTheObjectAlongThePathOnlyWhenAsked) {
    follower->SetPercent(0.1);  // on the first straight, heading +z
    EXPECT_LT(glm::distance(runner->transform().forward(), glm::vec3(0, 0, 1)), 1e-5f);
    follower->SetPercent(0.9);  // after the right turn, heading +x
    EXPECT_LT(glm::distance(runner->transform().forward(), glm::vec3(1, 0, 0)), 1e-5f);
    EXPECT_LT(glm::distance(runner->transform().up(), glm::vec3(0, 1, 0)), 1e-5f);
    // Mid-corner the object faces the curve's tangent.
    follower->SetPercent(curve->GetPointPercent(7));
    EXPECT_LT(
        glm::distance(runner->transform().forward(), curve->Evaluate(curve->GetPointPercent(7)).forward),
        1e-5f);
    EXPECT_LT(glm::distance(follower->result.forward, runner->transform().forward()), 1e-5f);

    // Without rotation the object keeps the rotation it has, while moving backward too.
    follower->applyRotation = false;
    runner->transform().SetRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    follower->direction = SplineFollower::Direction::Backward;
    follower->SetPercent(0.9);
    Ticks(100);
    EXPECT_LT(follower->GetPercent(), 0.9);
    EXPECT_EQ(runner->transform().rotation(), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
}

TEST_F(SplineFollowerTest, MotionOffsetShiftsInThePathsFrame) {
    follower->motionOffset = glm::vec2(1.0f, 0.5f);
    struct Case {
        double percent;
        glm::vec3 shift;  // path's right times x plus up times y
    };
    for (const Case& c : {Case{0.1, glm::vec3(1.0f, 0.5f, 0.0f)}, Case{0.9, glm::vec3(0.0f, 0.5f, -1.0f)}}) {
        follower->SetPercent(c.percent);
        EXPECT_LT(glm::distance(runner->transform().position(), curve->EvaluatePosition(c.percent) + c.shift),
                  1e-5f)
            << c.percent;
        EXPECT_EQ(follower->result.position, curve->EvaluatePosition(c.percent));
    }
}

TEST_F(SplineFollowerTest, NewPointsKeepThePercent) {
    follower->SetPercent(0.5);
    follower->followSpeed = 0.0f;
    // A longer curve elsewhere: the follower stays at half of it.
    curve->SetPoints(test::TrackShape().Straight(60.0f, 6.0f).Turn(-1, 3.0f, 3).Straight(10.0f, 5.0f).points);
    Ticks(1);
    EXPECT_EQ(follower->GetPercent(), 0.5);
    EXPECT_EQ(runner->transform().position(), curve->EvaluatePosition(0.5));
}

TEST_F(SplineFollowerTest, ADestroyedSplineStopsTheFollowerQuietly) {
    follower->SetPercent(0.2);
    const glm::vec3 at = runner->transform().position();
    scene.Destroy(curve);  // gone at the end of the frame, unfollowed from now on
    Ticks(5);
    EXPECT_FALSE(follower->spline);
    EXPECT_EQ(follower->GetPercent(), 0.2);
    EXPECT_EQ(runner->transform().position(), at);
    follower->SetPercent(0.7);
    EXPECT_EQ(follower->GetPercent(), 0.7);
}

}  // namespace
