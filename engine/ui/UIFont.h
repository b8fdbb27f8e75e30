// UIFont: a glyph atlas baked from a TrueType font with stb_truetype, with the metrics and kerning
// labels lay out by. The default fonts are DejaVu Sans and DejaVu Sans Bold, read as assets through
// Resources (the "fonts/" mount: a folder on the desktop, the APK's assets on a phone); when a font is
// missing or damaged the error is logged once and a built-in fallback (simple stroke glyphs for ASCII)
// takes its place, so text still shows.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

namespace engine {

class Texture;

class UIFont {
public:
    // The default fonts' assets, and the folder the desktop's fonts-dejavu-core package installs them to
    // (what a desktop build mounts as "fonts/").
    static constexpr const char* kRegularAsset = "fonts/DejaVuSans.ttf";
    static constexpr const char* kBoldAsset = "fonts/DejaVuSans-Bold.ttf";
    static constexpr const char* kDesktopDirectory = "/usr/share/fonts/truetype/dejavu";
    // Pixel height the default fonts are baked at; labels scale from it.
    static constexpr int kBakeHeight = 48;

    // Metrics in baked pixels, y up from the baseline.
    struct Glyph {
        uint32_t codepoint = 0;
        float advance = 0.0f;
        float x0 = 0.0f, y0 = 0.0f, x1 = 0.0f, y1 = 0.0f;  // quad: left, bottom, right, top
        glm::vec4 uv{0.0f};                                // u0, v0 (top), u1, v1 (bottom)
    };

    UIFont();
    ~UIFont();
    UIFont(const UIFont&) = delete;
    UIFont& operator=(const UIFont&) = delete;

    // Bakes ASCII, Latin-1 and a few punctuation marks from the bytes of a .ttf file; `source` names
    // them in the error and in source(). Null with the reason when they are not a sound font. The bytes
    // are not kept: the font holds its atlas and the kerning of the glyphs in it.
    static std::shared_ptr<UIFont> FromBytes(std::span<const unsigned char> ttf, int pixelHeight,
                                             const std::string& source, std::string* error = nullptr);
    // Reads a font asset ("fonts/DejaVuSans.ttf") through Resources and bakes it. Null with the reason,
    // naming the asset and the file it resolved to, when it cannot be read or is not a sound font.
    static std::shared_ptr<UIFont> Load(std::string_view asset, int pixelHeight,
                                        std::string* error = nullptr);
    // Load, or the fallback with the reason logged as one error.
    static std::shared_ptr<UIFont> LoadOrFallback(std::string_view asset, int pixelHeight);
    // The built-in stroke font (ASCII only).
    static std::shared_ptr<UIFont> Fallback();
    // DejaVu Sans (bold: DejaVu Sans Bold), loaded on first use, or the fallback with one logged error.
    // The outcome is kept for the process, so "fonts/" must be mounted before the first label lays out.
    static std::shared_ptr<UIFont> Default(bool bold = false);

    // The glyph of a codepoint; characters the font lacks show as '?' (null only for an empty font).
    const Glyph* Find(uint32_t codepoint) const;
    bool Has(uint32_t codepoint) const;
    // Extra advance between two characters of the atlas (baked pixels); 0 for any other pair.
    float Kerning(uint32_t a, uint32_t b) const;
    // Heap bytes the font keeps on the CPU side (glyph metrics, kerning; the atlas lives on the GPU).
    size_t heldBytes() const;

    float ascent() const { return m_Ascent; }
    float descent() const { return m_Descent; }  // negative
    float lineHeight() const { return m_Ascent - m_Descent; }
    int pixelHeight() const { return m_PixelHeight; }
    bool isFallback() const { return m_Fallback; }
    const std::string& source() const { return m_Source; }
    const std::shared_ptr<Texture>& texture() const { return m_Texture; }

private:
    // A pair with a non-zero kerning: the two codepoints (16 bits each: the atlas is all in the basic
    // plane) and the extra advance.
    struct KernPair {
        uint32_t pair = 0;
        float advance = 0.0f;
    };

    const Glyph* Lookup(uint32_t codepoint) const;

    std::vector<Glyph> m_Glyphs;  // sorted by codepoint
    std::shared_ptr<Texture> m_Texture;
    std::vector<KernPair> m_Kerning;  // sorted by pair
    float m_Ascent = 0.0f;
    float m_Descent = 0.0f;
    int m_PixelHeight = 0;
    bool m_Fallback = false;
    std::string m_Source;
};

}  // namespace engine
