// SplineComputer: a smooth curve through control points in world space, evaluated by fraction of its
// arc length (0 at the first point, 1 at the last). The runner's track is one. Next to a straight run
// the curve keeps the run's line, so it never swings wide of a corner; a right angle at a single
// point stays a sharp kink.
#pragma once

#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Component.h"

namespace engine {

struct SplineSample {
    glm::vec3 position{0.0f};
    glm::vec3 forward{0.0f, 0.0f, 1.0f};  // unit tangent in running direction
    glm::vec3 up{0.0f, 1.0f, 0.0f};
    double percent = 0.0;
    // The pose of an object facing along the curve: +z onto forward, +y onto up.
    glm::quat rotation() const;
};

class SplineComputer : public Component {
public:
    // Replaces the control points (world space). The curve passes through every point in order;
    // a point equal to the one before it is skipped. A non-finite point rejects the whole call.
    void SetPoints(const std::vector<glm::vec3>& worldPoints);
    const std::vector<glm::vec3>& GetPoints() const { return m_Points; }
    int pointCount() const { return static_cast<int>(m_Points.size()); }
    // Sampling precision on a 0-to-1 scale: higher samples the curve more finely (0.95 is fine
    // enough for the track; the arc-length table is rebuilt when it changes).
    void SetPrecision(double precision);
    double precision() const { return m_Precision; }
    // Arc-length samples taken on each segment between two control points at the current precision.
    int samplesPerSegment() const { return m_SamplesPerSegment; }
    static int SamplesPerSegment(double precision);

    // The curve at a fraction of its length, clamped to [0, 1]. An empty curve gives the origin.
    SplineSample Evaluate(double percent) const;
    glm::vec3 EvaluatePosition(double percent) const { return Evaluate(percent).position; }
    double CalculateLength() const { return m_Length; }
    // The fraction of the point on the curve closest to `worldPoint`.
    double Project(const glm::vec3& worldPoint) const;
    // Moves `percent` by `distance` world units along the curve (negative: backwards), clamped.
    double Travel(double percent, double distance) const;
    // The fraction at which the curve passes control point `pointIndex` (clamped to the points).
    double GetPointPercent(int pointIndex) const;

private:
    // One arc-length sample: curve length from the start up to it, the curve's speed |dB/dt| there
    // and its position. Segment k owns entries [k * (n + 1), (k + 1) * (n + 1)) at t = j / n.
    struct TableEntry {
        double s;
        double speed;
        glm::vec3 position;
    };
    // A cubic between two consecutive distinct control points, as k0 + k1 t + k2 t^2 + k3 t^3.
    struct Segment {
        glm::dvec3 k0, k1, k2, k3;
        glm::dvec3 chord;  // unit direction from its start to its end
    };

    void Rebuild();
    void BuildSegments();
    glm::dvec3 SegmentPosition(int segment, double t) const;
    glm::dvec3 SegmentDerivative(int segment, double t) const;
    double SegmentArcLength(int segment, double t0, double t1) const;
    // Curve parameter (segment, t) at arc length s.
    void Locate(double s, int& segment, double& t) const;
    // Arc length at (segment, t).
    double ArcLengthAt(int segment, double t) const;
    // Closest t on a segment to `point` within [t0, t1]; returns the squared distance.
    double ClosestOnSegment(int segment, double t0, double t1, const glm::dvec3& point, double& bestT) const;

    std::vector<glm::vec3> m_Points;
    double m_Precision = 0.9;
    double m_Length = 0.0;
    int m_SamplesPerSegment = 0;
    std::vector<glm::dvec3> m_Knots;       // control points without consecutive duplicates
    std::vector<int> m_PointKnot;          // knot index of each control point
    std::vector<glm::dvec3> m_TangentIn;   // unit tangent arriving at each knot
    std::vector<glm::dvec3> m_TangentOut;  // unit tangent leaving it (differs at a sharp knot)
    std::vector<double> m_SegmentStart;    // arc length at each knot
    std::vector<Segment> m_Segments;
    std::vector<TableEntry> m_Table;
    std::vector<size_t> m_Buckets;  // first table entry of each equal stretch of length
};

}  // namespace engine
