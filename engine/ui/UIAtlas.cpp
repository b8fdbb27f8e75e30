/*
 * Draws sprites on the CPU and packs them into one texture. The shape methods turn geometry into a
 * coverage function, AddShape samples it into RGBA bytes, and AddPixels checks and stores the
 * result. Build then chooses a texture size, places the sprites, copies their pixels and fills in
 * their texture coordinates, which mean nothing until it has run. Sprites and their pixels sit in
 * two vectors paired by index, until ReleaseSources drops the pixels and so ends adding and
 * building.
 */
#include "engine/ui/UIAtlas.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "engine/core/Log.h"
#include "engine/render/Texture.h"

namespace engine {
namespace {

constexpr int kPadding = 2;     // between sprites; the inner pixel repeats the sprite's edge
constexpr int kWhiteSize = 4;   // the reserved white block at the top left
constexpr int kMaxSide = 2048;  // the side every GL ES 3 device samples

// Turns a signed distance in pixels (negative inside) into a one-pixel soft edge: -0.5 gives 1, 0
// gives 0.5 and 0.5 gives 0.
float Coverage(float distance) {
    return std::clamp(0.5f - distance, 0.0f, 1.0f);
}

// Signed distance to the outline: the rectangle is shrunk by r on each side, measured against, and
// grown back by subtracting r. For 64 x 64 with r = 20, the centre has qx = qy = -12 and gives -12
// - 20 = -32, while the edge point (64, 32) has qx = 20 and gives 0.
float RoundedRectDistance(float x, float y, float w, float h, float r) {
    const float qx = std::abs(x - w * 0.5f) - (w * 0.5f - r);
    const float qy = std::abs(y - h * 0.5f) - (h * 0.5f - r);
    const float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
    return outside + std::min(std::max(qx, qy), 0.0f) - r;
}

float SegmentDistance(glm::vec2 p, glm::vec2 a, glm::vec2 b) {
    const glm::vec2 ab = b - a;
    // The clamp keeps the nearest point on the segment, which gives strokes round ends. The 1e-6
    // floor avoids dividing by zero when a and b coincide.
    const float t = std::clamp(glm::dot(p - a, ab) / std::max(glm::dot(ab, ab), 1e-6f), 0.0f, 1.0f);
    return glm::length(p - (a + ab * t));
}

// Even-odd inside test, supersampled 4 x 4 for the edge.
float PolygonCoverage(const std::vector<glm::vec2>& poly, float x, float y) {
    int inside = 0;
    for (int sy = 0; sy < 4; ++sy) {
        for (int sx = 0; sx < 4; ++sx) {
            // The samples lie at -0.375, -0.125, 0.125 and 0.375 from the pixel centre on each
            // axis.
            const glm::vec2 p(x - 0.5f + (static_cast<float>(sx) + 0.5f) * 0.25f,
                              y - 0.5f + (static_cast<float>(sy) + 0.5f) * 0.25f);
            bool in = false;
            for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
                const glm::vec2& a = poly[i];
                const glm::vec2& b = poly[j];
                // Counts edges crossed by a ray towards +x. The first test is false for a
                // horizontal edge, so the division after it never has a zero divisor, and a vertex
                // shared by two edges that pass through the ray's height counts once.
                if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) {
                    in = !in;
                }
            }
            inside += in ? 1 : 0;
        }
    }
    return static_cast<float>(inside) / 16.0f;
}

uint8_t ToByte(float v) {
    return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

}  // namespace

bool UIAtlas::AddPixels(std::string_view name, int width, int height, std::vector<uint8_t> rgba, int border) {
    // The byte count must match exactly, because Build later reads width * height * 4 bytes by
    // index without checking again.
    if (name.empty() || width < 1 || height < 1 ||
        rgba.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
        Log::Error("ui atlas: sprite '{}' rejected (size {}x{}, {} bytes)", name, width, height, rgba.size());
        return false;
    }
    // Names must be unique: lookups stop at the first match, so a second sprite of that name could
    // never be reached.
    if (GetSprite(name) != nullptr) {
        Log::Error("ui atlas: sprite '{}' added twice", name);
        return false;
    }
    if (m_SourcesReleased) {
        Log::Error("ui atlas: sprite '{}' added after the atlas was finished", name);
        return false;
    }
    UIAtlasSprite s;
    s.name = std::string(name);
    s.width = width;
    s.height = height;
    // One border serves all four sides, so it is held to half the shorter side and opposite
    // borders cannot overlap: a 64 x 20 sprite asking for 16 gets 10.
    const int b = std::clamp(border, 0, std::min(width, height) / 2);
    s.borderLeft = s.borderRight = s.borderTop = s.borderBottom = b;
    // Both vectors must grow together, since Build takes the pixels of sprite i from entry i.
    m_Sprites.push_back(std::move(s));
    m_Pixels.push_back(Pending{std::move(rgba)});
    return true;
}

