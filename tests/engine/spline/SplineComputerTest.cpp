// The track curve: through every point, evaluated by true arc length, no swing wide of a corner,
// projection, and the inputs that have nothing or too little to draw.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/spline/SplineComputer.h"
#include "tests/engine/spline/TrackShapes.h"

using engine::SplineComputer;
using engine::SplineSample;
using test::TrackShape;

namespace {

// Drives a spline curve through its public queries and checks the answers against geometry worked
// out by hand or measured from the curve itself. Each test gets its own scene, and MakeCurve hangs
// a curve on a new object there, so one test can hold several curves side by side. Layouts come
// mostly from TrackShape. Positions are asked for as a fraction of total length from 0 to 1, so
// tolerances given in world units are divided by the length wherever a fraction is compared. The
// later tests feed in repeated, missing and non-finite points and expect finite answers or an
// unchanged curve.
class SplineComputerTest : public ::testing::Test {
protected:
    // The default precision of 0.95 is also the value BadInputIsRefusedAndTheCurveKept expects to
    // read back, so the two have to change together.
    SplineComputer* MakeCurve(const std::vector<glm::vec3>& points, double precision = 0.95) {
        auto* curve = scene.CreateObject("curve")->AddComponent<SplineComputer>();
        curve->SetPrecision(precision);
        curve->SetPoints(points);
        return curve;
    }
    engine::Scene scene;
};

// Walks the curve in small steps and sums the chords: the true length up to each checkpoint. The
// worst gap between that and checkpoint percent x total length is how far Evaluate strays along the
// curve from where that fraction of the length really is.
struct ArcProfile {
    // Both fields are in world units, not fractions of the curve.
    double length = 0.0;
    double worstError = 0.0;
};

// The defaults take 200 x 50 = 10,000 steps. On the 44.7-unit corner layout that is about 4.5 mm a
// chord, short enough that the chords cut next to nothing off the bends.
ArcProfile MeasureArcLength(const SplineComputer& curve, int checkpoints = 200, int substeps = 50) {
    std::vector<double> at(checkpoints + 1, 0.0);
    // Positions come back as floats. Subtracting and summing them in double keeps thousands of
    // tiny additions from piling up rounding error that would look like a fault of the curve.
    glm::dvec3 previous(curve.EvaluatePosition(0.0));
    double walked = 0.0;
    const int steps = checkpoints * substeps;
    for (int i = 1; i <= steps; ++i) {
        const glm::dvec3 p(curve.EvaluatePosition(static_cast<double>(i) / steps));
        walked += glm::distance(p, previous);
        previous = p;
        // With 50 substeps, step 50 fills at[1] and step 10,000 fills at[200]. at[0] keeps its
        // initial zero.
        if (i % substeps == 0) {
            at[i / substeps] = walked;
        }
    }
    ArcProfile out;
    out.length = walked;
    // This needs a second pass because the expected distances depend on the full length.
    // Checkpoint 50 of 200 should lie at a quarter of it. Comparing with the walked length rather
    // than CalculateLength keeps spacing errors apart from an error in the reported length.
    for (int c = 0; c <= checkpoints; ++c) {
        out.worstError = std::max(out.worstError, std::abs(at[c] - walked * c / checkpoints));
    }
    return out;
}

// Gives 15 points: the origin, five along +z to (0, 0, 20), four round the arc to (3, 0, 23) and
// five along +x to (23, 0, 23).
std::vector<glm::vec3> StraightCornerStraight() {
    return TrackShape().Straight(20.0f, 4.0f).Turn(1, 3.0f, 4).Straight(20.0f, 4.0f).points;
}

TEST_F(SplineComputerTest, PassesThroughEveryControlPointInOrder) {
    const std::vector<std::vector<glm::vec3>> layouts = {
        StraightCornerStraight(),
        TrackShape().Straight(8.0f, 4.0f).SharpTurn(-1).Straight(8.0f, 4.0f).points,
        test::LongTrack(),
        {{0, 0, 0}, {3, 1, 7}, {-2, 0, 9}, {5, -2, 4}},  // no track at all: a wild zigzag in 3D
    };
    for (size_t l = 0; l < layouts.size(); ++l) {
        SCOPED_TRACE("layout " + std::to_string(l));
        const SplineComputer* curve = MakeCurve(layouts[l]);
        // Starting below zero lets point 0, at percent 0, pass the strict comparison. Strictness
        // holds for these layouts because none repeats a point; doubled neighbours share one
        // percent.
        double previous = -1.0;
        for (int i = 0; i < curve->pointCount(); ++i) {
            const double at = curve->GetPointPercent(i);
            EXPECT_GT(at, previous);
            previous = at;
            const glm::vec3 p = curve->EvaluatePosition(at);
            EXPECT_LT(glm::distance(p, layouts[l][i]), 1e-3f) << "point " << i;
        }
        EXPECT_EQ(curve->GetPointPercent(0), 0.0);
        EXPECT_DOUBLE_EQ(curve->GetPointPercent(curve->pointCount() - 1), 1.0);
    }
}

TEST_F(SplineComputerTest, EndsAreTheFirstAndLastPointAndPercentIsClamped) {
    const auto points = StraightCornerStraight();
    const SplineComputer* curve = MakeCurve(points);
    // The start must match bit for bit, while the end is allowed a little rounding.
    EXPECT_EQ(curve->EvaluatePosition(0.0), points.front());
    EXPECT_LT(glm::distance(curve->EvaluatePosition(1.0), points.back()), 1e-5f);
    EXPECT_EQ(curve->Evaluate(-0.5).position, curve->EvaluatePosition(0.0));
    EXPECT_EQ(curve->Evaluate(-0.5).percent, 0.0);
    EXPECT_EQ(curve->Evaluate(7.0).position, curve->EvaluatePosition(1.0));
    EXPECT_EQ(curve->Evaluate(7.0).percent, 1.0);
    // NaN fails every ordered comparison, so an ordinary clamp may let it through. The curve has
    // to answer with its start instead.
    EXPECT_EQ(curve->Evaluate(std::nan("")).position, points.front());
}

// The layouts put very uneven chords next to each other. In the second case a 40-unit chord meets
// arc chords of 2 x 3 x sin(15 degrees) = 1.55 units, so stepping evenly through segments instead
// of length would miss the checkpoints by metres.
TEST_F(SplineComputerTest, EqualPercentStepsCoverEqualDistances) {
    struct Case {
        std::string name;
        std::vector<glm::vec3> points;
    };
    // Segments from 4 to 40 units on either side of the corner.
    const std::vector<Case> cases = {
        {"short straights, arc corner", StraightCornerStraight()},
        {"one 40-unit chord into the arc",
         TrackShape().Straight(40.0f, 40.0f).Turn(-1, 3.0f, 3).Straight(40.0f, 4.0f).points},
        {"sharp corner, 40-unit chord out",
         TrackShape().Straight(12.0f, 4.0f).SharpTurn(1).Straight(40.0f, 40.0f).points},
        {"the long track", test::LongTrack()},
    };
    struct Precision {
        double precision;
        double tolerance;  // metres along the curve
    };
    // The lowest precision is held to a bound as well, only a looser one: 5 mm instead of 2 mm.
    for (const Precision& pr : {Precision{0.95, 2e-3}, Precision{0.0, 5e-3}}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name + " at precision " + std::to_string(pr.precision));
            const SplineComputer* curve = MakeCurve(c.points, pr.precision);
            const ArcProfile profile = MeasureArcLength(*curve);
            EXPECT_NEAR(profile.length, curve->CalculateLength(), pr.tolerance);
            EXPECT_LT(profile.worstError, pr.tolerance);
        }
    }
}

