// UILabel: text in a widget rectangle. The text may carry inline colour markup: "[rrggbb]" (or
// "[rrggbbaa]") switches the colour, "[-]" returns to the previous one; anything else in brackets is
// shown as written. Lines wrap at spaces to the widget width (a word longer than a line breaks between
// letters); with ShrinkContent a text that still does not fit is scaled down until it does.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/ui/UIWidget.h"

namespace engine {

class UIFont;

enum class UILabelAlignment { Left, Center, Right };
enum class UILabelOverflow {
    ShrinkContent,  // wrap to the width, then scale down to fit the height
    ClampContent,   // wrap to the width, drop the lines below the height
    ResizeFreely,   // no wrapping; the widget takes the printed size
    ResizeHeight,   // wrap to the width; the widget's height takes the printed height
};

class UILabel : public UIWidget {
public:
    // One glyph quad of the layout, in the label's own space.
    struct Glyph {
        UIRect rect;
        glm::vec4 uv{0.0f};  // u0, v0 (top), u1, v1 (bottom) in the font atlas
        glm::vec4 color{1.0f};
    };
    struct Layout {
        std::vector<Glyph> glyphs;
        std::vector<std::string> lines;  // the printed lines, markup removed
        float scale = 1.0f;              // below 1 when ShrinkContent shrank the text
        glm::vec2 printedSize{0.0f};     // UI units, after scaling
    };

    std::string text;
    int fontSize = 32;  // line height in UI units
    UILabelAlignment alignment = UILabelAlignment::Left;
    UILabelOverflow overflow = UILabelOverflow::ShrinkContent;
    bool bold = false;            // picks the bold default font when `font` is null
    bool supportEncoding = true;  // interpret colour markup
    int spacingX = 0;
    int spacingY = 0;
    int maxLineCount = 0;          // 0: no limit
    std::shared_ptr<UIFont> font;  // null: the default font (regular or bold)

    // Room for a short text's glyphs from the start: a label first shown in the middle of a run (a
    // counter hidden until then) lays out without allocating.
    UILabel();

    const UIFont& activeFont() const;
    // The layout of the current text and settings; recomputed only when they changed.
    const Layout& layout() const;
    glm::vec2 printedSize() const { return layout().printedSize; }
    // Sets the widget to the printed size (ResizeFreely does so by itself).
    void MakePixelPerfect();

    void Fill(UIGeometry& out) const override;
    std::shared_ptr<Texture> mainTexture() const override;
    void LateUpdate() override;

private:
    // Everything but the text the layout depends on.
    struct Key {
        const UIFont* font = nullptr;
        int fontSize = 0, width = 0, height = 0, spacingX = 0, spacingY = 0, maxLineCount = 0;
        UILabelAlignment alignment = UILabelAlignment::Left;
        UILabelOverflow overflow = UILabelOverflow::ShrinkContent;
        bool supportEncoding = true;
        glm::vec4 color{1.0f};
        UIPivot pivot = UIPivot::Center;
        bool operator==(const Key&) const = default;
    };
    void Relayout() const;

    mutable Key m_Key;
    mutable std::string m_Text;
    mutable Layout m_Layout;
    mutable bool m_HasLayout = false;
};

}  // namespace engine