bool UIAtlas::AddShape(std::string_view name, int width, int height, Shape shape, glm::vec4 colour,
                       int border) {
    if (width < 1 || height < 1 || !shape) {
        Log::Error("ui atlas: shape '{}' rejected (size {}x{})", name, width, height);
        return false;
    }
    std::vector<uint8_t> rgba(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Sampled at the pixel's centre, hence the 0.5. The clamp lets a shape return values
            // outside 0 to 1.
            const float c =
                std::clamp(shape(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f), 0.0f, 1.0f);
            uint8_t* p =
                &rgba[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4];
            // Coverage scales only the alpha. The colour is written in full even where coverage is
            // 0, so filtering across a soft edge does not blend in black.
            p[0] = ToByte(colour.r);
            p[1] = ToByte(colour.g);
            p[2] = ToByte(colour.b);
            p[3] = ToByte(colour.a * c);
        }
    }
    return AddPixels(name, width, height, std::move(rgba), border);
}

bool UIAtlas::AddRoundedRect(std::string_view name, int width, int height, float radius, glm::vec4 colour) {
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    // A radius above half the shorter side is cut to it, which makes the short ends half circles.
    const float r = std::clamp(radius, 0.0f, std::min(w, h) * 0.5f);
    return AddShape(
        name, width, height, [=](float x, float y) { return Coverage(RoundedRectDistance(x, y, w, h, r)); },
        colour, static_cast<int>(std::ceil(r)));
}

bool UIAtlas::AddRoundedFrame(std::string_view name, int width, int height, float radius, float thickness,
                              glm::vec4 colour) {
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    const float r = std::clamp(radius, 0.0f, std::min(w, h) * 0.5f);
    const float t = std::max(thickness, 0.5f);
    return AddShape(
        name, width, height,
        [=](float x, float y) {
            const float d = RoundedRectDistance(x, y, w, h, r);
            // The band runs inwards from the outline, from d = 0 to d = -t, and is centred on
            // -t/2. With t = 6, d = -3 gives -3 and full coverage, while d = 0 and d = -6 both
            // give 0 and half coverage.
            return Coverage(std::abs(d + t * 0.5f) - t * 0.5f);
        },
        colour, static_cast<int>(std::ceil(std::max(r, t))));
}

bool UIAtlas::AddCircle(std::string_view name, int diameter, glm::vec4 colour) {
    const float R = static_cast<float>(diameter) * 0.5f;
    return AddShape(
        name, diameter, diameter, [=](float x, float y) { return Coverage(std::hypot(x - R, y - R) - R); },
        colour, diameter / 2);
}

bool UIAtlas::AddRing(std::string_view name, int diameter, float thickness, glm::vec4 colour) {
    const float R = static_cast<float>(diameter) * 0.5f;
    const float t = std::clamp(thickness, 0.5f, R);
    return AddShape(
        name, diameter, diameter,
        [=](float x, float y) {
            // The same band test around a circle at radius R - t/2. For diameter 64 and thickness
            // 8 that circle has radius 28, so the ring covers radii 24 to 32.
            return Coverage(std::abs(std::hypot(x - R, y - R) - (R - t * 0.5f)) - t * 0.5f);
        },
        colour, diameter / 2);
}

bool UIAtlas::AddTriangleIcon(std::string_view name, int size, glm::vec4 colour) {
    const float s = static_cast<float>(size);
    // Corners are in fractions of the size with y running down, matching the coordinates AddShape
    // passes in.
    const std::vector<glm::vec2> poly = {
        {s * 0.22f, s * 0.12f}, {s * 0.88f, s * 0.5f}, {s * 0.22f, s * 0.88f}};
    return AddShape(
        name, size, size, [poly](float x, float y) { return PolygonCoverage(poly, x, y); }, colour);
}