// Precision affects how finely length is tabulated, not the shape, so the length may barely move
// while the sample count rises.
TEST_F(SplineComputerTest, ChangingPrecisionRebuildsTheTable) {
    SplineComputer* curve = MakeCurve(StraightCornerStraight(), 0.0);
    const int coarseSamples = curve->samplesPerSegment();
    const double coarseLength = curve->CalculateLength();
    curve->SetPrecision(0.95);
    EXPECT_GT(curve->samplesPerSegment(), coarseSamples);
    EXPECT_NEAR(curve->CalculateLength(), coarseLength, 1e-3);
    // Measured without setting the points again, so the finer accuracy has to come from
    // SetPrecision alone.
    EXPECT_LT(MeasureArcLength(*curve).worstError, 2e-3);
}

TEST_F(SplineComputerTest, ForwardIsAUnitTangentAlongTravelAndUpIsOrthogonal) {
    TrackShape shape;
    shape.Straight(12.0f, 4.0f)
        .Turn(1, 3.0f, 4)
        .Slope(10.0f, 1.5f, 5.0f)
        .Turn(-1, 2.0f, 2)
        .Straight(8.0f, 4.0f);
    const SplineComputer* curve = MakeCurve(shape.points);
    // A fraction of the whole curve, here roughly 38 units long, so each side of the difference
    // below reaches about 4 mm.
    const double step = 1e-4;
    for (int i = 0; i <= 500; ++i) {
        const double p = i / 500.0;
        const SplineSample s = curve->Evaluate(p);
        EXPECT_NEAR(glm::length(s.forward), 1.0f, 1e-5f) << p;
        EXPECT_NEAR(glm::length(s.up), 1.0f, 1e-5f) << p;
        EXPECT_NEAR(glm::dot(s.forward, s.up), 0.0f, 1e-5f) << p;
        EXPECT_GT(s.up.y, 0.0f) << p;
        // Clamping makes the difference one-sided at the two ends. It never becomes zero, which
        // normalize could not handle.
        const glm::vec3 travel = curve->EvaluatePosition(std::min(1.0, p + step)) -
                                 curve->EvaluatePosition(std::max(0.0, p - step));
        // A cosine of 0.999 allows about 2.6 degrees between the reported tangent and the measured
        // direction.
        EXPECT_GT(glm::dot(s.forward, glm::normalize(travel)), 0.999f) << p;
        // The pose faces +z along forward and +y along up.
        const glm::quat q = s.rotation();
        EXPECT_LT(glm::distance(q * glm::vec3(0, 0, 1), s.forward), 1e-4f) << p;
        EXPECT_LT(glm::distance(q * glm::vec3(0, 1, 0), s.up), 1e-4f) << p;
    }
    // Where the right turn meets the slope the curve already follows the slope's climb along +x.
    const SplineSample afterTurn = curve->Evaluate(curve->GetPointPercent(7));
    EXPECT_LT(glm::distance(afterTurn.forward, glm::normalize(glm::vec3(10.0f, 1.5f, 0.0f))), 1e-3f);
}

