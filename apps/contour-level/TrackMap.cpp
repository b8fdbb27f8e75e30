/*
 * Rasterises a track into an RGB buffer in memory and writes it as a PNG. The bounds of start,
 * path and end give one scale for both axes, and a single mapping turns world positions into
 * pixels for everything drawn. Shapes are painted over each other without blending, so the order
 * of the passes decides what stays visible.
 */
#include "apps/contour-level/TrackMap.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/core/ImageFile.h"

namespace {

// Pixels: the longer side of the picture is 900 with a margin of 24 on each edge, which leaves 852
// for the track.
constexpr int kMaxSide = 900;
constexpr int kMargin = 24;

struct Canvas {
    int width, height;
    std::vector<uint8_t> rgb;

    // Fills a disc and skips pixels outside the canvas. Walls and coins do not widen the bounds,
    // so this clipping is what keeps them from writing past the buffer.
    void Dot(int x, int y, int radius, uint8_t r, uint8_t g, uint8_t b) {
        for (int dy = -radius; dy <= radius; ++dy) {
            for (int dx = -radius; dx <= radius; ++dx) {
                const int px = x + dx;
                const int py = y + dy;
                if (dx * dx + dy * dy > radius * radius || px < 0 || py < 0 || px >= width || py >= height) {
                    continue;
                }
                uint8_t* p =
                    &rgb[(static_cast<size_t>(py) * static_cast<size_t>(width) + static_cast<size_t>(px)) *
                         3];
                p[0] = r;
                p[1] = g;
                p[2] = b;
            }
        }
    }
    // Stamps a disc about once per pixel of length, both ends included. At least one step is
    // taken, so equal points do not divide by zero.
    void Line(glm::vec2 a, glm::vec2 b, int radius, uint8_t r, uint8_t g, uint8_t bl) {
        const int steps = std::max(1, static_cast<int>(glm::length(b - a)));
        for (int i = 0; i <= steps; ++i) {
            const glm::vec2 p = glm::mix(a, b, static_cast<float>(i) / static_cast<float>(steps));
            Dot(static_cast<int>(p.x), static_cast<int>(p.y), radius, r, g, bl);
        }
    }
};

}  // namespace

bool DrawTrackMap(const TrackPicture& picture, const std::string& file, std::string* error) {
    glm::vec2 lo(picture.start.x, picture.start.z);
    glm::vec2 hi = lo;
    auto grow = [&](const glm::vec3& p) {
        lo = glm::min(lo, glm::vec2(p.x, p.z));
        hi = glm::max(hi, glm::vec2(p.x, p.z));
    };
    for (const glm::vec3& p : picture.path) {
        grow(p);
    }
    grow(picture.end);
    // A track with no extent on an axis still counts as one unit wide, which keeps the scale
    // finite.
    const glm::vec2 span = glm::max(hi - lo, glm::vec2(1.0f));
    // A span of 213 by 100 gives scale 4 and a canvas of 900 by 448.
    const float scale = static_cast<float>(kMaxSide - 2 * kMargin) / std::max(span.x, span.y);
    Canvas canvas{
        static_cast<int>(span.x * scale) + 2 * kMargin, static_cast<int>(span.y * scale) + 2 * kMargin, {}};
    canvas.rgb.assign(static_cast<size_t>(canvas.width) * static_cast<size_t>(canvas.height) * 3, 0);
    for (size_t i = 0; i < canvas.rgb.size(); i += 3) {  // the deep blue void
        canvas.rgb[i] = 18;
        canvas.rgb[i + 1] = 32;
        canvas.rgb[i + 2] = 70;
    }
    // World x to the right, z up the picture.
    auto toPixel = [&](const glm::vec3& p) {
        return glm::vec2(kMargin + (p.x - lo.x) * scale,
                         static_cast<float>(canvas.height) - (kMargin + (p.z - lo.y) * scale));
    };
    // The radius is two world units, and never under 2 pixels. At scale 4 the road radius is 8,
    // walls 9, coins 4, start and finish 11.
    const int road = std::max(2, static_cast<int>(2.0f * scale));
    for (size_t i = 1; i < picture.path.size(); ++i) {
        canvas.Line(toPixel(picture.path[i - 1]), toPixel(picture.path[i]), road, 214, 206, 190);
    }
    const int mark = std::max(3, road + 1);
    for (size_t i = 0; i < picture.walls.size(); ++i) {
        // A wall with no entry in wallActive counts as active; inactive ones are drawn grey.
        const bool active = i >= picture.wallActive.size() || picture.wallActive[i];
        const glm::vec2 p = toPixel(picture.walls[i]);
        canvas.Dot(static_cast<int>(p.x), static_cast<int>(p.y), mark, active ? 230 : 120, active ? 60 : 120,
                   active ? 90 : 120);
    }
    for (const glm::vec3& c : picture.coins) {
        const glm::vec2 p = toPixel(c);
        canvas.Dot(static_cast<int>(p.x), static_cast<int>(p.y), std::max(2, mark / 2), 255, 210, 40);
    }
    const glm::vec2 s = toPixel(picture.start);
    canvas.Dot(static_cast<int>(s.x), static_cast<int>(s.y), mark + 2, 60, 200, 90);
    const glm::vec2 e = toPixel(picture.end);
    canvas.Dot(static_cast<int>(e.x), static_cast<int>(e.y), mark + 2, 250, 250, 250);
    return engine::ImageFile::WritePng(file, canvas.width, canvas.height, canvas.rgb, error);
}
