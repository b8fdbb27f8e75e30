// UIMarkup: the labels' inline colour markup. "[rrggbb]" or "[rrggbbaa]" (hex digits) pushes a colour,
// "[-]" pops back to the previous one (never below the label's own colour); any other bracket is text.
// Parse also decodes UTF-8 (a malformed byte becomes U+FFFD).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

namespace engine {

struct UIMarkupChar {
    uint32_t codepoint = 0;
    glm::vec4 color{1.0f};
};

class UIMarkup {
public:
    // Characters of the text with their colours; encoding false takes every bracket as text.
    static void Parse(std::string_view text, const glm::vec4& baseColor, bool encoding,
                      std::vector<UIMarkupChar>& out);
    // The text without its colour tags.
    static std::string Strip(std::string_view text);
    // A colour tag at text[pos]: its length (8 or 10), the colour (alpha 1 for six digits); 0 when none.
    static size_t ColorTag(std::string_view text, size_t pos, glm::vec4& colour);
    // "[-]" at text[pos].
    static bool IsPopTag(std::string_view text, size_t pos) { return text.substr(pos, 3) == "[-]"; }

    static uint32_t DecodeUtf8(std::string_view text, size_t& pos);
    static void AppendUtf8(uint32_t codepoint, std::string& out);
};

}  // namespace engine
