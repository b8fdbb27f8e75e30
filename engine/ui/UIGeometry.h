// UIGeometry: what a widget draws, as convex polygons of textured, coloured vertices in the widget's
// own space. The batcher transforms them into root space, clips them to their panel and fans them
// into triangles.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include <glm/glm.hpp>

#include "engine/ui/UIRect.h"

namespace engine {

struct UIVertex {
    glm::vec2 position{0.0f};
    glm::vec2 uv{0.0f};
    glm::vec4 color{1.0f};
};

class UIGeometry {
public:
    // A rectangle; uv is u0, v0 (top edge), u1, v1 (bottom edge).
    void AddQuad(const UIRect& rect, const glm::vec4& uv, const glm::vec4& color);
    // A convex polygon of three or more vertices (fewer are ignored).
    void AddPolygon(std::span<const UIVertex> polygon);
    void Clear() {
        vertices.clear();
        polygonSizes.clear();
    }
    bool empty() const { return polygonSizes.empty(); }
    int polygonCount() const { return static_cast<int>(polygonSizes.size()); }

    // Cuts a convex polygon to a rectangle (Sutherland-Hodgman), interpolating uv and colour. `out` may
    // end up with fewer than three vertices: nothing left.
    static void ClipPolygon(std::span<const UIVertex> polygon, const UIRect& clip, std::vector<UIVertex>& out,
                            std::vector<UIVertex>& scratch);

    std::vector<UIVertex> vertices;
    std::vector<uint32_t> polygonSizes;
};

}  // namespace engine
