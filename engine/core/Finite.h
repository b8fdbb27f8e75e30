// Checks for numbers that come from outside the code (tables, saves, physics results) before they are
// used to move, size or time anything.
#pragma once

#include <cmath>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

inline bool IsFinite(const glm::vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

inline bool IsFinite(const glm::quat& q) {
    return std::isfinite(q.w) && std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z);
}

// A duration or a rate: negative, NaN and infinite values become 0.
inline float NonNegative(float v) {
    return v > 0.0f && std::isfinite(v) ? v : 0.0f;
}

}  // namespace engine