TEST_F(SplineComputerTest, CornersNeverSwingWideOfTheirStraights) {
    // Each corner joins the entry straight along x = 0 (heading +z, ending at z = entry) to an exit
    // straight heading towards `side` x. Swinging wide is crossing either straight's line outwards.
    struct Case {
        std::string name;
        int side;
        float entry;
        float radius;  // 0: a sharp apex
        std::vector<glm::vec3> points;
    };
    const std::vector<Case> cases = {
        {"arc of four chords", 1, 20.0f, 3.0f,
         TrackShape().Straight(20.0f, 4.0f).Turn(1, 3.0f, 4).Straight(20.0f, 4.0f).points},
        {"arc of two chords", -1, 20.0f, 3.0f,
         TrackShape().Straight(20.0f, 4.0f).Turn(-1, 3.0f, 2).Straight(20.0f, 4.0f).points},
        {"arc of one chord", 1, 8.0f, 2.0f,
         TrackShape().Straight(8.0f, 4.0f).Turn(1, 2.0f, 1).Straight(8.0f, 4.0f).points},
        {"tight arc between long chords", 1, 40.0f, 1.0f,
         TrackShape().Straight(40.0f, 40.0f).Turn(1, 1.0f, 3).Straight(40.0f, 40.0f).points},
        {"sharp apex", -1, 8.0f, 0.0f,
         TrackShape().Straight(8.0f, 4.0f).SharpTurn(-1).Straight(8.0f, 4.0f).points},
        {"sharp apex, uneven chords", 1, 40.0f, 0.0f,
         TrackShape().Straight(40.0f, 40.0f).SharpTurn(1).Straight(4.0f, 4.0f).points},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SplineComputer* curve = MakeCurve(c.points);
        const float side = static_cast<float>(c.side);
        // The exit straight runs at constant z, so its last point gives the line's position, for
        // example 20 + 3 = 23 for the first case.
        const float exitZ = c.points.back().z;
        // The arc's centre lies level with the end of the entry straight, one radius to the
        // inside: (3, 0, 20) for the first case and (-3, 0, 20) for the second. With radius 0 it
        // goes unused.
        const glm::vec3 centre(side * c.radius, 0.0f, c.entry);
        float worstOffArc = 0.0f;
        for (int i = 0; i <= 4000; ++i) {
            const glm::vec3 p = curve->EvaluatePosition(i / 4000.0);
            // Multiplying by side mirrors left turns onto right ones, so the inside is positive
            // for both. ASSERT stops at the first bad sample instead of reporting thousands, and
            // it also ends the remaining cases.
            ASSERT_GE(side * p.x, -1e-4f) << "outside the entry straight at " << i;
            ASSERT_LE(p.z, exitZ + 1e-4f) << "outside the exit straight at " << i;
            ASSERT_NEAR(p.y, 0.0f, 1e-5f);
            // Only the quarter between the two straights is compared with the circle. Along the
            // straights the distance to the centre grows and says nothing about the corner.
            if (c.radius > 0.0f && p.z >= c.entry && side * p.x <= c.radius) {
                worstOffArc = std::max(worstOffArc, std::abs(glm::distance(p, centre) - c.radius));
            }
        }
        // Through an arc's points the curve keeps close to the circle they sample.
        if (c.radius > 0.0f) {
            // Straight lines between the points would fail this for the coarser arcs: two chords
            // cut in by 1 - cos(22.5 degrees) = 7.6% of the radius, and a single chord by 29%. The
            // curve has to bulge out between its points.
            EXPECT_LT(worstOffArc, 0.06f * c.radius);
        }
    }
}