// An icon of two strokes of width 0.14 x size, each between two points given in fractions of the size.
bool UIAtlas::AddStrokes(std::string_view name, int size, glm::vec4 colour, glm::vec4 first,
                         glm::vec4 second) {
    const float s = static_cast<float>(size);
    const float half = s * 0.07f;
    return AddShape(
        name, size, size,
        [=](float x, float y) {
            const glm::vec2 p(x, y);
            // The smaller distance joins the two strokes into one shape, so where they overlap the
            // alpha does not add up.
            const float d = std::min(
                SegmentDistance(p, glm::vec2(first.x, first.y) * s, glm::vec2(first.z, first.w) * s),
                SegmentDistance(p, glm::vec2(second.x, second.y) * s, glm::vec2(second.z, second.w) * s));
            return Coverage(d - half);
        },
        colour);
}

bool UIAtlas::AddCheckIcon(std::string_view name, int size, glm::vec4 colour) {
    // The strokes share the point (0.42, 0.76), the check's lowest corner, where their round ends
    // make a smooth joint.
    return AddStrokes(name, size, colour, {0.18f, 0.52f, 0.42f, 0.76f}, {0.42f, 0.76f, 0.84f, 0.26f});
}

bool UIAtlas::AddCrossIcon(std::string_view name, int size, glm::vec4 colour) {
    return AddStrokes(name, size, colour, {0.22f, 0.22f, 0.78f, 0.78f}, {0.78f, 0.22f, 0.22f, 0.78f});
}

bool UIAtlas::AddStarIcon(std::string_view name, int size, glm::vec4 colour) {
    const float s = static_cast<float>(size);
    std::vector<glm::vec2> poly;
    // Ten points 36 degrees apart alternate between the outer and inner radius, starting at the
    // top tip because y runs down. The top tip reaches 0.46 above the centre but the lower tips
    // only about 0.37 below it, so a centre at 0.53 evens out the margins.
    for (int i = 0; i < 10; ++i) {
        const float angle = static_cast<float>(i) * 3.14159265f / 5.0f;
        const float r = (i % 2 == 0 ? 0.46f : 0.19f) * s;
        poly.emplace_back(s * 0.5f + std::sin(angle) * r, s * 0.53f - std::cos(angle) * r);
    }
    return AddShape(
        name, size, size, [poly](float x, float y) { return PolygonCoverage(poly, x, y); }, colour);
}

bool UIAtlas::AddPauseIcon(std::string_view name, int size, glm::vec4 colour) {
    const float s = static_cast<float>(size);
    return AddShape(
        name, size, size,
        [=](float x, float y) {
            const float bw = s * 0.2f, bh = s * 0.64f, r = s * 0.05f;
            // Subtracting a bar's top left corner moves the point into that bar's own coordinates.
            // The bars span 0.2 to 0.4 and 0.6 to 0.8 of the width.
            const float left = RoundedRectDistance(x - s * 0.2f, y - s * 0.18f, bw, bh, r);
            const float right = RoundedRectDistance(x - s * 0.6f, y - s * 0.18f, bw, bh, r);
            return Coverage(std::min(left, right));
        },
        colour);
}

bool UIAtlas::AddBackIcon(std::string_view name, int size, glm::vec4 colour) {
    const float s = static_cast<float>(size);
    const float half = s * 0.07f;
    return AddShape(
        name, size, size,
        [=](float x, float y) {
            const glm::vec2 p(x, y);
            const glm::vec2 tip(s * 0.2f, s * 0.5f);
            // The shaft and both arms start at the tip, so their round ends merge there.
            float d = SegmentDistance(p, tip, {s * 0.82f, s * 0.5f});
            d = std::min(d, SegmentDistance(p, tip, {s * 0.46f, s * 0.24f}));
            d = std::min(d, SegmentDistance(p, tip, {s * 0.46f, s * 0.76f}));
            return Coverage(d - half);
        },
        colour);
}

