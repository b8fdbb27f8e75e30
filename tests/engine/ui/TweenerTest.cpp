// Tween components: timing with delays in both directions, the three styles, reset and sample, the
// enabled switch, finish callbacks, real-time tweens under a near-zero time scale, groups and the
// concrete kinds (position, scale, rotation, alpha).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "TweenFixture.h"
#include "engine/ui/TweenAlpha.h"
#include "engine/ui/TweenPosition.h"
#include "engine/ui/TweenRotation.h"
#include "engine/ui/TweenScale.h"
#include "engine/ui/UIPanel.h"
#include "engine/ui/UIWidget.h"

namespace {

using engine::TweenPosition;
using engine::UITweener;
using tweentest::TweenWorld;

// A linear position tween from x = 0 to x = 8 on a fresh object, so x / 8 is the factor.
TweenPosition* Slider(TweenWorld& w, float duration, float delay = 0.0f) {
    // The fields are filled in after the component is attached, which works because nothing reads
    // them until the first frame runs. The range of 8 keeps the usual eighths exact in floating
    // point: a factor of 0.375 is x = 3.
    auto* tween = w.scene.CreateObject("slider")->AddComponent<TweenPosition>();
    tween->from = glm::vec3(0.0f);
    tween->to = glm::vec3(8.0f, 0.0f, 0.0f);
    tween->duration = duration;
    tween->delay = delay;
    return tween;
}

// Reads the transform rather than the tween, so a check on X proves the pose was really written,
// while tweenFactor only proves that the time advanced.
float X(const UITweener* t) {
    return t->transform().localPosition.x;
}

// One run: start from startFactor, play in the given direction, step the frames, then compare the
// factor and whether the tween is still enabled.
struct TimingCase {
    const char* name;
    float duration;
    float delay;
    bool forward;
    float startFactor;
    int frames;
    float factor;  // expected after the frames
    bool running;
};

TEST(TweenerTest, PlaysForwardAndBackAfterItsDelay) {
    // A default frame is 0.125 s, so the expected factor is (frames * 0.125 - delay) / duration,
    // added going forward and subtracted going back. With a delay of 0.3, three frames give 0.375
    // s, of which 0.075 s is played: what is left of the frame in which the delay ends must count.
    // Reverse from the end with a 0.5 delay plays 0.25 s in six frames and arrives at 0.75.
    const TimingCase cases[] = {
        {"forward half way", 1.0f, 0.0f, true, 0.0f, 4, 0.5f, true},
        {"delay is waited first", 1.0f, 0.25f, true, 0.0f, 4, 0.25f, true},
        {"delay not on a frame edge", 1.0f, 0.3f, true, 0.0f, 3, 0.075f, true},
        {"still waiting", 1.0f, 0.5f, true, 0.0f, 4, 0.0f, true},
        {"ends exactly on time", 1.0f, 0.25f, true, 0.0f, 10, 1.0f, false},
        {"overshoot clamps to the end", 0.3f, 0.0f, true, 0.0f, 3, 1.0f, false},
        {"reverse from the end", 1.0f, 0.5f, false, 1.0f, 6, 0.75f, true},
        {"reverse ends at zero", 0.5f, 0.0f, false, 1.0f, 4, 0.0f, false},
        {"reverse from the middle", 2.0f, 0.0f, false, 0.5f, 4, 0.25f, true},
        {"zero duration ends at once", 0.0f, 0.0f, true, 0.0f, 1, 1.0f, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TweenWorld w;
        TweenPosition* t = Slider(w, c.duration, c.delay);
        // A new tween is already enabled, and Play arms the delay when it starts a disabled one.
        // Without this switch the delayed cases would not exercise Play's own start.
        t->SetEnabled(false);
        t->SetTweenFactor(c.startFactor);
        t->Play(c.forward);
        EXPECT_FLOAT_EQ(X(t), 8.0f * c.startFactor);  // the pose is written at once
        w.Frames(c.frames);
        EXPECT_NEAR(t->tweenFactor(), c.factor, 1e-5f);
        EXPECT_NEAR(X(t), 8.0f * c.factor, 1e-4f);
        // Reaching an end in the Once style switches the tween off, so enabled doubles as the
        // "still running" flag.
        EXPECT_EQ(t->enabled(), c.running);
    }
}

// No Play call is needed, since a freshly added tween is enabled and honours its delay. Three
// frames are 0.375 s; 0.125 s is waited and 0.25 s played.
TEST(TweenerTest, ANewTweenRunsFromTheFrameAfterItWasMade) {
    TweenWorld w;
    TweenPosition* t = Slider(w, 1.0f, 0.125f);
    w.Frames(3);
    EXPECT_FLOAT_EQ(t->tweenFactor(), 0.25f);
}

// Direction is part of the expectation because a ping-pong passes the same factor on the way up
// and on the way down.
struct StyleCase {
    const char* name;
    UITweener::Style style;
    int frames;
    float factor;
    UITweener::Direction direction;
    bool running;
};

TEST(TweenerTest, OnceLoopAndPingPongOverManyPeriods) {
    using D = UITweener::Direction;
    using S = UITweener::Style;
    // One period is eight frames. Ten frames are 1.25 periods: loop keeps the remainder 0.25,
    // ping-pong folds it back to 0.75. Landing exactly on an end already counts as past it: loop
    // shows 0 after 16 frames, not 1, and ping-pong shows 1 after 8 frames with its direction
    // already reversed.
    const StyleCase cases[] = {
        {"once stops at the end", S::Once, 12, 1.0f, D::Forward, false},
        {"loop wraps", S::Loop, 10, 0.25f, D::Forward, true},
        {"loop lands on the start", S::Loop, 16, 0.0f, D::Forward, true},
        {"ping-pong turns at the end", S::PingPong, 8, 1.0f, D::Reverse, true},
        {"ping-pong on the way back", S::PingPong, 10, 0.75f, D::Reverse, true},
        {"ping-pong turns again at zero", S::PingPong, 17, 0.125f, D::Forward, true},
        {"ping-pong second climb", S::PingPong, 20, 0.5f, D::Forward, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TweenWorld w;
        TweenPosition* t = Slider(w, 1.0f);
        t->style = c.style;
        w.Frames(c.frames);
        EXPECT_NEAR(t->tweenFactor(), c.factor, 1e-5f);
        EXPECT_EQ(t->direction(), c.direction);
        EXPECT_EQ(t->enabled(), c.running);
    }
}

TEST(TweenerTest, PingPongAcrossSeveralEndsInOneStepStaysInRange) {
    TweenWorld w;
    TweenPosition* t = Slider(w, 0.01f);  // 12.5 periods per frame
    t->style = UITweener::Style::PingPong;
    for (int i = 0; i < 20; ++i) {
        // The step grows from 0.0125 s to 0.25 s, which is 1.25 up to 25 periods in one update. A
        // single reflection at the end would leave the range for the longer steps, so the fold has
        // to cope with any number of ends.
        w.Frames(1, 0.0125f * static_cast<float>(i + 1));
        EXPECT_GE(t->tweenFactor(), 0.0f);
        EXPECT_LE(t->tweenFactor(), 1.0f);
    }
}

TEST(TweenerTest, ResetGoesToTheStartOfTheCurrentDirectionAndWaitsTheDelayAgain) {
    TweenWorld w;
    TweenPosition* t = Slider(w, 1.0f, 0.25f);
    w.Frames(6);  // 0.25 waited, 0.5 played
    ASSERT_FLOAT_EQ(t->tweenFactor(), 0.5f);

    t->ResetToBeginning();
    EXPECT_FLOAT_EQ(t->tweenFactor(), 0.0f);
    EXPECT_FLOAT_EQ(X(t), 0.0f);
    // Two frames use up exactly the 0.25 s delay, so the factor is still 0; the third frame is the
    // first to move it.
    w.Frames(2);
    EXPECT_FLOAT_EQ(t->tweenFactor(), 0.0f);  // the delay again
    w.Frames(1);
    EXPECT_FLOAT_EQ(t->tweenFactor(), 0.125f);

    // The tween is at 0.125 here, and PlayReverse alone would carry on down from there. The reset
    // is what jumps to 1, because the start depends on the direction set before it.
    t->PlayReverse();
    t->ResetToBeginning();  // reverse begins at the end
    EXPECT_FLOAT_EQ(t->tweenFactor(), 1.0f);
    EXPECT_FLOAT_EQ(X(t), 8.0f);
}

TEST(TweenerTest, SampleWritesAPoseWithoutMovingTheTween) {
    TweenWorld w;
    TweenPosition* t = Slider(w, 1.0f);
    w.Frames(2);
    // Sample takes a factor of its own: x becomes 8 * 0.75 = 6 while the tween stays at 0.25,
    // where its next frame carries on.
    t->Sample(0.75f, false);
    EXPECT_FLOAT_EQ(X(t), 6.0f);
    EXPECT_FLOAT_EQ(t->tweenFactor(), 0.25f);
    t->Sample(3.0f, false);  // clamped
    EXPECT_FLOAT_EQ(X(t), 8.0f);
    // NaN passes through an ordinary min/max clamp unpredictably, so it has its own rule: it
    // samples the start pose.
    t->Sample(std::nanf(""), false);
    EXPECT_FLOAT_EQ(X(t), 0.0f);

    // Snapping to the end pose without animating: reverse, sample the end as finished, disable.
    t->PlayReverse();
    t->Sample(1.0f, true);
    // The tween's own factor is still 0.25. Left enabled, the next frame would step it back to
    // 0.125 and overwrite the sampled pose with x = 1.
    t->SetEnabled(false);
    w.Frames(4);
    EXPECT_FLOAT_EQ(X(t), 8.0f);
}

TEST(TweenerTest, ADisabledTweenKeepsItsValueAndResumesWhereItWas) {
    TweenWorld w;
    TweenPosition* t = Slider(w, 1.0f, 0.25f);
    w.Frames(4);
    ASSERT_FLOAT_EQ(X(t), 2.0f);
    t->SetEnabled(false);
    w.Frames(10);
    EXPECT_FLOAT_EQ(X(t), 2.0f);
    EXPECT_FLOAT_EQ(t->tweenFactor(), 0.25f);

    t->SetEnabled(true);  // switched back on: no new delay
    w.Frames(1);
    EXPECT_FLOAT_EQ(t->tweenFactor(), 0.375f);

    t->SetEnabled(false);
    // Only the delay starts over, not the factor: two frames hold at 0.375, and the third moves on
    // to 0.5.
    t->PlayForward();  // played from disabled: the delay again
    w.Frames(2);
    EXPECT_FLOAT_EQ(t->tweenFactor(), 0.375f);
    w.Frames(1);
    EXPECT_FLOAT_EQ(t->tweenFactor(), 0.5f);
}

TEST(TweenerTest, AnInactiveObjectHoldsItsTween) {
    TweenWorld w;
    TweenPosition* t = Slider(w, 1.0f);
    w.Frames(2);
    // Deactivating the object pauses the tween without touching the tween's own enabled flag, so
    // the two switches stay independent.
    t->gameObject().SetActive(false);
    w.Frames(4);
    EXPECT_FLOAT_EQ(t->tweenFactor(), 0.25f);
    EXPECT_TRUE(t->enabled());
}

TEST(TweenerTest, FinishCallbacksRunOncePerFinishInOrder) {
    TweenWorld w;
    TweenPosition* t = Slider(w, 0.5f);
    std::vector<std::string> log;
    const UITweener* seen = nullptr;
    // UITweener::current points at the finishing tween only while its callbacks run, and is null
    // again afterwards. The factor is already at its end by then: 1 going forward, 0 in reverse,
    // hence "a1" and "a0".
    t->AddOnFinished([&] {
        seen = UITweener::current;
        log.push_back("a" + std::to_string(static_cast<int>(UITweener::current->tweenFactor())));
    });
    // The second argument makes the callback one-shot: it is dropped after its first run, which
    // leaves one callback registered at the end.
    t->AddOnFinished([&] { log.push_back("once"); }, true);
    // The tween ends after four frames; the other six show that a finished tween does not report
    // again.
    w.Frames(10);
    EXPECT_EQ(log, (std::vector<std::string>{"a1", "once"}));
    EXPECT_EQ(seen, t);
    EXPECT_EQ(UITweener::current, nullptr);
    EXPECT_FLOAT_EQ(X(t), 8.0f);

    // Playing from a finished state switches the tween back on and starts from the end it stopped
    // at, with no reset needed.
    t->PlayReverse();
    w.Frames(10);
    EXPECT_EQ(log, (std::vector<std::string>{"a1", "once", "a0"}));
    EXPECT_EQ(t->onFinishedCount(), 1);
}

TEST(TweenerTest, LoopingTweensNeverFinish) {
    for (auto style : {UITweener::Style::Loop, UITweener::Style::PingPong}) {
        TweenWorld w;
        TweenPosition* t = Slider(w, 0.25f);
        t->style = style;
        int finished = 0;
        t->AddOnFinished([&] { ++finished; });
        // Forty frames are 20 periods, so each style passes its ends many times without calling
        // back or switching itself off.
        w.Frames(40);
        EXPECT_EQ(finished, 0);
        EXPECT_TRUE(t->enabled());
    }
}

TEST(TweenerTest, CallbacksMayReplayAddAndRemoveWhileRunning) {
    TweenWorld w;
    TweenPosition* t = Slider(w, 0.25f);
    int bounces = 0;
    int added = 0;
    int removable = 0;
    int removableId = 0;
    // A finish that turns the tween round: a ping-pong made of callbacks, stopped after three ends.
    t->AddOnFinished([&] {
        ++bounces;
        if (bounces < 3) {
            // The argument is true after a reverse leg, so each replay goes the opposite way. The
            // replay happens inside the finish, so the finish must not switch the tween off after
            // its callbacks have run.
            t->Play(t->direction() == UITweener::Direction::Reverse);
        }
    });
    t->AddOnFinished([&] {
        if (bounces == 1) {
            // Added during the first finish, it runs for the second and third, which gives a count
            // of 2.
            t->AddOnFinished([&] { ++added; });  // not run for the finish that adds it
            t->RemoveOnFinished(removableId);
        }
    });
    // The callback above captures removableId by reference, so it sees this value although it was
    // registered earlier; no finish can happen before the frames below.
    removableId = t->AddOnFinished([&] { ++removable; });
    w.Frames(30);
    EXPECT_EQ(bounces, 3);
    EXPECT_EQ(added, 2);
    EXPECT_EQ(removable, 0);  // removed earlier in the same finish
    EXPECT_FALSE(t->enabled());
    EXPECT_FLOAT_EQ(X(t), 8.0f);  // three ends: forward, back, forward

    // Replaces the whole list: three callbacks were registered at this point, and one remains.
    t->SetOnFinished([&] { bounces = 100; });
    EXPECT_EQ(t->onFinishedCount(), 1);
}

struct ClockCase {
    const char* name;
    bool ignoreTimeScale;
    float factorAfterOneSecond;
};

TEST(TweenerTest, RealTimeTweensRunUnderANearZeroTimeScale) {
    const ClockCase cases[] = {
        {"real time", true, 1.0f},
        {"game time", false, 0.0001f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TweenWorld w;
        TweenPosition* t = Slider(w, 1.0f);
        t->ignoreTimeScale = c.ignoreTimeScale;
        int finished = 0;
        t->AddOnFinished([&] { ++finished; });
        // Eight frames are one real second but only 0.0001 s of game time. The tolerance of 1e-6
        // is far below that, so a tween that stood still would fail the second case.
        engine::Time::timeScale = 0.0001f;
        w.Frames(8);
        EXPECT_NEAR(t->tweenFactor(), c.factorAfterOneSecond, 1e-6f);
        EXPECT_EQ(finished, c.ignoreTimeScale ? 1 : 0);
    }
}

TEST(TweenerTest, GroupsPlayTogetherOnAnObjectAndOptionallyItsChildren) {
    TweenWorld w;
    engine::GameObject* root = w.scene.CreateObject("root");
    engine::GameObject* child = root->CreateChild("child");
    auto make = [](engine::GameObject* o, int group) {
        auto* t = o->AddComponent<engine::TweenScale>();
        t->to = glm::vec3(2.0f);
        t->tweenGroup = group;
        // Switched off so that only the group calls below can start them.
        t->SetEnabled(false);
        return t;
    };
    auto* own1 = make(root, 1);
    auto* own2 = make(root, 2);
    auto* pos1 = root->AddComponent<TweenPosition>();
    pos1->tweenGroup = 1;
    pos1->SetEnabled(false);
    auto* child1 = make(child, 1);
    // The child's tween is in group 1 on an inactive object, so it tells apart the calls that
    // search children from those that do not.
    child->SetActive(false);

    std::vector<UITweener*> found;
    UITweener::FindGroup(*root, 1, found);
    EXPECT_EQ(found, (std::vector<UITweener*>{own1, pos1}));
    found.clear();
    UITweener::FindGroup(*root, 1, found, true);  // inactive descendants included
    EXPECT_EQ(found, (std::vector<UITweener*>{own1, pos1, child1}));

    // The third argument here is the direction, and children are searched only with a fourth.
    // RestartGroup below has no direction, so its third argument is the children switch: the
    // same-looking call returns 3 there.
    EXPECT_EQ(UITweener::PlayGroup(*root, 1, true), 2);
    EXPECT_TRUE(own1->enabled());
    EXPECT_TRUE(pos1->enabled());
    EXPECT_FALSE(own2->enabled());
    EXPECT_FALSE(child1->enabled());

    w.Frames(4);
    EXPECT_FLOAT_EQ(own1->tweenFactor(), 0.5f);
    EXPECT_EQ(UITweener::RestartGroup(*root, 1, true), 3);
    EXPECT_FLOAT_EQ(own1->tweenFactor(), 0.0f);
    // The tween is enabled although its object is still inactive, so it waits for the object to be
    // activated.
    EXPECT_TRUE(child1->enabled());
    EXPECT_EQ(UITweener::PlayGroup(*root, 7, true, true), 0);
}

TEST(TweenerTest, EasingShapesTheWayButNotTheEnds) {
    using engine::TweenEase;
    for (auto ease : {TweenEase::Linear, TweenEase::EaseIn, TweenEase::EaseOut, TweenEase::EaseInOut,
                      TweenEase::BounceIn, TweenEase::BounceOut}) {
        // Exact comparison on purpose: a finished tween must land on its target without rounding
        // error. Inputs outside 0..1 give the nearer end.
        EXPECT_EQ(engine::EvaluateEase(ease, 0.0f), 0.0f);
        EXPECT_EQ(engine::EvaluateEase(ease, 1.0f), 1.0f);
        EXPECT_EQ(engine::EvaluateEase(ease, -3.0f), 0.0f);
        EXPECT_EQ(engine::EvaluateEase(ease, 7.0f), 1.0f);
        for (float x = 0.05f; x < 1.0f; x += 0.05f) {
            const float v = engine::EvaluateEase(ease, x);
            EXPECT_GE(v, 0.0f);
            EXPECT_LE(v, 1.0f);
        }
    }
    EXPECT_LT(engine::EvaluateEase(TweenEase::EaseIn, 0.5f), 0.5f);
    EXPECT_GT(engine::EvaluateEase(TweenEase::EaseOut, 0.5f), 0.5f);
    EXPECT_NEAR(engine::EvaluateEase(TweenEase::EaseInOut, 0.5f), 0.5f, 1e-6f);

    TweenWorld w;
    TweenPosition* t = Slider(w, 1.0f);
    t->method = TweenEase::EaseOut;
    t->curve = [](float v) { return v * v; };  // the curve follows the easing
    w.Frames(4);
    // The sine ease-out gives 0.7071 at half time, and the curve squares it to 0.5, so x is 4. In
    // the other order the result would be sin(pi/2 * 0.25) = 0.383, or x near 3.06.
    const float eased = std::sin(1.57079632679f * 0.5f);
    EXPECT_NEAR(X(t), 8.0f * eased * eased, 1e-4f);
}

TEST(TweenerTest, BadTimingValuesEndQuietly) {
    const float bad[] = {-1.0f, std::nanf(""), INFINITY};
    for (float v : bad) {
        TweenWorld w;
        // The bad value is both duration and delay. An infinite delay taken literally would never
        // end, and comparisons with NaN are false; both must act as zero, so the tween finishes at
        // its target.
        TweenPosition* t = Slider(w, v, v);
        w.Frames(2);
        EXPECT_FALSE(t->enabled());
        EXPECT_FLOAT_EQ(X(t), 8.0f);
    }
}

TEST(TweenerTest, BeginHelpersTweenFromTheCurrentValue) {
    TweenWorld w;
    engine::GameObject* o = w.scene.CreateObject("o");
    o->transform().localPosition = glm::vec3(1.0f, 2.0f, 3.0f);
    int finished = 0;
    TweenPosition* t = TweenPosition::Begin(*o, 1.0f, glm::vec3(5.0f, 2.0f, 3.0f));
    // Registered after Begin, since Begin clears the callbacks of the component it reuses.
    t->AddOnFinished([&] { ++finished; });
    w.Frames(4);
    EXPECT_FLOAT_EQ(o->transform().localPosition.x, 3.0f);

    // Begun again: the same component, restarted from where it is, old callbacks gone.
    EXPECT_EQ(TweenPosition::Begin(*o, 0.5f, glm::vec3(-1.0f, 2.0f, 3.0f)), t);
    // The second tween starts at x = 3, where the first had got to, and heads for -1 over four
    // frames, so two frames put it at 1.
    w.Frames(2);
    EXPECT_FLOAT_EQ(o->transform().localPosition.x, 1.0f);
    w.Frames(2);
    EXPECT_FLOAT_EQ(o->transform().localPosition.x, -1.0f);
    EXPECT_EQ(finished, 0);

    // With no duration the target is written inside Begin itself, with no frame stepped, and the
    // tween is left disabled.
    engine::TweenScale* s = engine::TweenScale::Begin(*o, 0.0f, glm::vec3(3.0f));
    EXPECT_EQ(o->transform().localScale, glm::vec3(3.0f));
    EXPECT_FALSE(s->enabled());
}

TEST(TweenerTest, RotationTurnsByEulerAnglesSoAFullTurnLoops) {
    TweenWorld w;
    engine::GameObject* coin = w.scene.CreateObject("coin");
    // Start and end are the same orientation, so blending quaternions would not move at all.
    // Blending the angles goes through 90, 180 and 270 degrees.
    auto* t = engine::TweenRotation::Begin(*coin, 2.0f, glm::vec3(0.0f, 0.0f, 360.0f));
    t->style = UITweener::Style::Loop;
    // Where the local x axis points after each quarter turn. The fifth entry equals the first,
    // since 20 frames of a 16-frame loop are one turn and a quarter.
    const glm::vec3 expected[] = {{0, 1, 0}, {-1, 0, 0}, {0, -1, 0}, {1, 0, 0}, {0, 1, 0}};
    for (const auto& e : expected) {
        w.Frames(4);  // a quarter turn
        const glm::vec3 x = coin->transform().localRotation * glm::vec3(1.0f, 0.0f, 0.0f);
        EXPECT_NEAR(x.x, e.x, 1e-4f);
        EXPECT_NEAR(x.y, e.y, 1e-4f);
    }
    EXPECT_TRUE(t->enabled());
}

TEST(TweenerTest, AlphaFadesTheWidgetOrElseThePanel) {
    TweenWorld w;
    engine::GameObject* both = w.scene.CreateObject("both");
    auto* widget = both->AddComponent<engine::UIWidget>();
    auto* widgetsPanel = both->AddComponent<engine::UIPanel>();
    engine::GameObject* panelOnly = w.scene.CreateObject("panel");
    auto* panel = panelOnly->AddComponent<engine::UIPanel>();
    engine::GameObject* bare = w.scene.CreateObject("bare");

    engine::TweenAlpha::Begin(*both, 1.0f, 0.0f);
    engine::TweenAlpha::Begin(*panelOnly, 1.0f, 0.0f);
    auto* none = engine::TweenAlpha::Begin(*bare, 1.0f, 0.0f);
    w.Frames(2);
    EXPECT_FLOAT_EQ(widget->alpha(), 0.75f);
    // The widget takes precedence, so the panel on the same object keeps its alpha.
    EXPECT_FLOAT_EQ(widgetsPanel->alpha, 1.0f);
    EXPECT_FLOAT_EQ(panel->alpha, 0.75f);
    // With neither a widget nor a panel to fade, the tween runs harmlessly and its value reads as
    // 1.
    EXPECT_FLOAT_EQ(none->value(), 1.0f);
    w.Frames(6);
    EXPECT_FLOAT_EQ(widget->alpha(), 0.0f);
    EXPECT_FLOAT_EQ(panel->alpha, 0.0f);
}

TEST(TweenerTest, ATweenWhoseTargetWentAwayFindsTheNextOne) {
    TweenWorld w;
    engine::GameObject* o = w.scene.CreateObject("o");
    auto* first = o->AddComponent<engine::UIWidget>();
    auto* t = o->AddComponent<engine::TweenAlpha>();
    t->from = 1.0f;
    t->to = 0.5f;
    w.Frames(4);
    EXPECT_FLOAT_EQ(first->alpha(), 0.75f);
    engine::Destroy(first);
    // The first widget still exists while this frame updates, so the tween only loses its target
    // afterwards.
    w.Frames(1);  // the destroy lands at the end of this frame
    auto* second = o->AddComponent<engine::UIWidget>();
    w.Frames(1);
    // The factor kept counting through the swap: six frames make 0.75, so the new widget gets 1 -
    // 0.375 = 0.625 at once instead of a fade from the start.
    EXPECT_FLOAT_EQ(second->alpha(), 1.0f - 0.5f * 0.75f);
}

}  // namespace