TEST_F(SplineComputerTest, ProjectFindsTheFractionOfTheClosestPoint) {
    const SplineComputer* curve = MakeCurve(test::LongTrack());
    const double length = curve->CalculateLength();
    for (int i = 0; i <= 400; ++i) {
        const double p = i / 400.0;
        const SplineSample s = curve->Evaluate(p);
        // Dividing by the length turns a tolerance in world units into one in percent, so 0.1 mm
        // stays 0.1 mm however long the track is.
        EXPECT_NEAR(curve->Project(s.position), p, 1e-4 / length) << p;
        // Half a unit to the side of the curve, level with it, still projects to the same place.
        const glm::vec3 right = glm::cross(s.up, s.forward);
        // The offset is perpendicular to the tangent and much shorter than the 3-unit corner
        // radius, so the closest point stays where it was, even on the inside of a bend.
        EXPECT_NEAR(curve->Project(s.position + right * 0.5f + s.up * 0.3f), p, 2e-3 / length) << p;
    }
    // Beyond either end: the end itself.
    const SplineSample first = curve->Evaluate(0.0), last = curve->Evaluate(1.0);
    // Compared exactly: a point past an end must give 0 or 1 itself, not a value close to it.
    EXPECT_EQ(curve->Project(first.position - first.forward * 5.0f), 0.0);
    EXPECT_EQ(curve->Project(last.position + last.forward * 5.0f), 1.0);
}

TEST_F(SplineComputerTest, TravelMovesByWorldDistanceAndClamps) {
    const SplineComputer* curve = MakeCurve(StraightCornerStraight());
    const double length = curve->CalculateLength();
    // Travel adds distance over length to the percent, so 3 units on this 44.7-unit curve move it
    // by about 0.067.
    EXPECT_NEAR(curve->Travel(0.25, 3.0), 0.25 + 3.0 / length, 1e-12);
    EXPECT_NEAR(curve->Travel(0.25, -3.0), 0.25 - 3.0 / length, 1e-12);
    EXPECT_EQ(curve->Travel(0.99, 100.0), 1.0);
    EXPECT_EQ(curve->Travel(0.01, -100.0), 0.0);
    // A distance that is not a number leaves the percent as it was.
    EXPECT_EQ(curve->Travel(0.5, std::nan("")), 0.5);
    // A straight part: the distance between the two evaluated points is the distance travelled.
    const double from = 0.05;
    EXPECT_NEAR(
        glm::distance(curve->EvaluatePosition(from), curve->EvaluatePosition(curve->Travel(from, 7.5))), 7.5f,
        1e-4f);
}

