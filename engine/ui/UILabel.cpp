#include "engine/ui/UILabel.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Texture.h"
#include "engine/ui/UIFont.h"
#include "engine/ui/UIGeometry.h"
#include "engine/ui/UIMarkup.h"

namespace engine {
namespace {

struct LineSpan {
    size_t first = 0;  // into the character list
    size_t last = 0;   // one past the last printed character
    float width = 0.0f;
};

// Greedy wrapping of the characters at `scale` (UI units per baked pixel) to maxWidth (<= 0: none).
void WrapLines(const std::vector<UIMarkupChar>& chars, const UIFont& font, float scale, float spacingX,
               float maxWidth, std::vector<LineSpan>& lines) {
    lines.clear();
    auto advanceOf = [&](size_t i) {
        const UIFont::Glyph* g = font.Find(chars[i].codepoint);
        float a = (g != nullptr ? g->advance : 0.0f) * scale + spacingX;
        if (i + 1 < chars.size()) {
            a += font.Kerning(chars[i].codepoint, chars[i + 1].codepoint) * scale;
        }
        return a;
    };
    auto widthOf = [&](size_t first, size_t last) {
        float w = 0.0f;
        for (size_t i = first; i < last; ++i) {
            w += advanceOf(i);
        }
        return last > first ? w - spacingX : 0.0f;
    };
    size_t start = 0;
    size_t lastSpace = SIZE_MAX;
    float width = 0.0f;
    size_t i = 0;
    while (i < chars.size()) {
        const uint32_t cp = chars[i].codepoint;
        if (cp == '\n') {
            lines.push_back(LineSpan{start, i, widthOf(start, i)});
            start = ++i;
            lastSpace = SIZE_MAX;
            width = 0.0f;
            continue;
        }
        const float a = advanceOf(i);
        if (maxWidth > 0.0f && i > start && width + a - spacingX > maxWidth + 0.01f && cp != ' ') {
            if (lastSpace != SIZE_MAX && lastSpace > start) {
                // Break at the last space; the space itself is not printed.
                lines.push_back(LineSpan{start, lastSpace, widthOf(start, lastSpace)});
                start = lastSpace + 1;
            } else {
                lines.push_back(LineSpan{start, i, widthOf(start, i)});
                start = i;
            }
            lastSpace = SIZE_MAX;
            width = widthOf(start, i);
            continue;  // re-measure the current character on the new line
        }
        if (cp == ' ') {
            lastSpace = i;
        }
        width += a;
        ++i;
    }
    // Trailing spaces do not count towards the width of a line.
    lines.push_back(LineSpan{start, chars.size(), widthOf(start, chars.size())});
    for (LineSpan& line : lines) {
        size_t end = line.last;
        while (end > line.first && chars[end - 1].codepoint == ' ') {
            --end;
        }
        if (end != line.last) {
            line.width = widthOf(line.first, end);
        }
    }
}

}  // namespace

const UIFont& UILabel::activeFont() const {
    if (font) {
        return *font;
    }
    return *UIFont::Default(bold);
}

const UILabel::Layout& UILabel::layout() const {
    Key key;
    key.font = &activeFont();
    key.fontSize = fontSize;
    key.width = width;
    key.height = height;
    key.spacingX = spacingX;
    key.spacingY = spacingY;
    key.maxLineCount = maxLineCount;
    key.alignment = alignment;
    key.overflow = overflow;
    key.supportEncoding = supportEncoding;
    key.color = glm::vec4(glm::vec3(color), 1.0f);  // alpha is applied at fill time
    key.pivot = pivot;
    if (!m_HasLayout || !(key == m_Key) || m_Text != text) {
        m_Key = key;
        m_Text = text;  // reuses the old capacity: an edited label allocates only when its text grows
        Relayout();
        m_HasLayout = true;
    }
    return m_Layout;
}

namespace {
// Layout room grows in steps, so that a label whose text grows by a digit or a word keeps its buffers.
constexpr size_t kGlyphStep = 8;
constexpr size_t kLineStep = 2;
constexpr size_t kLineTextStep = 32;
}  // namespace

UILabel::UILabel() {
    m_Layout.glyphs.reserve(kGlyphStep);
    m_Layout.lines.reserve(1);
}

void UILabel::Relayout() const {
    const UIFont& f = activeFont();
    m_Layout.glyphs.clear();
    size_t lineCount = 0;  // m_Layout.lines keeps its strings so edits reuse their capacity
    m_Layout.scale = 1.0f;
    m_Layout.printedSize = glm::vec2(0.0f);
    if (f.lineHeight() <= 0.0f || fontSize <= 0) {
        m_Layout.lines.clear();
        return;
    }
    // Scratch shared by every label: layouts run on the main thread, one at a time, and need no
    // allocation once these have grown.
    static std::vector<UIMarkupChar> chars;
    UIMarkup::Parse(text, glm::vec4(glm::vec3(color), 1.0f), supportEncoding, chars);

    const bool wraps = overflow != UILabelOverflow::ResizeFreely;
    const float boxW = static_cast<float>(std::max(width, 0));
    const float boxH = static_cast<float>(std::max(height, 0));
    static std::vector<LineSpan> lines;
    // Lays out at a size; true when the lines fit the box (width and height, line limit).
    auto layoutAt = [&](float size) {
        const float scale = size / f.lineHeight();
        WrapLines(chars, f, scale, static_cast<float>(spacingX), wraps ? boxW : 0.0f, lines);
        const float lineStep = size + static_cast<float>(spacingY);
        const float h = static_cast<float>(lines.size()) * lineStep - static_cast<float>(spacingY);
        float w = 0.0f;
        for (const LineSpan& l : lines) {
            w = std::max(w, l.width);
        }
        const bool countOk = maxLineCount <= 0 || static_cast<int>(lines.size()) <= maxLineCount;
        return countOk && h <= boxH + 0.01f && w <= boxW + 0.01f;
    };

    float size = static_cast<float>(fontSize);
    const bool fits = layoutAt(size);
    if (!fits && overflow == UILabelOverflow::ShrinkContent) {
        // The largest size (in steps of 1/64 of the font size) that fits, by bisection.
        int lo = 0;
        int hi = 64;
        while (hi - lo > 1) {
            const int mid = (lo + hi) / 2;
            (layoutAt(static_cast<float>(fontSize) * static_cast<float>(mid) / 64.0f) ? lo : hi) = mid;
        }
        size = static_cast<float>(fontSize) * static_cast<float>(std::max(lo, 1)) / 64.0f;
        layoutAt(size);
        m_Layout.scale = size / static_cast<float>(fontSize);
    }
    const float scale = size / f.lineHeight();
    const float lineStep = size + static_cast<float>(spacingY) * m_Layout.scale;
    if (overflow == UILabelOverflow::ClampContent || overflow == UILabelOverflow::ShrinkContent) {
        size_t keep = lines.size();
        if (maxLineCount > 0) {
            keep = std::min(keep, static_cast<size_t>(maxLineCount));
        }
        if (overflow == UILabelOverflow::ClampContent) {
            const size_t byHeight =
                static_cast<size_t>(std::floor((boxH + static_cast<float>(spacingY) + 0.01f) / lineStep));
            keep = std::min(keep, std::max<size_t>(byHeight, 0));
        }
        lines.resize(std::min(lines.size(), keep));
    } else if (maxLineCount > 0 && static_cast<int>(lines.size()) > maxLineCount) {
        lines.resize(static_cast<size_t>(maxLineCount));
    }

    float printedW = 0.0f;
    for (const LineSpan& l : lines) {
        printedW = std::max(printedW, l.width);
    }
    const float printedH = lines.empty() ? 0.0f
                                         : static_cast<float>(lines.size()) * lineStep -
                                               static_cast<float>(spacingY) * m_Layout.scale;
    m_Layout.printedSize = glm::vec2(printedW, printedH);

    // The box the text is placed in: the widget, or the printed size when the label resizes itself.
    glm::vec2 box(boxW, boxH);
    if (overflow == UILabelOverflow::ResizeFreely) {
        box = m_Layout.printedSize;
    } else if (overflow == UILabelOverflow::ResizeHeight) {
        box.y = printedH;
    }
    if (m_Layout.glyphs.capacity() < chars.size()) {
        m_Layout.glyphs.reserve((chars.size() / kGlyphStep + 1) * kGlyphStep);
    }
    if (m_Layout.lines.capacity() < lines.size()) {
        m_Layout.lines.reserve((lines.size() / kLineStep + 1) * kLineStep);
    }

    const glm::vec2 pv = pivotOffset();
    const float left = -pv.x * box.x;
    const float top = (1.0f - pv.y) * box.y;
    // Vertically the text follows the pivot: top pivots hang it from the top, bottom ones stand it on
    // the bottom, the rest centre it.
    const float yStart = top - (box.y - printedH) * (1.0f - pv.y);

    for (size_t li = 0; li < lines.size(); ++li) {
        const LineSpan& line = lines[li];
        float x = left;
        if (alignment == UILabelAlignment::Center) {
            x = left + (box.x - line.width) * 0.5f;
        } else if (alignment == UILabelAlignment::Right) {
            x = left + box.x - line.width;
        }
        const float baseline = yStart - static_cast<float>(li) * lineStep - f.ascent() * scale;
        if (lineCount == m_Layout.lines.size()) {
            m_Layout.lines.emplace_back();
        }
        std::string& printed = m_Layout.lines[lineCount++];
        printed.clear();
        size_t bytes = 0;
        for (size_t i = line.first; i < line.last; ++i) {
            const uint32_t cp = chars[i].codepoint;
            bytes += cp < 0x80 ? 1 : cp < 0x800 ? 2 : cp < 0x10000 ? 3 : 4;
        }
        if (printed.capacity() < bytes) {
            printed.reserve((bytes / kLineTextStep + 1) * kLineTextStep);
        }
        for (size_t i = line.first; i < line.last; ++i) {
            const UIMarkupChar& c = chars[i];
            UIMarkup::AppendUtf8(c.codepoint, printed);
            const UIFont::Glyph* g = f.Find(c.codepoint);
            if (g == nullptr) {
                continue;
            }
            if (g->x1 > g->x0 && g->y1 > g->y0) {
                Glyph out;
                out.rect = UIRect{x + g->x0 * scale, baseline + g->y0 * scale, x + g->x1 * scale,
                                  baseline + g->y1 * scale};
                out.uv = g->uv;
                out.color = c.color;
                m_Layout.glyphs.push_back(out);
            }
            x += g->advance * scale + static_cast<float>(spacingX);
            if (i + 1 < line.last) {
                x += f.Kerning(c.codepoint, chars[i + 1].codepoint) * scale;
            }
        }
        while (!printed.empty() && printed.back() == ' ') {
            printed.pop_back();
        }
    }
    m_Layout.lines.resize(lineCount);
}

void UILabel::MakePixelPerfect() {
    const UILabelOverflow saved = overflow;
    overflow = UILabelOverflow::ResizeFreely;
    const glm::vec2 s = layout().printedSize;
    overflow = saved;
    width = static_cast<int>(std::ceil(s.x));
    height = static_cast<int>(std::ceil(s.y));
}

void UILabel::LateUpdate() {
    // Self-sizing labels keep their widget rectangle (hit tests, anchors) in step with the text.
    if (overflow == UILabelOverflow::ResizeFreely) {
        const glm::vec2 s = layout().printedSize;
        width = static_cast<int>(std::ceil(s.x));
        height = static_cast<int>(std::ceil(s.y));
    } else if (overflow == UILabelOverflow::ResizeHeight) {
        height = static_cast<int>(std::ceil(layout().printedSize.y));
    }
}

void UILabel::Fill(UIGeometry& out) const {
    for (const Glyph& g : layout().glyphs) {
        out.AddQuad(g.rect, g.uv, glm::vec4(glm::vec3(g.color), g.color.a * color.a));
    }
}

std::shared_ptr<Texture> UILabel::mainTexture() const {
    return activeFont().texture();
}

}  // namespace engine
