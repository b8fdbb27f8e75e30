// Frustum: the six planes of a view-projection matrix (GL clip space), for culling bounds.
#pragma once

#include <array>

#include <glm/glm.hpp>

#include "engine/render/Bounds.h"

namespace engine {

struct Frustum {
    std::array<glm::vec4, 6> planes{};  // xyz normal pointing inside, w offset

    static Frustum FromMatrix(const glm::mat4& m) {
        const glm::mat4 t = glm::transpose(m);  // rows of m as columns
        Frustum f;
        f.planes = {t[3] + t[0], t[3] - t[0], t[3] + t[1], t[3] - t[1], t[3] + t[2], t[3] - t[2]};
        for (glm::vec4& p : f.planes) {
            const float len = glm::length(glm::vec3(p));
            if (len > 0.0f) {
                p /= len;
            }
        }
        return f;
    }

    bool Intersects(const Bounds& b) const {
        const glm::vec3 c = b.center();
        const glm::vec3 e = b.extents();
        for (const glm::vec4& p : planes) {
            const float r = glm::dot(e, glm::abs(glm::vec3(p)));
            if (glm::dot(glm::vec3(p), c) + p.w < -r) {
                return false;
            }
        }
        return true;
    }
};

}  // namespace engine