TEST_F(SplineComputerTest, DegenerateInputsGiveFiniteAnswers) {
    // The two points are 6 units apart along z, which gives the expected lengths of 6 one way and
    // 12 there and back.
    const glm::vec3 a(1.0f, 2.0f, 3.0f), b(1.0f, 2.0f, 9.0f);
    struct Case {
        std::string name;
        std::vector<glm::vec3> points;
        glm::vec3 start, end;
        double length;
    };
    const std::vector<Case> cases = {
        {"no points", {}, glm::vec3(0.0f), glm::vec3(0.0f), 0.0},
        {"one point", {a}, a, a, 0.0},
        {"one point three times", {a, a, a}, a, a, 0.0},
        {"doubled ends", {a, a, b, b}, a, b, 6.0},
        {"there and back", {a, b, a}, a, a, 12.0},
        {"nearly equal neighbours", {a, a + glm::vec3(0, 0, 1e-7f), b}, a, b, 6.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SplineComputer* curve = MakeCurve(c.points);
        // Repeated points still count, so indices keep matching the list that was passed in.
        EXPECT_EQ(curve->pointCount(), static_cast<int>(c.points.size()));
        EXPECT_NEAR(curve->CalculateLength(), c.length, 1e-4);
        EXPECT_LT(glm::distance(curve->EvaluatePosition(0.0), c.start), 1e-5f);
        EXPECT_LT(glm::distance(curve->EvaluatePosition(1.0), c.end), 1e-5f);
        for (int i = 0; i <= 100; ++i) {
            const SplineSample s = curve->Evaluate(i / 100.0);
            for (int k = 0; k < 3; ++k) {
                ASSERT_TRUE(std::isfinite(s.position[k]) && std::isfinite(s.forward[k]) &&
                            std::isfinite(s.up[k]));
            }
            // Holds even for a curve of no length, which has no direction of its own and still has
            // to report a unit forward.
            ASSERT_NEAR(glm::length(s.forward), 1.0f, 1e-5f);
        }
        const double projected = curve->Project(b);
        EXPECT_TRUE(projected >= 0.0 && projected <= 1.0);
        // The first three cases have zero length, where a plain division of distance by length
        // would give infinity.
        EXPECT_TRUE(std::isfinite(curve->Travel(0.5, 1.0)));
    }
    // A doubled point in the middle changes nothing about the curve.
    const SplineComputer* doubled = MakeCurve({a, b, b, b + glm::vec3(4, 0, 0)});
    const SplineComputer* single = MakeCurve({a, b, b + glm::vec3(4, 0, 0)});
    EXPECT_EQ(doubled->GetPointPercent(1), doubled->GetPointPercent(2));
    for (int i = 0; i <= 20; ++i) {
        // Exact equality, so the repeated point may not shift even the last bit of a position.
        EXPECT_EQ(doubled->EvaluatePosition(i / 20.0), single->EvaluatePosition(i / 20.0));
    }
}

TEST_F(SplineComputerTest, BadInputIsRefusedAndTheCurveKept) {
    SplineComputer* curve = MakeCurve(StraightCornerStraight());
    const double length = curve->CalculateLength();
    const int points = curve->pointCount();
    // Starts capturing after the valid curve is built and before the first refused call.
    engine::LogCapture log;
    curve->SetPoints({glm::vec3(0.0f), glm::vec3(0.0f, std::nanf(""), 1.0f), glm::vec3(0.0f, 0.0f, 2.0f)});
    EXPECT_TRUE(log.Contains("point 1 of 3 is not a finite position"));
    curve->SetPoints({glm::vec3(0.0f), glm::vec3(INFINITY, 0.0f, 0.0f)});
    curve->SetPrecision(std::nan(""));
    EXPECT_TRUE(log.Contains("precision is not a number"));
    // Checked after all the refused calls together, so a partial update by one of them would show
    // here.
    EXPECT_EQ(curve->pointCount(), points);
    EXPECT_EQ(curve->CalculateLength(), length);
    EXPECT_EQ(curve->precision(), 0.95);
    // Out-of-range precision is brought into 0..1; out-of-range point indices to the ends.
    curve->SetPrecision(3.0);
    EXPECT_EQ(curve->precision(), 1.0);
    EXPECT_EQ(curve->GetPointPercent(-4), 0.0);
    EXPECT_EQ(curve->GetPointPercent(1000), 1.0);
}

}  // namespace
