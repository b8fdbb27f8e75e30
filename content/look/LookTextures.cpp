// Procedural textures: integer hashes and periodic value noise, so every image tiles without seams.
#include "content/look/LookTextures.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/Texture.h"

namespace content {
namespace {

uint32_t Hash(uint32_t x, uint32_t y, uint32_t seed) {
    // The multiplications bind before the xors, and unsigned overflow simply wraps, so the result
    // is the same on every platform.
    uint32_t h = x * 0x8da6b343u ^ y * 0xd8163841u ^ seed * 0xcb1ab31fu;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return h;
}

// 0..1 from a lattice point.
float Random01(int x, int y, uint32_t seed) {
    // Sixteen bits divided by 65535 make both 0 and 1 possible results.
    return static_cast<float>(Hash(static_cast<uint32_t>(x), static_cast<uint32_t>(y), seed) & 0xffffu) /
           65535.0f;
}

// Smooth value noise on a lattice of `cells` x `cells` that wraps at the image edge.
float PeriodicNoise(float u, float v, int cells, uint32_t seed) {
    const float x = u * static_cast<float>(cells);
    const float y = v * static_cast<float>(cells);
    const int x0 = static_cast<int>(std::floor(x));
    const int y0 = static_cast<int>(std::floor(y));
    const float fx = x - static_cast<float>(x0);
    const float fy = y - static_cast<float>(y0);
    auto at = [&](int i, int j) {
        // In C++ the remainder keeps the sign, so cells is added and the remainder taken again:
        // with 4 cells, -1 becomes 3 and 4 becomes 0. The right edge thus reads the same values as
        // the left one.
        return Random01(((i % cells) + cells) % cells, ((j % cells) + cells) % cells, seed);
    };
    // The fade curve is flat at both ends, which hides creases along the lattice lines.
    const float sx = fx * fx * (3.0f - 2.0f * fx);
    const float sy = fy * fy * (3.0f - 2.0f * fy);
    const float a = glm::mix(at(x0, y0), at(x0 + 1, y0), sx);
    const float b = glm::mix(at(x0, y0 + 1), at(x0 + 1, y0 + 1), sx);
    return glm::mix(a, b, sy);
}

uint8_t Byte(float v) {
    // The clamp comes first because shades may exceed 1 and would not fit a byte. Adding 0.5
    // rounds to the nearest value, so 0.5 becomes 128.
    return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}

// Calls shade(u, v, x, y) once per pixel, row by row. The callback may use u and v for smooth
// patterns and the whole pixel numbers for hashes; alpha is always opaque.
template <typename Shade>
std::shared_ptr<engine::Texture> Paint(int width, int height, Shade shade) {
    std::vector<uint8_t> rgba(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Pixel centres in 0..1.
            const float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(width);
            const float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(height);
            const glm::vec3 c = shade(u, v, x, y);
            const size_t i =
                (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
            rgba[i] = Byte(c.r);
            rgba[i + 1] = Byte(c.g);
            rgba[i + 2] = Byte(c.b);
            rgba[i + 3] = 255;
        }
    }
    auto texture = engine::Texture::FromPixels(width, height, std::move(rgba));
    // Needed for uvs that run past 1, such as those LookMeshes::TiledBox makes for long boxes.
    texture->wrapMode = engine::WrapMode::Repeat;
    return texture;
}

// Distance (in pixels) to the nearest line of a grid of `period` pixels starting at `offset`.
float ToJoint(float p, float period, float offset) {
    // fmod keeps the sign of its argument, so a thousand periods are added to make it positive.
    // With period 32 and offset 16, p = 2.5 gives 18.5, and the shorter way round is 13.5.
    const float t = std::fmod(p - offset + 1000.0f * period, period);
    return std::min(t, period - t);
}

}  // namespace

std::shared_ptr<engine::Texture> LookTextures::Sunny() {
    constexpr int n = kRoadSize;
    constexpr float cell = static_cast<float>(n) / 4.0f;  // one flag per unit: 4 across, 4 along
    const glm::vec3 stone{0.8f, 0.76f, 0.7f};
    const glm::vec3 joint{0.6f, 0.56f, 0.52f};
    const glm::vec3 line{0.98f, 0.96f, 0.9f};
    return Paint(n, n, [&](float u, float v, int x, int y) {
        const float px = static_cast<float>(x) + 0.5f;
        const float py = static_cast<float>(y) + 0.5f;
        const int row = static_cast<int>(py / cell);
        const float offset = row % 2 == 0 ? 0.0f : 0.5f * cell;  // running bond
        // The added 4 keeps the value positive in shifted rows. There the half flag at the left
        // edge gets column 3, like the half at the right edge, so both have one tone when the
        // image repeats.
        const int col = static_cast<int>(std::floor((px - offset) / cell + 4.0f)) % 4;
        const float flag = 0.94f + 0.1f * Random01(col, row, 11u);
        const float grain = 0.97f + 0.06f * Random01(x, y, 12u);
        const float mottle = 0.96f + 0.08f * PeriodicNoise(u, v, 16, 13u);
        glm::vec3 c = stone * (flag * grain * mottle);
        // Soft joints: full joint colour on the line, fading over 1.5 px.
        const float d = std::min(ToJoint(px, cell, offset), ToJoint(py, cell, 0.0f));
        // A distance up to 0.5 px is pure joint and from 2 px on pure stone.
        c = glm::mix(joint, c, std::clamp((d - 0.5f) / 1.5f, 0.0f, 1.0f));
        // The centre line, drawn over the joints, and a slightly darker band along both edges.
        const float fromCentre = std::abs(u - 0.5f) * static_cast<float>(n);
        // The line is solid up to 3 px from the centre and gone at 4.5.
        c = glm::mix(line * grain, c, std::clamp((fromCentre - 3.0f) / 1.5f, 0.0f, 1.0f));
        if (u < 0.03f || u > 0.97f) {
            c *= 0.88f;
        }
        return c;
    });
}

std::shared_ptr<engine::Texture> LookTextures::Snow() {
    constexpr int n = kRoadSize;
    const glm::vec3 snow{0.94f, 0.97f, 1.0f};
    const glm::vec3 drift{0.76f, 0.83f, 0.9f};
    return Paint(n, n, [&](float u, float v, int x, int y) {
        // The weights add up to 1, so the coarse and fine noise together stay within 0..1.
        const float low = PeriodicNoise(u, v, 4, 21u) * 0.6f + PeriodicNoise(u, v, 8, 22u) * 0.4f;
        // Values below 0.45 stay plain snow; 0.7 mixes in 0.4 of the drift colour, and the cap of
        // 0.7 leaves some snow everywhere.
        glm::vec3 c = glm::mix(snow, drift, std::clamp((low - 0.45f) * 1.6f, 0.0f, 0.7f));
        // Two packed tracks where the runners go.
        for (float track : {0.3f, 0.7f}) {
            const float d = std::abs(u - track) * static_cast<float>(n);
            // A track has its full strength of 0.45 within 4 px of its middle and ends at 7 px, so
            // the drifts still show through.
            c = glm::mix(c, drift * 0.97f, 0.45f * std::clamp(1.0f - (d - 4.0f) / 3.0f, 0.0f, 1.0f));
        }
        return c * (0.975f + 0.05f * Random01(x, y, 23u));
    });
}

std::shared_ptr<engine::Texture> LookTextures::Wood() {
    constexpr int n = 64;
    constexpr float plank = static_cast<float>(n) / 4.0f;
    const glm::vec3 wood{0.76f, 0.5f, 0.29f};
    const glm::vec3 gap{0.3f, 0.18f, 0.1f};
    return Paint(n, n, [&](float u, float v, int x, int y) {
        const float py = static_cast<float>(y) + 0.5f;
        const int index = static_cast<int>(py / plank);
        const float tone = 0.88f + 0.2f * Random01(index, 0, 31u);
        // The noise bends the stripes, and the index shifts their phase so that they do not run on
        // from plank to plank. The factor stays between 0.84 and 1.
        const float grain = 0.92f + 0.08f * std::sin(u * 38.0f + 6.0f * PeriodicNoise(u, v, 8, 32u) +
                                                     static_cast<float>(index) * 1.7f);
        glm::vec3 c = wood * (tone * grain * (0.97f + 0.06f * Random01(x, y, 33u)));
        const float d = ToJoint(py, plank, 0.0f);
        c = glm::mix(gap, c, std::clamp(d - 0.5f, 0.0f, 1.0f));
        // Nail heads near both ends of every plank.
        for (float nailU : {0.08f, 0.92f}) {
            const float dx = (u - nailU) * static_cast<float>(n);
            const float dy = std::fmod(py, plank) - 0.5f * plank;
            // 1.6 is a squared radius in pixels. The nail sits on the plank's middle, between two
            // pixel rows, so each head covers 2 by 2 pixels.
            if (dx * dx + dy * dy < 1.6f) {
                c = gap * 1.4f;
            }
        }
        return c;
    });
}

std::shared_ptr<engine::Texture> LookTextures::Checker() {
    constexpr int n = 64;
    constexpr int square = n / 2;
    return Paint(n, n, [](float, float, int x, int y) {
        // Two squares each way are the smallest pattern that repeats. Pixel (10, 40) gives 0 + 1,
        // which is odd and therefore dark.
        return (x / square + y / square) % 2 == 0 ? glm::vec3(0.97f) : glm::vec3(0.1f, 0.1f, 0.12f);
    });
}

}  // namespace content
