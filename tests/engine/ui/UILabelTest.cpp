// Labels: the colour markup (nesting, pops, malformed tags kept as text), wrapping to the widget width,
// shrinking and clamping, alignment, and the font with its fallback.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/ui/UIFont.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UIMarkup.h"
#include "tests/engine/ui/UIFixture.h"

namespace {

using engine::UILabel;
using engine::UILabelAlignment;
using engine::UILabelOverflow;
using engine::UIMarkup;
using engine::UIMarkupChar;

// Tests label text in two stages: UIMarkup turning a string into coloured code points, and UILabel
// laying those out as lines and glyphs and filling geometry. Printed and Colours flatten parsed
// characters into strings that a table can hold. Layout tests use LabelWorld, whose WidthOf
// measures text with a second label, so expected widths come from the font in use and not from
// fixed numbers. The layout is read right after a field changes, with no frame between; a frame is
// run only where the widget's own size should follow its text.
std::string Printed(const std::vector<UIMarkupChar>& chars) {
    std::string s;
    for (const UIMarkupChar& c : chars) {
        UIMarkup::AppendUtf8(c.codepoint, s);
    }
    return s;
}

// One letter per colour: 'w' white base, 'g' green, 'r' red, 'b' blue; the text's colours as letters.
std::string Colours(const std::vector<UIMarkupChar>& chars) {
    std::string s;
    for (const UIMarkupChar& c : chars) {
        // Exact comparison works here because the bytes 00 and ff map to exactly 0 and 1.
        if (c.color == glm::vec4(1, 1, 1, 1)) {
            s += 'w';
        } else if (c.color == glm::vec4(0, 1, 0, 1)) {
            s += 'g';
        } else if (c.color == glm::vec4(1, 0, 0, 1)) {
            s += 'r';
        } else if (c.color == glm::vec4(0, 0, 1, 1)) {
            s += 'b';
        } else {
            // Also reached by a known colour with partial alpha: [ff000080] gives red with alpha
            // 128/255, which is not the opaque red above.
            s += '?';
        }
    }
    return s;
}

TEST(UILabelTest, MarkupSwitchesAndRestoresColours) {
    struct Case {
        const char* text;
        const char* printed;
        // One letter for each printed character, so a malformed tag counts its brackets too:
        // "[zz0000]x" prints nine characters and needs nine letters.
        const char* colours;
    };
    const Case cases[] = {
        {"a[00ff00]b[-]c", "abc", "wgw"},
        {"[ff0000]r[00ff00]g[-]r[-]w", "rgrw", "rgrw"},  // nested: each pop returns one level
        {"[-]a[-][-]b", "ab", "ww"},                     // pops below the base are ignored
        {"[00FF00]G[0000ff]B", "GB", "gb"},              // upper-case hex; unclosed colours last
        {"[zz0000]x", "[zz0000]x", "wwwwwwwww"},         // not hex: shown as written
        {"[00ff0]x", "[00ff0]x", "wwwwwwww"},            // five digits
        {"[00ff00x", "[00ff00x", "wwwwwwww"},            // unclosed bracket
        {"a[]b[-", "a[]b[-", "wwwwww"},
        {"[ff000080]h", "h", "?"},  // eight digits: alpha too
        {"", "", ""},
    };
    for (const Case& c : cases) {
        // Declared inside the loop, so no row depends on whether Parse clears the vector or
        // appends to it.
        std::vector<UIMarkupChar> chars;
        UIMarkup::Parse(c.text, glm::vec4(1.0f), true, chars);
        EXPECT_EQ(Printed(chars), c.printed) << c.text;
        EXPECT_EQ(Colours(chars), c.colours) << c.text;
    }
    std::vector<UIMarkupChar> chars;
    UIMarkup::Parse("[ff000080]h", glm::vec4(1.0f, 1.0f, 1.0f, 0.5f), true, chars);
    ASSERT_EQ(chars.size(), 1u);
    // The tag's alpha multiplies the base alpha and does not replace it: 0x80 is 128, so 0.5 * 128
    // / 255 is about 0.251.
    EXPECT_NEAR(chars[0].color.a, 0.5f * 128.0f / 255.0f, 1e-6f);
}

TEST(UILabelTest, MarkupIsPlainTextWhenEncodingIsOffAndStripRemovesOnlyTags) {
    std::vector<UIMarkupChar> chars;
    UIMarkup::Parse("[00ff00]x[-]", glm::vec4(1.0f), false, chars);
    EXPECT_EQ(Printed(chars), "[00ff00]x[-]");
    EXPECT_EQ(UIMarkup::Strip("BEST: [0bff00]37%[-] [x]"), "BEST: 37% [x]");
}

TEST(UILabelTest, Utf8IsDecodedAndBrokenBytesBecomeReplacementCharacters) {
    std::vector<UIMarkupChar> chars;
    // Seven bytes become four characters: a two-byte and a three-byte sequence, then FF, which is
    // not valid anywhere in UTF-8, and a lone C3, whose second byte is cut off by the end of the
    // text.
    UIMarkup::Parse("\xC3\xA9\xE2\x80\xA6\xFF\xC3", glm::vec4(1.0f), true, chars);
    ASSERT_EQ(chars.size(), 4u);
    EXPECT_EQ(chars[0].codepoint, 0xE9u);
    EXPECT_EQ(chars[1].codepoint, 0x2026u);
    EXPECT_EQ(chars[2].codepoint, 0xFFFDu);
    EXPECT_EQ(chars[3].codepoint, 0xFFFDu);
}

TEST(UILabelTest, TheDefaultFontsAreBakedFromDejaVu) {
    test::MountFonts();
    for (bool bold : {false, true}) {
        const auto font = engine::UIFont::Default(bold);
        ASSERT_NE(font, nullptr);
        EXPECT_FALSE(font->isFallback());
        EXPECT_TRUE(font->Has('A'));
        EXPECT_TRUE(font->Has(0xE9));
        // Different advances show a proportional font with real metrics for each glyph.
        EXPECT_GT(font->Find('W')->advance, font->Find('i')->advance);
        ASSERT_NE(font->texture(), nullptr);
    }
    EXPECT_NE(engine::UIFont::Default(false), engine::UIFont::Default(true));
}

TEST(UILabelTest, TheFallbackFontStillDrawsText) {
    const auto fallback = engine::UIFont::Fallback();
    EXPECT_TRUE(fallback->isFallback());
    uitest::UIWorld world;
    auto* label = world.Add<UILabel>("label");
    label->font = fallback;
    label->SetSize(400, 100);
    label->text = "Hi \xE2\x98\x83";  // a character it lacks shows as '?'
    const UILabel::Layout& layout = label->layout();
    // The line keeps the text as written; the '?' stands in only when glyphs are chosen.
    EXPECT_EQ(layout.lines, std::vector<std::string>{"Hi \xE2\x98\x83"});
    // Three are needed for 'H', 'i' and the '?'; the bound leaves open whether the space gets a
    // glyph.
    EXPECT_GE(layout.glyphs.size(), 3u);
}

struct LabelWorld : uitest::UIWorld {
    // The base class is built first, so its root exists and the fonts are mounted by the time this
    // initializer calls Add.
    UILabel* label = Add<UILabel>("label");
    LabelWorld() {
        label->fontSize = 40;
        label->overflow = UILabelOverflow::ClampContent;
    }
    // Uses the label's current font size, so set that before measuring. ResizeFreely keeps the
    // probe on one line whatever its size. Each call leaves another probe in the scene.
    float WidthOf(const std::string& text) {
        UILabel* probe = Add<UILabel>("probe");
        probe->fontSize = label->fontSize;
        probe->overflow = UILabelOverflow::ResizeFreely;
        probe->text = text;
        return probe->layout().printedSize.x;
    }
};

TEST(UILabelTest, LinesWrapAtSpacesToTheWidgetWidth) {
    LabelWorld w;
    const float two = w.WidthOf("alpha beta");
    // The cast drops the fraction and the 2 makes up for it: a width of 213.6 gives 215, enough
    // for two words but not three.
    w.label->SetSize(static_cast<int>(two) + 2, 400);
    // The double space falls at a line break, where it must leave neither a blank line nor a
    // leading space.
    w.label->text = "alpha beta alpha beta  alpha";
    EXPECT_EQ(w.label->layout().lines, (std::vector<std::string>{"alpha beta", "alpha beta", "alpha"}));

    // A word longer than the line breaks between letters; explicit line breaks are kept.
    w.label->SetSize(static_cast<int>(w.WidthOf("abc")) + 1, 400);
    w.label->text = "abcdefg";
    EXPECT_EQ(w.label->layout().lines, (std::vector<std::string>{"abc", "def", "g"}));
    w.label->SetSize(1000, 400);
    w.label->text = "one\ntwo\n\nfour";
    EXPECT_EQ(w.label->layout().lines, (std::vector<std::string>{"one", "two", "", "four"}));

    // Markup does not take space, and each printed line stays inside the width.
    w.label->SetSize(static_cast<int>(two) + 2, 400);
    w.label->text = "[00ff00]alpha[-] beta gamma";
    EXPECT_EQ(w.label->layout().lines, (std::vector<std::string>{"alpha beta", "gamma"}));
    for (const UILabel::Glyph& g : w.label->layout().glyphs) {
        EXPECT_LE(g.rect.xMax, w.label->localRect().xMax + 0.5f);
    }
}

TEST(UILabelTest, OverflowModesShrinkClampOrResize) {
    LabelWorld w;
    const float word = w.WidthOf("word");
    w.label->text = "word word word word";
    w.label->SetSize(static_cast<int>(word) + 2, 90);  // two 40-unit lines fit

    w.label->overflow = UILabelOverflow::ClampContent;
    EXPECT_EQ(w.label->layout().lines.size(), 2u);
    EXPECT_FLOAT_EQ(w.label->layout().scale, 1.0f);

    w.label->overflow = UILabelOverflow::ShrinkContent;
    // A reference to the label's own layout, so these checks finish before the mode changes again.
    const UILabel::Layout& shrunk = w.label->layout();
    EXPECT_LT(shrunk.scale, 1.0f);
    EXPECT_LE(shrunk.printedSize.y, 90.0f + 0.01f);
    EXPECT_LE(shrunk.printedSize.x, word + 2.0f + 0.01f);
    size_t letters = 0;
    for (const std::string& line : shrunk.lines) {
        letters += line.size();
    }
    // Four words of four letters. Spaces kept within a line may add to the sum, hence "at least".
    EXPECT_GE(letters, 16u);  // nothing dropped

    w.label->overflow = UILabelOverflow::ResizeFreely;
    EXPECT_EQ(w.label->layout().lines.size(), 1u);
    // layout() already shows one line before this, but width and height take the new size during
    // the frame.
    w.Frame();
    EXPECT_NEAR(static_cast<float>(w.label->width), w.WidthOf("word word word word"), 1.0f);
    EXPECT_EQ(w.label->height, 40);

    w.label->overflow = UILabelOverflow::ResizeHeight;
    w.label->SetSize(static_cast<int>(word) + 2, 10);
    w.Frame();
    // Four lines of 40 units, one word each; the starting height of 10 is overwritten.
    EXPECT_EQ(w.label->height, 160);

    w.label->overflow = UILabelOverflow::ClampContent;
    // The widget is now 160 units high, with room for all four lines, so the single line is due to
    // this limit and not to the height.
    w.label->maxLineCount = 1;
    EXPECT_EQ(w.label->layout().lines.size(), 1u);
}

TEST(UILabelTest, AlignmentAndPivotPlaceTheLines) {
    LabelWorld w;
    w.label->SetSize(400, 100);
    // With this pivot the widget spans x 0 to 400 and y -100 to 0, which gives the edges and the
    // centre expected below.
    w.label->pivot = engine::UIPivot::TopLeft;
    w.label->text = "mid";
    const float textW = w.WidthOf("mid");
    auto span = [&] {
        // Returns left, right and top as x, y and z. The extreme starting values make the checks
        // fail if there are no glyphs.
        float lo = 1e9f, hi = -1e9f, top = -1e9f;
        for (const UILabel::Glyph& g : w.label->layout().glyphs) {
            lo = std::min(lo, g.rect.xMin);
            hi = std::max(hi, g.rect.xMax);
            top = std::max(top, g.rect.yMax);
        }
        return glm::vec3(lo, hi, top);
    };
    w.label->alignment = UILabelAlignment::Left;
    // The tolerance covers the gap between a glyph's rectangle and the pen position.
    EXPECT_NEAR(span().x, 0.0f, 4.0f);
    EXPECT_LE(span().z, 0.0f + 0.01f);  // hangs from the top edge
    EXPECT_GT(span().z, -15.0f);
    w.label->alignment = UILabelAlignment::Right;
    EXPECT_NEAR(span().y, 400.0f, 4.0f);
    w.label->alignment = UILabelAlignment::Center;
    EXPECT_NEAR((span().x + span().y) * 0.5f, 200.0f, 4.0f);
    EXPECT_NEAR(w.label->layout().printedSize.x, textW, 0.01f);
}

TEST(UILabelTest, GlyphsCarryTheMarkupColourAndTheWidgetAlphaAtFillTime) {
    LabelWorld w;
    w.label->SetSize(400, 100);
    w.label->text = "a[ff0000]b[-]";
    w.label->color = glm::vec4(0, 0, 1, 0.5f);
    engine::UIGeometry g;
    w.label->Fill(g);
    ASSERT_EQ(g.polygonCount(), 2);
    EXPECT_EQ(g.vertices[0].color, glm::vec4(0, 0, 1, 0.5f));
    // Four vertices per glyph, so index 4 starts the 'b'. The tag replaces the blue, while the
    // widget's alpha still applies: 1 * 0.5.
    EXPECT_EQ(g.vertices[4].color, glm::vec4(1, 0, 0, 0.5f));
    // A fade changes no layout.
    const UILabel::Layout* before = &w.label->layout();
    // The count is copied out because before points at the label's own layout, not at a snapshot.
    const size_t glyphs = before->glyphs.size();
    w.label->SetAlpha(0.1f);
    EXPECT_EQ(w.label->layout().glyphs.size(), glyphs);
}

}  // namespace
