// SplineComputer: cubic Bezier segments between the control points, with tangents chosen so that a
// straight run stays straight into a corner, and an arc-length table for evaluation by fraction.
#include "engine/spline/SplineComputer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "engine/core/Log.h"

namespace engine {

namespace {

// Points closer than this to the one before are the same point.
constexpr double kDuplicateDistance = 1e-5;
constexpr double kTiny = 1e-12;

// Three-point Gauss-Legendre nodes and weights on [-1, 1]: exact enough over one table interval.
constexpr std::array<double, 3> kGaussNodes = {0.0, -0.7745966692414834, 0.7745966692414834};
constexpr std::array<double, 3> kGaussWeights = {0.8888888888888889, 0.5555555555555556, 0.5555555555555556};

bool IsFinite(const glm::vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

double SanitizePercent(double percent) {
    if (std::isnan(percent)) {
        return 0.0;
    }
    return std::clamp(percent, 0.0, 1.0);
}

glm::dvec3 SafeNormalize(const glm::dvec3& v, const glm::dvec3& fallback) {
    const double len = glm::length(v);
    return len > kTiny ? v / len : fallback;
}

// How much a knot's two sides keep their own chord's direction, by the angle the path turns there.
// Gentle turns share one tangent; towards a right angle each side runs straight along its chord, so
// a sharp corner is a clean kink instead of a loop swinging wide of it.
double KinkWeight(double cosTurn) {
    constexpr double kCos45 = 0.70710678118654752;
    return std::clamp((kCos45 - cosTurn) / kCos45, 0.0, 1.0);
}

glm::vec3 UpFor(const glm::vec3& forward) {
    const glm::vec3 worldUp(0.0f, 1.0f, 0.0f);
    glm::vec3 up = worldUp - forward * glm::dot(forward, worldUp);
    float len = glm::length(up);
    if (len < 1e-5f) {
        // Heading straight up or down: the world's forward, made orthogonal, stands in.
        const glm::vec3 worldForward(0.0f, 0.0f, forward.y > 0.0f ? -1.0f : 1.0f);
        up = worldForward - forward * glm::dot(forward, worldForward);
        len = glm::length(up);
    }
    return up / len;
}

}  // namespace

glm::quat SplineSample::rotation() const {
    const glm::vec3 z = glm::normalize(forward);
    const glm::vec3 x = glm::normalize(glm::cross(up, z));
    const glm::vec3 y = glm::cross(z, x);
    return glm::quat_cast(glm::mat3(x, y, z));
}

int SplineComputer::SamplesPerSegment(double precision) {
    return 4 + static_cast<int>(std::lround(40.0 * std::clamp(precision, 0.0, 1.0)));
}

void SplineComputer::SetPoints(const std::vector<glm::vec3>& worldPoints) {
    for (size_t i = 0; i < worldPoints.size(); ++i) {
        if (!IsFinite(worldPoints[i])) {
            Log::Error(
                "SplineComputer: point {} of {} is not a finite position; the curve keeps its {} points", i,
                worldPoints.size(), m_Points.size());
            return;
        }
    }
    m_Points = worldPoints;
    Rebuild();
}

void SplineComputer::SetPrecision(double precision) {
    if (std::isnan(precision)) {
        Log::Error("SplineComputer: precision is not a number; it stays {}", m_Precision);
        return;
    }
    precision = std::clamp(precision, 0.0, 1.0);
    if (precision == m_Precision && m_SamplesPerSegment != 0) {
        return;
    }
    m_Precision = precision;
    Rebuild();
}

void SplineComputer::Rebuild() {
    m_SamplesPerSegment = SamplesPerSegment(m_Precision);
    BuildSegments();

    m_Table.clear();
    m_SegmentStart.clear();
    m_Length = 0.0;
    const int n = m_SamplesPerSegment;
    double s = 0.0;
    for (int k = 0; k < static_cast<int>(m_Segments.size()); ++k) {
        m_SegmentStart.push_back(s);
        for (int j = 0; j <= n; ++j) {
            const double t = static_cast<double>(j) / n;
            if (j > 0) {
                s += SegmentArcLength(k, static_cast<double>(j - 1) / n, t);
            }
            m_Table.push_back(
                TableEntry{s, glm::length(SegmentDerivative(k, t)), glm::vec3(SegmentPosition(k, t))});
        }
    }
    m_SegmentStart.push_back(s);
    m_Length = s;

    // One bucket per entry, evenly over the length, each holding the last entry at or before its start.
    m_Buckets.clear();
    size_t index = 0;
    for (size_t b = 0; b < m_Table.size(); ++b) {
        const double start = m_Length * static_cast<double>(b) / static_cast<double>(m_Table.size());
        while (index + 1 < m_Table.size() && m_Table[index + 1].s <= start) {
            ++index;
        }
        m_Buckets.push_back(index);
    }
}

void SplineComputer::BuildSegments() {
    m_Knots.clear();
    m_PointKnot.clear();
    for (const glm::vec3& p : m_Points) {
        const glm::dvec3 q(p);
        if (m_Knots.empty() || glm::distance(m_Knots.back(), q) > kDuplicateDistance) {
            m_Knots.push_back(q);
        }
        m_PointKnot.push_back(static_cast<int>(m_Knots.size()) - 1);
    }

    m_Segments.clear();
    m_TangentIn.clear();
    m_TangentOut.clear();
    const int knots = static_cast<int>(m_Knots.size());
    if (knots < 2) {
        return;
    }
    const int chords = knots - 1;
    // Chord direction j, the ends continued straight: the curve leaves its first point and reaches
    // its last one along their chords.
    auto chord = [&](int j) {
        j = std::clamp(j, 0, chords - 1);
        return glm::normalize(m_Knots[j + 1] - m_Knots[j]);
    };
    for (int i = 0; i < knots; ++i) {
        const glm::dvec3 a = chord(i - 2), b = chord(i - 1), c = chord(i), e = chord(i + 1);
        // Each side's chord is weighted by how much the path bends on the far side, so a knot next
        // to a straight run keeps that run's direction and the bend happens inside the corner.
        const double wIn = glm::length(e - c);
        const double wOut = glm::length(b - a);
        glm::dvec3 tangent;
        if (wIn + wOut > 1e-9) {
            tangent = SafeNormalize(wIn * b + wOut * c, c);
        } else {
            tangent = SafeNormalize(b + c, c);
        }
        const double kink = i > 0 && i < knots - 1 ? KinkWeight(glm::dot(b, c)) : 0.0;
        m_TangentIn.push_back(SafeNormalize(glm::mix(tangent, b, kink), b));
        m_TangentOut.push_back(SafeNormalize(glm::mix(tangent, c, kink), c));
    }
    for (int k = 0; k < chords; ++k) {
        // Bezier handles a third of the chord long along the tangents; with the tangents within a
        // right angle of the chord the segment moves steadily forward, free of loops and stops.
        const glm::dvec3& p0 = m_Knots[k];
        const glm::dvec3& p1 = m_Knots[k + 1];
        const double third = glm::distance(p0, p1) / 3.0;
        const glm::dvec3 c0 = p0 + m_TangentOut[k] * third;
        const glm::dvec3 c1 = p1 - m_TangentIn[k + 1] * third;
        m_Segments.push_back(Segment{p0, 3.0 * (c0 - p0), 3.0 * (p0 - 2.0 * c0 + c1),
                                     p1 - p0 + 3.0 * (c0 - c1), glm::normalize(p1 - p0)});
    }
}

glm::dvec3 SplineComputer::SegmentPosition(int segment, double t) const {
    const Segment& g = m_Segments[segment];
    return g.k0 + t * (g.k1 + t * (g.k2 + t * g.k3));
}

glm::dvec3 SplineComputer::SegmentDerivative(int segment, double t) const {
    const Segment& g = m_Segments[segment];
    return g.k1 + t * (2.0 * g.k2 + t * (3.0 * g.k3));
}

double SplineComputer::SegmentArcLength(int segment, double t0, double t1) const {
    const double half = 0.5 * (t1 - t0);
    const double mid = 0.5 * (t1 + t0);
    double sum = 0.0;
    for (size_t i = 0; i < kGaussNodes.size(); ++i) {
        sum += kGaussWeights[i] * glm::length(SegmentDerivative(segment, mid + half * kGaussNodes[i]));
    }
    return sum * half;
}

void SplineComputer::Locate(double s, int& segment, double& t) const {
    const int n = m_SamplesPerSegment;
    // The last entry at or before s, from its bucket on. Where two segments meet this walks onto the
    // later one's first entry, so the interval after it lies inside one segment; only the curve's
    // very end rests on a segment's last entry.
    const size_t buckets = m_Buckets.size();
    const size_t b = std::min(buckets - 1, static_cast<size_t>(s / m_Length * static_cast<double>(buckets)));
    size_t index = m_Buckets[b];
    while (index + 1 < m_Table.size() && m_Table[index + 1].s <= s) {
        ++index;
    }
    if (index + 1 == m_Table.size()) {
        --index;
    }
    segment = static_cast<int>(index / static_cast<size_t>(n + 1));
    const int j = static_cast<int>(index % static_cast<size_t>(n + 1));
    const TableEntry& e0 = m_Table[index];
    const TableEntry& e1 = m_Table[index + 1];
    const double dt = 1.0 / n;
    const double h = e1.s - e0.s;
    const double t0 = j * dt;
    if (h <= kTiny) {
        t = t0;
        return;
    }
    const double u = std::clamp((s - e0.s) / h, 0.0, 1.0);
    // t(s) between the samples as a cubic whose end slopes are dt/ds = 1 / speed, limited so the
    // map stays monotone.
    auto slope = [&](double speed) { return speed > kTiny ? std::min(h / (dt * speed), 3.0) : 3.0; };
    const double m0 = slope(e0.speed);
    const double m1 = slope(e1.speed);
    const double u2 = u * u, u3 = u2 * u;
    const double shape = (u3 - 2.0 * u2 + u) * m0 + (-2.0 * u3 + 3.0 * u2) + (u3 - u2) * m1;
    t = t0 + dt * std::clamp(shape, 0.0, 1.0);
}

double SplineComputer::ArcLengthAt(int segment, double t) const {
    const int n = m_SamplesPerSegment;
    t = std::clamp(t, 0.0, 1.0);
    const int j = std::min(static_cast<int>(t * n), n - 1);
    const TableEntry& e = m_Table[static_cast<size_t>(segment) * static_cast<size_t>(n + 1) + j];
    return e.s + SegmentArcLength(segment, static_cast<double>(j) / n, t);
}

SplineSample SplineComputer::Evaluate(double percent) const {
    SplineSample out;
    out.percent = SanitizePercent(percent);
    if (m_Knots.empty()) {
        return out;
    }
    if (m_Segments.empty()) {
        out.position = glm::vec3(m_Knots.front());
        return out;
    }
    int segment = 0;
    double t = 0.0;
    Locate(out.percent * m_Length, segment, t);
    out.position = glm::vec3(SegmentPosition(segment, t));
    out.forward = glm::vec3(SafeNormalize(SegmentDerivative(segment, t), m_Segments[segment].chord));
    out.up = UpFor(out.forward);
    return out;
}

double SplineComputer::ClosestOnSegment(int segment, double t0, double t1, const glm::dvec3& point,
                                        double& bestT) const {
    // Golden-section search: the window spans two samples, where the distance has one minimum.
    constexpr double kRatio = 0.6180339887498949;
    auto dist2 = [&](double t) {
        const glm::dvec3 d = SegmentPosition(segment, t) - point;
        return glm::dot(d, d);
    };
    double a = t0, b = t1;
    double x1 = b - kRatio * (b - a), x2 = a + kRatio * (b - a);
    double f1 = dist2(x1), f2 = dist2(x2);
    for (int i = 0; i < 48 && b - a > 1e-10; ++i) {
        if (f1 < f2) {
            b = x2;
            x2 = x1;
            f2 = f1;
            x1 = b - kRatio * (b - a);
            f1 = dist2(x1);
        } else {
            a = x1;
            x1 = x2;
            f1 = f2;
            x2 = a + kRatio * (b - a);
            f2 = dist2(x2);
        }
    }
    bestT = 0.5 * (a + b);
    double best = dist2(bestT);
    // The window's ends are candidates too (the curve's own ends, mostly).
    for (double edge : {t0, t1}) {
        const double d = dist2(edge);
        if (d < best) {
            best = d;
            bestT = edge;
        }
    }
    return best;
}

double SplineComputer::Project(const glm::vec3& worldPoint) const {
    if (m_Segments.empty() || m_Length <= 0.0 || !IsFinite(worldPoint)) {
        return 0.0;
    }
    const int n = m_SamplesPerSegment;
    size_t nearest = 0;
    float nearestDist2 = std::numeric_limits<float>::max();
    for (size_t i = 0; i < m_Table.size(); ++i) {
        const glm::vec3 d = m_Table[i].position - worldPoint;
        const float d2 = glm::dot(d, d);
        if (d2 < nearestDist2) {
            nearestDist2 = d2;
            nearest = i;
        }
    }
    const glm::dvec3 point(worldPoint);
    const int segment = static_cast<int>(nearest / static_cast<size_t>(n + 1));
    const int j = static_cast<int>(nearest % static_cast<size_t>(n + 1));
    double bestT = 0.0;
    int bestSegment = segment;
    double best = ClosestOnSegment(segment, std::max(0, j - 1) / static_cast<double>(n),
                                   std::min(n, j + 1) / static_cast<double>(n), point, bestT);
    // A sample on a segment's boundary also borders the neighbouring segment.
    const int neighbour = j == 0 ? segment - 1 : (j == n ? segment + 1 : -1);
    if (neighbour >= 0 && neighbour < static_cast<int>(m_Segments.size())) {
        double t = 0.0;
        const double window = 1.0 / n;
        const double d = j == 0 ? ClosestOnSegment(neighbour, 1.0 - window, 1.0, point, t)
                                : ClosestOnSegment(neighbour, 0.0, window, point, t);
        if (d < best) {
            best = d;
            bestT = t;
            bestSegment = neighbour;
        }
    }
    return std::clamp(ArcLengthAt(bestSegment, bestT) / m_Length, 0.0, 1.0);
}

double SplineComputer::Travel(double percent, double distance) const {
    percent = SanitizePercent(percent);
    if (m_Length <= 0.0 || !std::isfinite(distance)) {
        return percent;
    }
    return std::clamp(percent + distance / m_Length, 0.0, 1.0);
}

double SplineComputer::GetPointPercent(int pointIndex) const {
    if (m_PointKnot.empty() || m_Length <= 0.0) {
        return 0.0;
    }
    const int knot = m_PointKnot[std::clamp(pointIndex, 0, static_cast<int>(m_PointKnot.size()) - 1)];
    return knot + 1 >= static_cast<int>(m_SegmentStart.size()) ? 1.0 : m_SegmentStart[knot] / m_Length;
}

}  // namespace engine
