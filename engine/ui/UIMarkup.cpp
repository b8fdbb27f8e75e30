/*
 * Turns marked-up UTF-8 text into code points that each carry a colour, and can also remove the
 * tags or encode code points back to bytes. Parsing tries a colour tag first, then a pop tag, and
 * decodes a character only when neither matches. The tag readers report a match without moving the
 * position, while the decoder advances it itself, by at least one byte, so the parse loop always
 * ends.
 */
#include "engine/ui/UIMarkup.h"

namespace engine {
namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

}  // namespace

// For "[ff8000]" the closing bracket is found at pos + 7, the channels become 1, 128/255 and 0,
// and the result is 8. The colour is written only on a match.
size_t UIMarkup::ColorTag(std::string_view text, size_t pos, glm::vec4& colour) {
    if (pos >= text.size() || text[pos] != '[') {
        return 0;
    }
    for (size_t digits : {size_t{6}, size_t{8}}) {
        // This bound on the closing bracket also covers the digit reads below, which all lie
        // before it.
        if (pos + digits + 1 >= text.size() || text[pos + digits + 1] != ']') {
            continue;
        }
        float channels[4] = {0.0f, 0.0f, 0.0f, 1.0f};
        bool ok = true;
        for (size_t c = 0; c < digits / 2 && ok; ++c) {
            const int hi = HexDigit(text[pos + 1 + c * 2]);
            const int lo = HexDigit(text[pos + 2 + c * 2]);
            ok = hi >= 0 && lo >= 0;
            channels[c] = static_cast<float>(hi * 16 + lo) / 255.0f;
        }
        if (ok) {
            colour = glm::vec4(channels[0], channels[1], channels[2], channels[3]);
            return digits + 2;
        }
    }
    return 0;
}

// The caller must pass pos < text.size(), as the first byte is read unchecked. The bytes E2 82 AC
// give 0x02, then 0x82, then 0x20AC, and pos moves by 3.
uint32_t UIMarkup::DecodeUtf8(std::string_view text, size_t& pos) {
    const auto byte = [&](size_t i) { return static_cast<uint8_t>(text[i]); };
    const uint8_t b0 = byte(pos);
    if (b0 < 0x80) {
        ++pos;
        return b0;
    }
    size_t extra = 0;
    uint32_t cp = 0;
    if ((b0 & 0xE0) == 0xC0) {
        extra = 1;
        cp = b0 & 0x1F;
    } else if ((b0 & 0xF0) == 0xE0) {
        extra = 2;
        cp = b0 & 0x0F;
    } else if ((b0 & 0xF8) == 0xF0) {
        extra = 3;
        cp = b0 & 0x07;
    } else {
        ++pos;
        return 0xFFFD;
    }
    // pos + extra is the index of the last byte needed, so a sequence cut off by the end of the
    // text fails here.
    if (pos + extra >= text.size()) {
        ++pos;
        return 0xFFFD;
    }
    for (size_t i = 1; i <= extra; ++i) {
        if ((byte(pos + i) & 0xC0) != 0x80) {
            // Only the lead byte is skipped, so the byte that broke the sequence is decoded on its
            // own: C3 followed by 'A' yields U+FFFD and then 'A'.
            ++pos;
            return 0xFFFD;
        }
        cp = (cp << 6) | (byte(pos + i) & 0x3F);
    }
    pos += extra + 1;
    return cp;
}

void UIMarkup::AppendUtf8(uint32_t cp, std::string& out) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

void UIMarkup::Parse(std::string_view text, const glm::vec4& baseColor, bool encoding,
                     std::vector<UIMarkupChar>& out) {
    out.clear();
    // The colour stack lives in a small fixed array so parsing allocates nothing; deeper nesting than
    // it holds keeps counting, the deepest tags sharing the last slot.
    constexpr int kMaxDepth = 16;
    glm::vec4 stack[kMaxDepth];
    stack[0] = baseColor;
    int depth = 0;
    size_t pos = 0;
    while (pos < text.size()) {
        if (encoding && text[pos] == '[') {
            glm::vec4 tag;
            if (const size_t len = ColorTag(text, pos, tag); len > 0) {
                // A tag's alpha scales the base alpha instead of replacing it.
                const glm::vec4 pushed(tag.r, tag.g, tag.b, tag.a * baseColor.a);
                ++depth;
                stack[std::min(depth, kMaxDepth - 1)] = pushed;
                pos += len;
                continue;
            }
            if (IsPopTag(text, pos)) {
                // A pop without a matching colour tag is still swallowed, but the base colour in
                // slot 0 stays current.
                if (depth > 0) {
                    --depth;
                }
                pos += 3;
                continue;
            }
        }
        const uint32_t cp = DecodeUtf8(text, pos);
        out.push_back(UIMarkupChar{cp, stack[std::min(depth, kMaxDepth - 1)]});
    }
}

// Works on bytes without decoding, so malformed UTF-8 is copied unchanged. A '[' byte cannot occur
// inside a valid multi-byte sequence, so no character is split.
std::string UIMarkup::Strip(std::string_view text) {
    std::string out;
    size_t pos = 0;
    while (pos < text.size()) {
        glm::vec4 tag;
        if (const size_t len = ColorTag(text, pos, tag); len > 0) {
            pos += len;
        } else if (IsPopTag(text, pos)) {
            pos += 3;
        } else {
            out.push_back(text[pos++]);
        }
    }
    return out;
}

}  // namespace engine
