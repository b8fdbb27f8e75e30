// UIRect: an axis-aligned rectangle in UI units (x right, y up), the currency of layout, clipping and
// hit tests.
#pragma once

#include <algorithm>

#include <glm/glm.hpp>

namespace engine {

struct UIRect {
    float xMin = 0.0f;
    float yMin = 0.0f;
    float xMax = 0.0f;
    float yMax = 0.0f;

    static UIRect FromCenter(glm::vec2 centre, glm::vec2 size) {
        return UIRect{centre.x - size.x * 0.5f, centre.y - size.y * 0.5f, centre.x + size.x * 0.5f,
                      centre.y + size.y * 0.5f};
    }
    float width() const { return xMax - xMin; }
    float height() const { return yMax - yMin; }
    glm::vec2 center() const { return glm::vec2((xMin + xMax) * 0.5f, (yMin + yMax) * 0.5f); }
    bool empty() const { return xMax <= xMin || yMax <= yMin; }
    // Edges included, so a point on a shared edge belongs to both neighbours.
    bool Contains(glm::vec2 p) const { return p.x >= xMin && p.x <= xMax && p.y >= yMin && p.y <= yMax; }
    UIRect Intersect(const UIRect& o) const {
        return UIRect{std::max(xMin, o.xMin), std::max(yMin, o.yMin), std::min(xMax, o.xMax),
                      std::min(yMax, o.yMax)};
    }
    bool operator==(const UIRect&) const = default;
};

}  // namespace engine