bool UIAtlas::SetBorder(std::string_view name, int left, int bottom, int right, int top) {
    for (UIAtlasSprite& s : m_Sprites) {
        if (s.name == name) {
            s.borderLeft = std::clamp(left, 0, s.width);
            // Left is settled first and right gets what remains: on a 64 px wide sprite, 40 and 40
            // become 40 and 24. Bottom and top work the same way. Build does not read the borders,
            // so a change needs no repacking.
            s.borderRight = std::clamp(right, 0, s.width - s.borderLeft);
            s.borderBottom = std::clamp(bottom, 0, s.height);
            s.borderTop = std::clamp(top, 0, s.height - s.borderBottom);
            return true;
        }
    }
    return false;
}

void UIAtlas::Build() {
    if (m_SourcesReleased) {
        Log::Error("ui atlas: built again after it was finished; it stays as it was");
        return;
    }
    // Shelf packing, tallest first. Of the power-of-two widths, the one whose packed height (to the
    // next multiple of 64: GL ES 3 samples any size) gives the smallest texture, the narrowest on a tie.
    std::vector<size_t> order(m_Sprites.size());
    std::iota(order.begin(), order.end(), size_t{0});
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        if (m_Sprites[a].height != m_Sprites[b].height) {
            return m_Sprites[a].height > m_Sprites[b].height;
        }
        // Equal heights keep the order in which they were added, so the same sprites give the same
        // layout each time.
        return a < b;
    });
    // The height `side` wide packing takes, or 0 when a sprite is wider; `place` puts the sprites there.
    const auto pack = [&](int side, bool place) {
        // The first shelf starts right of the white block, at x = 4 + 4 = 8, and its height starts
        // at the block's, so the next shelf clears the block even if the sprites here are lower.
        int x = kWhiteSize + kPadding * 2;
        int y = kPadding;
        int shelf = kWhiteSize;
        for (size_t i : order) {
            UIAtlasSprite& s = m_Sprites[i];
            const int w = s.width + kPadding * 2;
            if (w > side) {
                return 0;
            }
            // Opens a new shelf below the tallest sprite of the last one. With 64 px sprites, y
            // goes from 2 to 2 + 64 + 4 = 70.
            if (x + w > side) {
                x = 0;
                y += shelf + kPadding * 2;
                shelf = 0;
            }
            if (place) {
                s.x = x + kPadding;
                s.y = y + kPadding;
            }
            x += w;
            shelf = std::max(shelf, s.height);
        }
        return std::max(64, (y + shelf + kPadding * 2 + 63) / 64 * 64);
    };
    int side = 0;
    int height = 0;
    // For the ten 64 px shapes and the 8 px one in Default, width 64 is too narrow (a sprite needs
    // 64 + 4), 128 packs to height 704, 256 to 320 and 512 to 192. The areas make 256 x 320 the
    // smallest.
    for (int candidate = 64; candidate <= kMaxSide; candidate *= 2) {
        const int h = pack(candidate, false);
        if (h > 0 && h <= kMaxSide &&
            (side == 0 || static_cast<int64_t>(candidate) * h < static_cast<int64_t>(side) * height)) {
            side = candidate;
            height = h;
        }
    }
    if (side == 0) {
        Log::Error("ui atlas: {} sprites do not fit in {} x {}; the atlas is left as it was",
                   m_Sprites.size(), kMaxSide, kMaxSide);
        return;
    }
    // Runs the chosen width again to store the positions. The trial runs change no sprite, so the
    // early return above leaves the old layout whole.
    pack(side, true);

    std::vector<uint8_t> rgba(static_cast<size_t>(side) * static_cast<size_t>(height) * 4, 0);
    // Copies one RGBA pixel and ignores positions outside the image.
    auto put = [&](int x, int y, const uint8_t* p) {
        if (x >= 0 && y >= 0 && x < side && y < height) {
            std::copy_n(
                p, 4,
                &rgba[(static_cast<size_t>(y) * static_cast<size_t>(side) + static_cast<size_t>(x)) * 4]);
        }
    };
    const uint8_t white[4] = {255, 255, 255, 255};
    // Drawn 6 x 6, two pixels beyond the nominal size; the first sprite's edge ring starts at x =
    // 9, so they do not meet.
    for (int y = 0; y < kWhiteSize + 2; ++y) {
        for (int x = 0; x < kWhiteSize + 2; ++x) {
            put(x, y, white);
        }
    }
    // Two pixels in from the top left, well inside the block, so bilinear filtering there blends
    // only white texels.
    m_WhiteUv = glm::vec2((kWhiteSize * 0.5f) / static_cast<float>(side),
                          1.0f - (kWhiteSize * 0.5f) / static_cast<float>(height));
    for (size_t i = 0; i < m_Sprites.size(); ++i) {
        UIAtlasSprite& s = m_Sprites[i];
        const std::vector<uint8_t>& src = m_Pixels[i].rgba;
        // The sprite plus one ring of its own edge pixels, so bilinear filtering at the edge stays inside.
        for (int y = -1; y <= s.height; ++y) {
            for (int x = -1; x <= s.width; ++x) {
                // Clamping maps the ring at -1 and at width or height to the nearest edge pixel,
                // corners included.
                const int sx = std::clamp(x, 0, s.width - 1);
                const int sy = std::clamp(y, 0, s.height - 1);
                put(s.x + x, s.y + y,
                    &src[(static_cast<size_t>(sy) * static_cast<size_t>(s.width) + static_cast<size_t>(sx)) *
                         4]);
            }
        }
        // Textures are sampled with v = 0 at the bottom row of the image.
        const float fw = static_cast<float>(side), fh = static_cast<float>(height);
        // Rows are stored from the top but v runs up, hence the 1 - y. A 64 px sprite at y = 4 in
        // a 320 px high texture gets v0 = 0.9875 and v1 = 0.7875.
        s.uv =
            glm::vec4(static_cast<float>(s.x) / fw, 1.0f - static_cast<float>(s.y) / fh,
                      static_cast<float>(s.x + s.width) / fw, 1.0f - static_cast<float>(s.y + s.height) / fh);
    }
    // At an unchanged size the existing texture is refilled, so code already holding it gets the
    // new image. At another size a new texture replaces it here, and holders of the old one must
    // fetch it again.
    if (m_Texture && m_Texture->width() == side && m_Texture->height() == height) {
        m_Texture->SetPixels(rgba);
        m_Texture->Apply();
    } else {
        m_Texture = Texture::FromPixels(side, height, std::move(rgba));
    }
    m_Texture->filterMode = FilterMode::Bilinear;
    m_Texture->wrapMode = WrapMode::Clamp;
    // A repack starts from the sprites' own pixels, so the packed image need not stay on the CPU.
    m_Texture->keepPixels = false;
}

