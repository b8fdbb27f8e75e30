/*
 * Bakes glyphs into an alpha atlas and answers glyph and kerning lookups from sorted tables. Load
 * reads the bytes and FromBytes checks, packs and measures them; LoadOrFallback swaps any failure
 * for the font that Fallback draws from strokes, and Default keeps one result each for regular and
 * bold. Lookup and Kerning use binary search, so both tables must be in order before a font is
 * handed out.
 */
#include "engine/ui/UIFont.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/render/Texture.h"
#include "engine/ui/TrueTypeValidator.h"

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

namespace {

// A run of codepoints: {32, 95} covers 32 to 126. The order of the runs also fixes where each
// glyph sits in the packed array.
struct Range {
    uint32_t first;
    uint32_t count;
};
// ASCII, Latin-1, the ellipsis, bullet and the replacement character.
constexpr Range kRanges[] = {{32, 95}, {160, 96}, {0x2026, 1}, {0x2022, 1}, {0xFFFD, 1}};
static_assert(std::all_of(std::begin(kRanges), std::end(kRanges),
                          [](const Range& r) { return r.first + r.count <= 0x10000; }),
              "kerning pairs pack two codepoints of the basic plane into 32 bits");

// 'A' (0x41) before 'V' (0x56) gives 0x00410056. Both values must fit 16 bits, and the order
// matters, since a pair and its reverse have different keys.
constexpr uint32_t KernKey(uint32_t a, uint32_t b) {
    return a << 16 | b;
}

// Colour is white everywhere and coverage goes into alpha only, so bilinear filtering at glyph
// edges brings in no dark fringe. The alpha vector must not hold more than w * h values, because
// its size drives the writes.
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

std::shared_ptr<UIFont> UIFont::FromBytes(std::span<const unsigned char> ttf, int pixelHeight,
                                          const std::string& source, std::string* error) {
    // Fills the message only if the caller asked for one; returning its result ends the bake with
    // null.
    auto fail = [&](std::string why) -> std::shared_ptr<UIFont> {
        if (error != nullptr) {
            *error = fmt::format("font {}: {}", source, why);
        }
        return nullptr;
    };
    if (pixelHeight < 4 || pixelHeight > 256) {
        return fail(fmt::format("pixel height {} outside 4..256", pixelHeight));
    }
    std::string damage;
    // Has to come before any stb_truetype call, because that library follows the offsets in the
    // file without checking them against its length.
    if (!TrueTypeValidator::Check(ttf, &damage)) {
        return fail(damage);
    }
    const unsigned char* data = ttf.data();
    stbtt_fontinfo info{};
    // Index 0 picks the first font when the data is a collection.
    if (stbtt_InitFont(&info, data, stbtt_GetFontOffsetForIndex(data, 0)) == 0) {
        return fail("not a TrueType font");
    }

    // Grow the atlas until every range fits.
    std::vector<stbtt_packedchar> packed;
    // One slot per codepoint over all ranges: 95 + 96 + 1 + 1 + 1 = 194.
    size_t total = 0;
    for (const Range& r : kRanges) {
        total += r.count;
    }
    packed.resize(total);
    std::vector<unsigned char> alpha;
    int side = 256;
    // Tries sides 256, 512, 1024, 2048 and 4096, packing everything anew each time; if 4096 is
    // still too small, the bake fails.
    for (;; side *= 2) {
        if (side > 4096) {
            return fail("glyphs do not fit a 4096 atlas");
        }
        alpha.assign(static_cast<size_t>(side) * static_cast<size_t>(side), 0);
        stbtt_pack_context pack;
        // Stride 0 means tightly packed rows. The padding of 2 pixels keeps bilinear sampling of
        // one glyph from picking up its neighbour.
        if (stbtt_PackBegin(&pack, alpha.data(), side, side, 0, 2, nullptr) == 0) {
            return fail("packing failed");
        }
        bool ok = true;
        size_t offset = 0;
        for (const Range& r : kRanges) {
            // After one failure the remaining ranges are skipped, as this size is given up anyway.
            ok = ok && stbtt_PackFontRange(&pack, data, 0, static_cast<float>(pixelHeight),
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
    // The scale maps ascent minus descent onto pixelHeight. With ascent 1900, descent -500 and
    // height 48 it is 0.02, giving 38 and -10. The line gap is read but not used, so lineHeight()
    // leaves it out.
    const float scale = stbtt_ScaleForPixelHeight(&info, static_cast<float>(pixelHeight));
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
    font->m_Ascent = static_cast<float>(ascent) * scale;
    font->m_Descent = static_cast<float>(descent) * scale;
    font->m_PixelHeight = pixelHeight;
    font->m_Source = source;
    const float inv = 1.0f / static_cast<float>(side);
    std::vector<int> glyphIndices;  // the font's glyph of each atlas glyph, for kerning
    size_t offset = 0;
    for (const Range& r : kRanges) {
        for (uint32_t i = 0; i < r.count; ++i) {
            const uint32_t cp = r.first + i;
            const int index = stbtt_FindGlyphIndex(&info, static_cast<int>(cp));
            // Index 0 is the font's missing-glyph box. Leaving such codepoints out lets Find
            // choose a substitute; the space is kept regardless so that it has an advance.
            if (cp != 32 && index == 0) {
                continue;
            }
            const stbtt_packedchar& pc = packed[offset + i];
            Glyph g;
            g.codepoint = cp;
            g.advance = pc.xadvance;
            g.x0 = pc.xoff;
            g.x1 = pc.xoff2;
            // stb_truetype measures y downwards from the baseline and Glyph upwards, so the signs
            // flip and the ends swap: yoff -30 and yoff2 5 become top 30 and bottom -5.
            g.y0 = -pc.yoff2;
            g.y1 = -pc.yoff;
            // v = 0 is the bottom row of a texture.
            g.uv = glm::vec4(pc.x0 * inv, 1.0f - pc.y0 * inv, pc.x1 * inv, 1.0f - pc.y1 * inv);
            font->m_Glyphs.push_back(g);
            glyphIndices.push_back(index);
        }
        offset += r.count;
    }
    // Kerning is looked up by pairs of what the atlas can draw, so the pairs of those glyphs are all a
    // label ever needs and the font file can go once they are read.
    for (size_t i = 0; i < font->m_Glyphs.size(); ++i) {
        for (size_t k = 0; k < font->m_Glyphs.size(); ++k) {
            // A space the font lacks has index 0 and gets no kerning. Only non-zero pairs are
            // stored, so a pair that isn't found means 0.
            const int kern = glyphIndices[i] != 0 && glyphIndices[k] != 0
                                 ? stbtt_GetGlyphKernAdvance(&info, glyphIndices[i], glyphIndices[k])
                                 : 0;
            if (kern != 0) {
                font->m_Kerning.push_back(
                    KernPair{KernKey(font->m_Glyphs[i].codepoint, font->m_Glyphs[k].codepoint),
                             static_cast<float>(kern) * scale});
            }
        }
    }
    // Frees the slack left by growth, which heldBytes would count since it goes by capacity.
    font->m_Kerning.shrink_to_fit();
    std::sort(font->m_Kerning.begin(), font->m_Kerning.end(),
              [](const KernPair& x, const KernPair& y) { return x.pair < y.pair; });
    // Must wait until the kerning is read, because glyphIndices matches m_Glyphs by position. The
    // sort is needed as kRanges lists 0x2026 before 0x2022.
    std::sort(font->m_Glyphs.begin(), font->m_Glyphs.end(),
              [](const Glyph& x, const Glyph& y) { return x.codepoint < y.codepoint; });
    font->m_Glyphs.shrink_to_fit();
    font->m_Texture = AlphaToTexture(side, side, alpha);
    return font;
}

std::shared_ptr<UIFont> UIFont::Load(std::string_view asset, int pixelHeight, std::string* error) {
    // Resolved up front for the messages; an empty location is reported as no mount holding the
    // asset.
    const std::string file = Resources::Location(asset);
    std::string why;
    const auto bytes = Resources::LoadBytes(asset, &why);
    if (!bytes) {
        if (error != nullptr) {
            *error = file.empty() ? fmt::format("font '{}': no mount holds this asset", asset)
                                  : fmt::format("font '{}' ({}): {}", asset, file, why);
        }
        return nullptr;
    }
    return FromBytes(*bytes, pixelHeight, fmt::format("'{}' ({})", asset, file), error);
}

std::shared_ptr<UIFont> UIFont::LoadOrFallback(std::string_view asset, int pixelHeight) {
    std::string error;
    if (auto font = Load(asset, pixelHeight, &error)) {
        return font;
    }
    Log::Error("ui: {}; labels use the built-in fallback font", error);
    return Fallback();
}

std::shared_ptr<UIFont> UIFont::Fallback() {
    // The lambda runs once, at the first call, and later calls share the same font.
    static const std::shared_ptr<UIFont> fallback = [] {
        // The stroke font is 12 units a line; drawn 4x into cells of a 16 x 6 grid.
        constexpr int kScale = 4;
        constexpr int kCellW = 12 * kScale;
        constexpr int kCellH = 12 * kScale;
        // Cells are 48 pixels plus a gap of 2, so 16 columns take 800 and 6 rows take 300, which
        // fits.
        constexpr int kSide = 1024;
        std::vector<unsigned char> alpha(static_cast<size_t>(kSide) * kSide, 0);
        auto font = std::make_shared<UIFont>();
        font->m_Fallback = true;
        font->m_PixelHeight = kCellH;
        font->m_Ascent = 9.0f * kScale;
        font->m_Descent = -3.0f * kScale;
        font->m_Source = "built-in";
        // A quad takes four vertices of 16 bytes, so this has room for 1024 quads per character.
        std::vector<char> vertices(64 * 1024);
        const float inv = 1.0f / static_cast<float>(kSide);
        for (uint32_t cp = 32; cp < 127; ++cp) {
            // Codepoint 126 has index 94, which is column 14, row 5, so its cell starts at (700,
            // 250).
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
                    // Each vertex begins with x and y as floats; copying the bytes avoids reading
                    // floats through a char pointer.
                    std::copy_n(vertices.data() + (q * 4 + v) * 16, sizeof(xy), reinterpret_cast<char*>(xy));
                    minX = std::min(minX, xy[0]);
                    maxX = std::max(maxX, xy[0]);
                    minY = std::min(minY, xy[1]);
                    maxY = std::max(maxY, xy[1]);
                }
                for (int y = static_cast<int>(minY * kScale); y < static_cast<int>(maxY * kScale); ++y) {
                    for (int x = static_cast<int>(minX * kScale); x < static_cast<int>(maxX * kScale); ++x) {
                        // Strokes reaching past the cell are cut, or they would show up in a
                        // neighbouring glyph.
                        if (x >= 0 && x < kCellW && y >= 0 && y < kCellH) {
                            alpha[static_cast<size_t>(cy + y) * kSide + static_cast<size_t>(cx + x)] = 255;
                        }
                    }
                }
            }
            char measure[2] = {static_cast<char>(cp), 0};
            Glyph g;
            g.codepoint = cp;
            // The quad spans the full 48-pixel cell while the advance is the character's own
            // width; the overlap with the next glyph is transparent wherever no stroke was drawn.
            g.advance = static_cast<float>(stb_easy_font_width(measure) * kScale);
            g.x0 = 0.0f;
            g.x1 = static_cast<float>(kCellW);
            g.y1 = font->m_Ascent;
            // 36 - 48 = -12, the same as m_Descent, so the cell spans exactly one line.
            g.y0 = font->m_Ascent - static_cast<float>(kCellH);
            g.uv = glm::vec4(static_cast<float>(cx) * inv, 1.0f - static_cast<float>(cy) * inv,
                             static_cast<float>(cx + kCellW) * inv,
                             1.0f - static_cast<float>(cy + kCellH) * inv);
            // Codepoints are added in rising order, so Lookup's search works here without a sort.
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
    // A fallback fills the slot too, so a failed load is not tried again. Regular and bold have
    // separate slots, and one can fail without the other.
    if (!slot) {
        slot = LoadOrFallback(bold ? kBoldAsset : kRegularAsset, kBakeHeight);
    }
    return slot;
}

// The result points into m_Glyphs, so it is valid only as long as the font lives.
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
    // U+FFFD is preferred to '?' where the font has it; the built-in font doesn't, so there an
    // accented letter shows as '?'. A request for '?' itself skips this step and gives null if
    // that glyph is missing.
    if (const Glyph* g = Lookup(0xFFFD); g != nullptr && codepoint != '?') {
        return g;
    }
    return Lookup('?');
}

float UIFont::Kerning(uint32_t a, uint32_t b) const {
    // Larger codepoints would lose their high bits in the key: 0x10041 as the first character
    // would be taken for 0x41 and get the kerning of 'A'.
    if (m_Kerning.empty() || a > 0xFFFF || b > 0xFFFF) {
        return 0.0f;
    }
    const uint32_t key = KernKey(a, b);
    auto it = std::lower_bound(m_Kerning.begin(), m_Kerning.end(), key,
                               [](const KernPair& p, uint32_t k) { return p.pair < k; });
    return it != m_Kerning.end() && it->pair == key ? it->advance : 0.0f;
}

size_t UIFont::heldBytes() const {
    return m_Glyphs.capacity() * sizeof(Glyph) + m_Kerning.capacity() * sizeof(KernPair) +
           m_Source.capacity();
}

}  // namespace engine
