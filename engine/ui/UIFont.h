// UIFont: a glyph atlas baked from a TrueType file with stb_truetype, with the metrics labels lay out
// by. The default fonts are DejaVu Sans and DejaVu Sans Bold; when a font file is missing the error is
// logged once and a built-in fallback (simple stroke glyphs for ASCII) takes its place, so text still
// shows.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace engine {

class Texture;

class UIFont {
public:
    static constexpr const char* kRegularPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    static constexpr const char* kBoldPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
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

    // Bakes ASCII, Latin-1 and a few punctuation marks from a .ttf file. Null with the reason when the
    // file is missing or not a font.
    static std::shared_ptr<UIFont> Load(const std::string& path, int pixelHeight,
                                        std::string* error = nullptr);
    // The built-in stroke font (ASCII only).
    static std::shared_ptr<UIFont> Fallback();
    // DejaVu Sans (bold: DejaVu Sans Bold), or the fallback with one logged error.
    static std::shared_ptr<UIFont> Default(bool bold = false);

    // The glyph of a codepoint; characters the font lacks show as '?' (null only for an empty font).
    const Glyph* Find(uint32_t codepoint) const;
    bool Has(uint32_t codepoint) const;
    // Extra advance between two characters (baked pixels).
    float Kerning(uint32_t a, uint32_t b) const;

    float ascent() const { return m_Ascent; }
    float descent() const { return m_Descent; }  // negative
    float lineHeight() const { return m_Ascent - m_Descent; }
    int pixelHeight() const { return m_PixelHeight; }
    bool isFallback() const { return m_Fallback; }
    const std::string& source() const { return m_Source; }
    const std::shared_ptr<Texture>& texture() const { return m_Texture; }

private:
    struct TrueType;

    const Glyph* Lookup(uint32_t codepoint) const;

    std::vector<Glyph> m_Glyphs;  // sorted by codepoint
    std::shared_ptr<Texture> m_Texture;
    std::unique_ptr<TrueType> m_TrueType;  // kept for kerning
    std::vector<float> m_AsciiKerning;     // 96 x 96 pairs of printable ASCII, looked up often
    float m_Ascent = 0.0f;
    float m_Descent = 0.0f;
    float m_Scale = 1.0f;
    int m_PixelHeight = 0;
    bool m_Fallback = false;
    std::string m_Source;
};

}  // namespace engine
