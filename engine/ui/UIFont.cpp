#include "engine/ui/UIFont.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

#include "engine/core/Log.h"
#include "engine/render/Texture.h"

// The only TrueType rasteriser and stroke font of the program.
#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wold-style-cast"
#pragma GCC diagnostic ignored "-Wcast-align"
#pragma GCC diagnostic ignored "-Wshadow"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#include <stb/stb_easy_font.h>
#include <stb/stb_truetype.h>
#pragma GCC diagnostic pop

namespace engine {

struct UIFont::TrueType {
    std::vector<unsigned char> data;
    stbtt_fontinfo info{};
};

namespace {

struct Range {
    uint32_t first;
    uint32_t count;
};
// ASCII, Latin-1, the ellipsis, bullet and the replacement character.
constexpr Range kRanges[] = {{32, 95}, {160, 96}, {0x2026, 1}, {0x2022, 1}, {0xFFFD, 1}};

std::shared_ptr<Texture> AlphaToTexture(int w, int h, const std::vector<unsigned char>& alpha) {
    std::vector<uint8_t> rgba(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    for (size_t i = 0; i < alpha.size(); ++i) {
        rgba[i * 4 + 0] = 255;
        rgba[i * 4 + 1] = 255;
        rgba[i * 4 + 2] = 255;
        rgba[i * 4 + 3] = alpha[i];
    }
    std::shared_ptr<Texture> texture = Texture::FromPixels(w, h, std::move(rgba));
    if (texture) {
        texture->filterMode = FilterMode::Bilinear;
        texture->wrapMode = WrapMode::Clamp;
        texture->keepPixels = false;  // a baked font is never read back: the GPU copy is enough
    }
    return texture;
}

}  // namespace

UIFont::UIFont() = default;
UIFont::~UIFont() = default;

std::shared_ptr<UIFont> UIFont::Load(const std::string& path, int pixelHeight, std::string* error) {
    auto fail = [&](std::string why) -> std::shared_ptr<UIFont> {
        if (error != nullptr) {
            *error = fmt::format("font '{}': {}", path, why);
        }
        return nullptr;
    };
    if (pixelHeight < 4 || pixelHeight > 256) {
        return fail(fmt::format("pixel height {} outside 4..256", pixelHeight));
    }
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        return fail("cannot be opened");
    }
    auto tt = std::make_unique<TrueType>();
    tt->data.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    if (tt->data.size() < 12 || stbtt_GetNumberOfFonts(tt->data.data()) < 1 ||
        stbtt_InitFont(&tt->info, tt->data.data(), stbtt_GetFontOffsetForIndex(tt->data.data(), 0)) == 0) {
        return fail("not a TrueType font");
    }

    // Grow the atlas until every range fits.
    std::vector<stbtt_packedchar> packed;
    size_t total = 0;
    for (const Range& r : kRanges) {
        total += r.count;
    }
    packed.resize(total);
    std::vector<unsigned char> alpha;
    int side = 256;
    for (;; side *= 2) {
        if (side > 4096) {
            return fail("glyphs do not fit a 4096 atlas");
        }
        alpha.assign(static_cast<size_t>(side) * static_cast<size_t>(side), 0);
        stbtt_pack_context pack;
        if (stbtt_PackBegin(&pack, alpha.data(), side, side, 0, 2, nullptr) == 0) {
            return fail("packing failed");
        }
        bool ok = true;
        size_t offset = 0;
        for (const Range& r : kRanges) {
            ok = ok && stbtt_PackFontRange(&pack, tt->data.data(), 0, static_cast<float>(pixelHeight),
                                           static_cast<int>(r.first), static_cast<int>(r.count),
                                           packed.data() + offset) != 0;
            offset += r.count;
        }
        stbtt_PackEnd(&pack);
        if (ok) {
            break;
        }
    }

    auto font = std::make_shared<UIFont>();
    font->m_Scale = stbtt_ScaleForPixelHeight(&tt->info, static_cast<float>(pixelHeight));
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&tt->info, &ascent, &descent, &gap);
    font->m_Ascent = static_cast<float>(ascent) * font->m_Scale;
    font->m_Descent = static_cast<float>(descent) * font->m_Scale;
    font->m_PixelHeight = pixelHeight;
    font->m_Source = path;
    const float inv = 1.0f / static_cast<float>(side);
    size_t offset = 0;
    for (const Range& r : kRanges) {
        for (uint32_t i = 0; i < r.count; ++i) {
            const uint32_t cp = r.first + i;
            if (cp != 32 && stbtt_FindGlyphIndex(&tt->info, static_cast<int>(cp)) == 0) {
                continue;
            }
            const stbtt_packedchar& pc = packed[offset + i];
            Glyph g;
            g.codepoint = cp;
            g.advance = pc.xadvance;
            g.x0 = pc.xoff;
            g.x1 = pc.xoff2;
            g.y0 = -pc.yoff2;
            g.y1 = -pc.yoff;
            // v = 0 is the bottom row of a texture.
            g.uv = glm::vec4(pc.x0 * inv, 1.0f - pc.y0 * inv, pc.x1 * inv, 1.0f - pc.y1 * inv);
            font->m_Glyphs.push_back(g);
        }
        offset += r.count;
    }
    std::sort(font->m_Glyphs.begin(), font->m_Glyphs.end(),
              [](const Glyph& a, const Glyph& b) { return a.codepoint < b.codepoint; });
    font->m_Texture = AlphaToTexture(side, side, alpha);
    font->m_TrueType = std::move(tt);
    font->m_AsciiKerning.resize(96 * 96);
    for (uint32_t a = 32; a < 128; ++a) {
        for (uint32_t b = 32; b < 128; ++b) {
            font->m_AsciiKerning[(a - 32) * 96 + (b - 32)] =
                static_cast<float>(stbtt_GetCodepointKernAdvance(&font->m_TrueType->info, static_cast<int>(a),
                                                                 static_cast<int>(b))) *
                font->m_Scale;
        }
    }
    return font;
}