void UIAtlas::ReleaseSources() {
    m_SourcesReleased = true;
    // Swapping with an empty temporary frees the memory, whereas clear() would keep the capacity.
    // From here the two vectors no longer pair up, which is why AddPixels and Build test the flag.
    std::vector<Pending>().swap(m_Pixels);
}

// A linear search that gives null for an unknown name. The pointer goes into m_Sprites, so adding
// a sprite can invalidate it; look it up again afterwards.
const UIAtlasSprite* UIAtlas::GetSprite(std::string_view name) const {
    for (const UIAtlasSprite& s : m_Sprites) {
        if (s.name == name) {
            return &s;
        }
    }
    return nullptr;
}

std::shared_ptr<UIAtlas> UIAtlas::Default() {
    // Built once, on the first call, and shared by every caller. The sources are not released
    // here, so callers can add sprites and build again.
    static const std::shared_ptr<UIAtlas> atlas = [] {
        auto a = std::make_shared<UIAtlas>();
        a->AddShape("white", 8, 8, [](float, float) { return 1.0f; });
        a->AddRoundedRect("rounded", 64, 64, 20.0f);
        a->AddRoundedFrame("frame", 64, 64, 20.0f, 6.0f);
        a->AddCircle("circle", 64);
        a->AddRing("ring", 64, 8.0f);
        a->AddTriangleIcon("triangle", 64);
        a->AddCheckIcon("check", 64);
        a->AddCrossIcon("cross", 64);
        a->AddStarIcon("star", 64);
        a->AddPauseIcon("pause", 64);
        a->AddBackIcon("back", 64);
        a->Build();
        return a;
    }();
    return atlas;
}

}  // namespace engine
