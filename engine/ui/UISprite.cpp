/*
 * Turns a named atlas sprite into the quads or polygons of a widget. Fill looks the sprite up,
 * takes the widget's local rectangle and branches on the type: one quad, a grid of up to nine, or
 * a part cut off by the fill amount. Texture and uvs both come through activeAtlas, so they belong
 * to the same atlas. A sprite's uv holds left, top, right and bottom in x, y, z and w, and the
 * code below maps positions, which run upwards, onto that order.
 */
#include "engine/ui/UISprite.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/UIGeometry.h"

namespace engine {
namespace {

// Position and uv at fractions (fx, fy) of the rectangle (fy from the bottom).
UIVertex At(const UIRect& r, const glm::vec4& uv, float fx, float fy, const glm::vec4& colour) {
    // fy = 0 yields uv.w, the bottom v, and fy = 1 yields uv.y, the top, so cutting the rectangle
    // cuts the picture by the same share instead of squashing it.
    return UIVertex{{r.xMin + r.width() * fx, r.yMin + r.height() * fy},
                    {uv.x + (uv.z - uv.x) * fx, uv.w + (uv.y - uv.w) * fy},
                    colour};
}

// The radial fill: the part of the rectangle swept clockwise from 12 o'clock through `amount` of a turn
// (anticlockwise when mirrored), one convex polygon per quadrant.
void FillRadial(UIGeometry& out, const UIRect& r, const glm::vec4& uv, float amount, bool mirror,
                const glm::vec4& colour) {
    // At 0.4 the sweep is 144 degrees: quadrant 0 is drawn whole, quadrant 1 from 90 to 144, and
    // quadrant 2 ends the loop because its start, 180, lies past the sweep.
    const float sweep = amount * 360.0f;
    // Point where the ray at `deg` (clockwise from up) leaves the rectangle, as fractions.
    auto edge = [&](float deg) {
        const float a = glm::radians(deg);
        float sx = std::sin(a);
        const float cy = std::cos(a);
        if (mirror) {
            sx = -sx;
        }
        // Scaling by the larger component pushes the ray out to the border. It is at least 0.707,
        // so the division is defined; at 45 degrees both components become 1 and the point is the
        // corner (1, 1).
        const float t = 1.0f / std::max(std::abs(sx), std::abs(cy));
        return glm::vec2(0.5f + sx * t * 0.5f, 0.5f + cy * t * 0.5f);
    };
    for (int q = 0; q < 4; ++q) {
        const float a0 = static_cast<float>(q) * 90.0f;
        const float a1 = std::min(a0 + 90.0f, sweep);
        if (a1 <= a0) {
            break;
        }
        UIVertex poly[4];
        int n = 0;
        poly[n++] = At(r, uv, 0.5f, 0.5f, colour);
        const glm::vec2 p0 = edge(a0);
        poly[n++] = At(r, uv, p0.x, p0.y, colour);
        // Past the diagonal the outline turns a corner, which needs its own vertex, or the polygon
        // would cut straight across it. Up to 45 degrees a triangle is enough, so a polygon has
        // three or four points.
        if (a1 > a0 + 45.0f) {
            const glm::vec2 corner = edge(a0 + 45.0f);
            poly[n++] = At(r, uv, corner.x, corner.y, colour);
        }
        const glm::vec2 p1 = edge(a1);
        poly[n++] = At(r, uv, p1.x, p1.y, colour);
        out.AddPolygon(std::span<const UIVertex>(poly, static_cast<size_t>(n)));
    }
}

}  // namespace

// The result refers to the atlas itself, so it must not be kept beyond the atlas's life.
const UIAtlas& UISprite::activeAtlas() const {
    return atlas ? *atlas : *UIAtlas::Default();
}

const UIAtlasSprite* UISprite::sprite() const {
    return activeAtlas().GetSprite(spriteName);
}

void UISprite::MakePixelPerfect() {
    // An unknown sprite name leaves the widget's size as it was.
    if (const UIAtlasSprite* s = sprite()) {
        width = s->width;
        height = s->height;
    }
}

std::shared_ptr<Texture> UISprite::mainTexture() const {
    return activeAtlas().texture();
}

void UISprite::Fill(UIGeometry& out) const {
    const UIAtlasSprite* s = sprite();
    if (s == nullptr || width <= 0 || height <= 0) {
        return;
    }
    const UIRect r = localRect();
    const glm::vec4& uv = s->uv;
    switch (type) {
        case UISpriteType::Simple:
            out.AddQuad(r, uv, color);
            return;
        case UISpriteType::Sliced: {
            // Borders keep their pixel size (1 pixel = 1 UI unit) and shrink together when the widget
            // is smaller than the two borders of an axis.
            float bl = static_cast<float>(s->borderLeft), br = static_cast<float>(s->borderRight);
            float bb = static_cast<float>(s->borderBottom), bt = static_cast<float>(s->borderTop);
            if (bl + br > r.width() && bl + br > 0.0f) {
                // Two borders of 20 in a width of 30 give k = 0.75, so both become 15 and the
                // middle column has no width left.
                const float k = r.width() / (bl + br);
                bl *= k;
                br *= k;
            }
            if (bb + bt > r.height() && bb + bt > 0.0f) {
                const float k = r.height() / (bb + bt);
                bb *= k;
                bt *= k;
            }
            const float xs[4] = {r.xMin, r.xMin + bl, r.xMax - br, r.xMax};
            const float ys[4] = {r.yMin, r.yMin + bb, r.yMax - bt, r.yMax};
            const float sw = static_cast<float>(s->width), sh = static_cast<float>(s->height);
            const float du = uv.z - uv.x, dv = uv.w - uv.y;  // dv: top to bottom
            // The uv cuts use the sprite's own borders, not the shrunken ones, so a squeezed
            // border still shows its whole picture. A left border of 20 in a 100 pixel sprite
            // spanning u 0 to 0.5 cuts at 0.1.
            const float us[4] = {uv.x, uv.x + du * static_cast<float>(s->borderLeft) / sw,
                                 uv.z - du * static_cast<float>(s->borderRight) / sw, uv.z};
            // v from the bottom edge up, matching ys.
            const float vs[4] = {uv.w, uv.w - dv * static_cast<float>(s->borderBottom) / sh,
                                 uv.y + dv * static_cast<float>(s->borderTop) / sh, uv.y};
            for (int iy = 0; iy < 3; ++iy) {
                for (int ix = 0; ix < 3; ++ix) {
                    if (ix == 1 && iy == 1 && !fillCenter) {
                        continue;
                    }
                    const UIRect cell{xs[ix], ys[iy], xs[ix + 1], ys[iy + 1]};
                    // Cells without area, such as those of a zero border or a used-up middle, add
                    // no quad.
                    if (cell.empty()) {
                        continue;
                    }
                    // vs runs upwards like ys, so the cell's top v is vs[iy + 1] and its bottom v
                    // is vs[iy].
                    out.AddQuad(cell, glm::vec4(us[ix], vs[iy + 1], us[ix + 1], vs[iy]), color);
                }
            }
            return;
        }
        case UISpriteType::Filled: {
            const float amount = std::clamp(fillAmount, 0.0f, 1.0f);
            if (amount <= 0.0f) {
                return;
            }
            if (fillDirection == UIFillDirection::Radial360) {
                FillRadial(out, r, uv, amount, invert, color);
                return;
            }
            // The shown part as fractions of the rectangle. At 0.25 a horizontal fill keeps x from
            // 0 to 0.25, or from 0.75 to 1 when inverted; the other axis stays whole.
            float f0x = 0.0f, f1x = 1.0f, f0y = 0.0f, f1y = 1.0f;
            if (fillDirection == UIFillDirection::Horizontal) {
                (invert ? f0x : f1x) = invert ? 1.0f - amount : amount;
            } else {
                (invert ? f0y : f1y) = invert ? 1.0f - amount : amount;
            }
            // a is the lower left corner and b the upper right, so the quad's top v comes from b
            // and its bottom v from a.
            const UIVertex a = At(r, uv, f0x, f0y, color);
            const UIVertex b = At(r, uv, f1x, f1y, color);
            out.AddQuad(UIRect{a.position.x, a.position.y, b.position.x, b.position.y},
                        glm::vec4(a.uv.x, b.uv.y, b.uv.x, a.uv.y), color);
            return;
        }
    }
}

}  // namespace engine