std::shared_ptr<UIFont> UIFont::Fallback() {
    static const std::shared_ptr<UIFont> fallback = [] {
        // The stroke font is 12 units a line; drawn 4x into cells of a 16 x 6 grid.
        constexpr int kScale = 4;
        constexpr int kCellW = 12 * kScale;
        constexpr int kCellH = 12 * kScale;
        constexpr int kSide = 1024;
        std::vector<unsigned char> alpha(static_cast<size_t>(kSide) * kSide, 0);
        auto font = std::make_shared<UIFont>();
        font->m_Fallback = true;
        font->m_PixelHeight = kCellH;
        font->m_Ascent = 9.0f * kScale;
        font->m_Descent = -3.0f * kScale;
        font->m_Source = "built-in";
        std::vector<char> vertices(64 * 1024);
        const float inv = 1.0f / static_cast<float>(kSide);
        for (uint32_t cp = 32; cp < 127; ++cp) {
            const int index = static_cast<int>(cp - 32);
            const int cx = (index % 16) * (kCellW + 2);
            const int cy = (index / 16) * (kCellH + 2);
            char text[2] = {static_cast<char>(cp), 0};
            const int quads = stb_easy_font_print(0.0f, 0.0f, text, nullptr, vertices.data(),
                                                  static_cast<int>(vertices.size()));
            for (int q = 0; q < quads; ++q) {
                float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
                for (int v = 0; v < 4; ++v) {
                    float xy[2];
                    std::copy_n(vertices.data() + (q * 4 + v) * 16, sizeof(xy), reinterpret_cast<char*>(xy));
                    minX = std::min(minX, xy[0]);
                    maxX = std::max(maxX, xy[0]);
                    minY = std::min(minY, xy[1]);
                    maxY = std::max(maxY, xy[1]);
                }
                for (int y = static_cast<int>(minY * kScale); y < static_cast<int>(maxY * kScale); ++y) {
                    for (int x = static_cast<int>(minX * kScale); x < static_cast<int>(maxX * kScale); ++x) {
                        if (x >= 0 && x < kCellW && y >= 0 && y < kCellH) {
                            alpha[static_cast<size_t>(cy + y) * kSide + static_cast<size_t>(cx + x)] = 255;
                        }
                    }
                }
            }
            char measure[2] = {static_cast<char>(cp), 0};
            Glyph g;
            g.codepoint = cp;
            g.advance = static_cast<float>(stb_easy_font_width(measure) * kScale);
            g.x0 = 0.0f;
            g.x1 = static_cast<float>(kCellW);
            g.y1 = font->m_Ascent;
            g.y0 = font->m_Ascent - static_cast<float>(kCellH);
            g.uv = glm::vec4(static_cast<float>(cx) * inv, 1.0f - static_cast<float>(cy) * inv,
                             static_cast<float>(cx + kCellW) * inv,
                             1.0f - static_cast<float>(cy + kCellH) * inv);
            font->m_Glyphs.push_back(g);
        }
        font->m_Texture = AlphaToTexture(kSide, kSide, alpha);
        return font;
    }();
    return fallback;
}

std::shared_ptr<UIFont> UIFont::Default(bool bold) {
    static std::shared_ptr<UIFont> fonts[2];
    std::shared_ptr<UIFont>& slot = fonts[bold ? 1 : 0];
    if (!slot) {
        std::string error;
        slot = Load(bold ? kBoldPath : kRegularPath, kBakeHeight, &error);
        if (!slot) {
            Log::Error("ui: {}; labels use the built-in fallback font (install fonts-dejavu-core)", error);
            slot = Fallback();
        }
    }
    return slot;
}

const UIFont::Glyph* UIFont::Lookup(uint32_t codepoint) const {
    auto it = std::lower_bound(m_Glyphs.begin(), m_Glyphs.end(), codepoint,
                               [](const Glyph& g, uint32_t cp) { return g.codepoint < cp; });
    return it != m_Glyphs.end() && it->codepoint == codepoint ? &*it : nullptr;
}

bool UIFont::Has(uint32_t codepoint) const {
    return Lookup(codepoint) != nullptr;
}

const UIFont::Glyph* UIFont::Find(uint32_t codepoint) const {
    if (const Glyph* g = Lookup(codepoint)) {
        return g;
    }
    if (const Glyph* g = Lookup(0xFFFD); g != nullptr && codepoint != '?') {
        return g;
    }
    return Lookup('?');
}

float UIFont::Kerning(uint32_t a, uint32_t b) const {
    if (!m_TrueType) {
        return 0.0f;
    }
    if (a >= 32 && a < 128 && b >= 32 && b < 128 && !m_AsciiKerning.empty()) {
        return m_AsciiKerning[(a - 32) * 96 + (b - 32)];
    }
    return static_cast<float>(
               stbtt_GetCodepointKernAdvance(&m_TrueType->info, static_cast<int>(a), static_cast<int>(b))) *
           m_Scale;
}

}  // namespace engine
