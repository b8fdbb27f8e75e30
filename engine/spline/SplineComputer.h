// SplineComputer: a smooth curve through control points in world space, evaluated by fraction of its
// arc length (0 at the first point, 1 at the last). The runner's track is one.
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
    glm::quat rotation() const;
};

class SplineComputer : public Component {
public:
    // Replaces the control points (world space). The curve passes through every point in order.
    void SetPoints(const std::vector<glm::vec3>& worldPoints);
    const std::vector<glm::vec3>& GetPoints() const { return m_Points; }
    int pointCount() const { return static_cast<int>(m_Points.size()); }
    // Sampling precision on a 0-to-1 scale: higher samples the curve more finely (0.95 is fine
    // enough for the track; the arc-length table is rebuilt when it changes).
    void SetPrecision(double precision);
    double precision() const { return m_Precision; }

    // The curve at a fraction of its length, clamped to [0, 1]. An empty curve gives the origin.
    SplineSample Evaluate(double percent) const;
    glm::vec3 EvaluatePosition(double percent) const { return Evaluate(percent).position; }
    double CalculateLength() const { return m_Length; }
    // The fraction of the point on the curve closest to `worldPoint`.
    double Project(const glm::vec3& worldPoint) const;
    // Moves `percent` by `distance` world units along the curve (negative: backwards), clamped.
    double Travel(double percent, double distance) const;

private:
    void Rebuild();

    std::vector<glm::vec3> m_Points;
    double m_Precision = 0.9;
    double m_Length = 0.0;
    // implementer's private state follows (arc-length table, segment data)
};

}  // namespace engine
