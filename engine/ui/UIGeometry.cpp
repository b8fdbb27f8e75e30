/*
 * Collects polygons as one flat vertex list plus a parallel list of vertex counts, and cuts single
 * polygons to a rectangle. Both add methods append the vertices and their count together, so a
 * reader can walk the two lists in step. Clipping leaves those lists alone and works in buffers
 * the caller supplies.
 */
#include "engine/ui/UIGeometry.h"

namespace engine {

void UIGeometry::AddQuad(const UIRect& rect, const glm::vec4& uv, const glm::vec4& color) {
    // Counter-clockwise from the bottom left.
    vertices.push_back(UIVertex{{rect.xMin, rect.yMin}, {uv.x, uv.w}, color});
    vertices.push_back(UIVertex{{rect.xMax, rect.yMin}, {uv.z, uv.w}, color});
    vertices.push_back(UIVertex{{rect.xMax, rect.yMax}, {uv.z, uv.y}, color});
    vertices.push_back(UIVertex{{rect.xMin, rect.yMax}, {uv.x, uv.y}, color});
    polygonSizes.push_back(4);
}

void UIGeometry::AddPolygon(std::span<const UIVertex> polygon) {
    if (polygon.size() < 3) {
        return;
    }
    vertices.insert(vertices.end(), polygon.begin(), polygon.end());
    polygonSizes.push_back(static_cast<uint32_t>(polygon.size()));
}

namespace {

UIVertex Lerp(const UIVertex& a, const UIVertex& b, float t) {
    return UIVertex{a.position + (b.position - a.position) * t, a.uv + (b.uv - a.uv) * t,
                    a.color + (b.color - a.color) * t};
}

// One Sutherland-Hodgman pass against the half plane sign * (p[axis] - edge) >= 0.
void ClipEdge(const std::vector<UIVertex>& in, std::vector<UIVertex>& out, int axis, float edge, float sign) {
    // Clearing comes first, so in and out must be different vectors.
    out.clear();
    const size_t n = in.size();
    for (size_t i = 0; i < n; ++i) {
        const UIVertex& a = in[i];
        const UIVertex& b = in[(i + 1) % n];
        const float da = sign * (a.position[axis] - edge);
        const float db = sign * (b.position[axis] - edge);
        if (da >= 0.0f) {
            out.push_back(a);
        }
        // The edge crosses the boundary, so da and db have different signs and da - db is not
        // zero. With da = 3 and db = -1, t is 0.75.
        if ((da >= 0.0f) != (db >= 0.0f)) {
            out.push_back(Lerp(a, b, da / (da - db)));
        }
    }
}

}  // namespace

void UIGeometry::ClipPolygon(std::span<const UIVertex> polygon, const UIRect& clip,
                             std::vector<UIVertex>& out, std::vector<UIVertex>& scratch) {
    out.assign(polygon.begin(), polygon.end());
    // The passes swap the two buffers; an even number of them leaves the result in out.
    ClipEdge(out, scratch, 0, clip.xMin, 1.0f);
    ClipEdge(scratch, out, 0, clip.xMax, -1.0f);
    ClipEdge(out, scratch, 1, clip.yMin, 1.0f);
    ClipEdge(scratch, out, 1, clip.yMax, -1.0f);
}

}  // namespace engine
