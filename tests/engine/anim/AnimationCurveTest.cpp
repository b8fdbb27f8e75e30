// AnimationCurve: values at and between keys (Hermite with real tangents), outside the keys, steps,
// the helpers, and keys that cannot be used.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/AnimationCurve.h"
#include "engine/core/Log.h"

using engine::AnimationCurve;
using engine::Keyframe;

namespace {

struct Sample {
    float t;
    float expected;
};

void ExpectSamples(const AnimationCurve& curve, const std::vector<Sample>& samples) {
    for (const Sample& s : samples) {
        EXPECT_NEAR(curve.Evaluate(s.t), s.expected, 1e-5f) << "at t = " << s.t;
    }
}

TEST(AnimationCurveTest, HelpersHitTheirKeysAndHoldOutsideThem) {
    struct Case {
        const char* name;
        AnimationCurve curve;
        std::vector<Sample> samples;
    };
    const std::vector<Case> cases = {
        {"linear",
         AnimationCurve::Linear(1.0f, 2.0f, 3.0f, 6.0f),
         {{-5.0f, 2.0f}, {1.0f, 2.0f}, {1.5f, 3.0f}, {2.0f, 4.0f}, {3.0f, 6.0f}, {9.0f, 6.0f}}},
        // Flat ends: smoothstep between the keys, 3s^2 - 2s^3.
        {"ease in-out",
         AnimationCurve::EaseInOut(0.0f, 0.0f, 2.0f, 1.0f),
         {{-1.0f, 0.0f}, {0.5f, 0.15625f}, {1.0f, 0.5f}, {1.5f, 0.84375f}, {2.0f, 1.0f}, {4.0f, 1.0f}}},
        {"constant", AnimationCurve::Constant(0.0f, 1.0f, 3.5f), {{-1.0f, 3.5f}, {0.3f, 3.5f}, {7.0f, 3.5f}}},
        {"one key",
         AnimationCurve{Keyframe{2.0f, 7.0f, 5.0f, 5.0f}},
         {{0.0f, 7.0f}, {2.0f, 7.0f}, {3.0f, 7.0f}}},
        {"empty", AnimationCurve{}, {{0.0f, 0.0f}, {1.0f, 0.0f}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectSamples(c.curve, c.samples);
    }
}

TEST(AnimationCurveTest, TangentsAreSlopesPerSecondOnEitherSideOfAKey) {
    // Rise at slope 1, fall back at slope -1 over 2 s: h10*dt*1 + h11*dt*(-1) peaks at 0.5 mid-way.
    // Tangents taken per unit of the segment instead of per second would give half of that.
    const AnimationCurve bump{Keyframe{0.0f, 0.0f, 0.0f, 1.0f}, Keyframe{2.0f, 0.0f, -1.0f, 0.0f}};
    ExpectSamples(bump, {{0.0f, 0.0f}, {0.5f, 0.375f}, {1.0f, 0.5f}, {2.0f, 0.0f}});

    // The outgoing tangent of the first key and the incoming one of the second count, not the others.
    const AnimationCurve sided{Keyframe{0.0f, 0.0f, 99.0f, 2.0f}, Keyframe{1.0f, 1.0f, 0.0f, -99.0f}};
    // s = 0.5: 0.5 (h01) + 0.125 * 2 (h10) - 0.125 * 0 (h11).
    EXPECT_NEAR(sided.Evaluate(0.5f), 0.75f, 1e-6f);

    // Three keys: each segment uses its own pair.
    const AnimationCurve three{Keyframe{0.0f, 0.0f, 0.0f, 0.0f}, Keyframe{1.0f, 1.0f, 0.0f, 0.0f},
                               Keyframe{3.0f, 0.0f, 0.0f, 0.0f}};
    ExpectSamples(three, {{0.5f, 0.5f}, {1.0f, 1.0f}, {2.0f, 0.5f}, {2.5f, 0.15625f}});
}

TEST(AnimationCurveTest, KeysAreSortedAndEqualTimesMakeAStep) {
    AnimationCurve curve;
    curve.AddKey(2.0f, 5.0f);
    curve.AddKey(0.0f, 0.0f);
    curve.AddKey(1.0f, 0.0f);
    EXPECT_EQ(curve.AddKey(1.0f, 5.0f), 2);  // after the key of the same time
    ASSERT_EQ(curve.length(), 4);
    EXPECT_EQ(curve.startTime(), 0.0f);
    EXPECT_EQ(curve.endTime(), 2.0f);
    ExpectSamples(curve, {{0.5f, 0.0f}, {0.999f, 0.0f}, {1.0f, 5.0f}, {1.5f, 5.0f}});

    // An infinite tangent holds the value up to the next key.
    const AnimationCurve held{Keyframe{0.0f, 1.0f, 0.0f, INFINITY}, Keyframe{1.0f, 4.0f, 0.0f, 0.0f}};
    ExpectSamples(held, {{0.0f, 1.0f}, {0.99f, 1.0f}, {1.0f, 4.0f}});
}

TEST(AnimationCurveTest, UnusableKeysAndTimesAreRefusedWithoutDamage) {
    engine::LogCapture log;
    AnimationCurve curve = AnimationCurve::Linear(0.0f, 1.0f, 1.0f, 3.0f);
    EXPECT_EQ(curve.AddKey(NAN, 1.0f), -1);
    EXPECT_EQ(curve.AddKey(0.5f, INFINITY), -1);
    EXPECT_EQ(curve.length(), 2);
    EXPECT_EQ(log.Count("skipped"), 2);
    ASSERT_EQ(curve.AddKey(Keyframe{2.0f, 3.0f, NAN, 0.0f}), 2);
    EXPECT_TRUE(log.Contains("made flat"));
    EXPECT_EQ(curve.keys()[2].inTangent, 0.0f);

    EXPECT_EQ(curve.Evaluate(NAN), 1.0f);
    EXPECT_EQ(curve.Evaluate(-INFINITY), 1.0f);
    EXPECT_EQ(curve.Evaluate(INFINITY), 3.0f);
}

TEST(AnimationCurveTest, SmoothTangentsPassThroughTheKeysWithoutOvershoot) {
    // Shaped like a silhouette table: a rise, a plateau, a steep rise, a fall.
    const std::vector<Sample> points = {{0.0f, 0.4f}, {0.1f, 0.5f}, {0.2f, 0.5f}, {0.3f, 0.9f},
                                        {0.4f, 1.6f}, {0.5f, 1.1f}, {0.6f, 1.0f}};
    AnimationCurve curve;
    for (const Sample& p : points) {
        curve.AddKey(p.t, p.expected);
    }
    curve.SmoothTangents();
    for (size_t i = 0; i + 1 < points.size(); ++i) {
        const float lo = std::min(points[i].expected, points[i + 1].expected);
        const float hi = std::max(points[i].expected, points[i + 1].expected);
        EXPECT_NEAR(curve.Evaluate(points[i].t), points[i].expected, 1e-6f);
        for (int k = 1; k < 20; ++k) {
            const float t = points[i].t + (points[i + 1].t - points[i].t) * static_cast<float>(k) / 20.0f;
            const float v = curve.Evaluate(t);
            EXPECT_GE(v, lo - 1e-5f) << "at " << t;
            EXPECT_LE(v, hi + 1e-5f) << "at " << t;
        }
    }
    // The peak and the plateau are flat; a key inside a steady rise is not.
    EXPECT_EQ(curve.keys()[4].outTangent, 0.0f);
    EXPECT_EQ(curve.keys()[1].outTangent, 0.0f);
    EXPECT_GT(curve.keys()[3].outTangent, 0.0f);
    // Smoother than straight lines: halfway up the steep rise sits off the chord.
    EXPECT_NE(curve.Evaluate(0.35f), 1.25f);
}

}  // namespace
