// ParseUtil: std::from_chars for integers and fast_float for floats underneath (not every standard library
// the game is built with has the floating-point std::from_chars), so parsing is locale-free and the same
// on every platform.
#include "game/data/ParseUtil.h"

#include <fast_float/fast_float.h>

#include <charconv>
#include <cmath>
#include <system_error>

namespace {

constexpr std::string_view kNone = "none";

// from_chars (std and fast_float alike) takes no leading "+"; the tables may write one.
std::string_view StripPlus(std::string_view text) {
    // "+5" becomes "5", but "+-5" and "++5" keep their plus so that from_chars refuses them
    // instead of reading a doubly signed number. A lone "+" is also left to fail.
    if (text.size() > 1 && text.front() == '+' && text[1] != '-' && text[1] != '+') {
        text.remove_prefix(1);
    }
    return text;
}

// Cuts the text at each separator and hands the parts to parseOne, which may itself be a list
// parser. One bad part discards the whole list.
template <class T, class ParseOne>
std::optional<std::vector<T>> ParseList(std::string_view text, char separator, ParseOne parseOne) {
    std::vector<T> out;
    // Tested against the whole text only: "none$1" is no empty list, and its first part fails as a
    // number.
    if (text == kNone) {
        return out;
    }
    for (;;) {
        const size_t cut = text.find(separator);
        // Empty parts are parsed too, so "1$$2" and a trailing "1$" give nothing rather than a
        // shorter list.
        std::optional<T> value = parseOne(text.substr(0, cut));
        if (!value) {
            return std::nullopt;
        }
        out.push_back(std::move(*value));
        if (cut == std::string_view::npos) {
            return out;
        }
        text.remove_prefix(cut + 1);
    }
}

}  // namespace

std::optional<int> ParseUtil::ParseInt(std::string_view text) {
    text = StripPlus(text);
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // The ptr test refuses trailing characters: "12a" parses 12 but stops before the end.
    if (text.empty() || ec != std::errc() || ptr != end) {
        return std::nullopt;
    }
    return value;
}

std::optional<float> ParseUtil::ParseFloat(std::string_view text) {
    text = StripPlus(text);
    float value = 0.0f;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = fast_float::from_chars(text.data(), end, value, fast_float::chars_format::fixed);
    if (text.empty() || ec != std::errc() || ptr != end || !std::isfinite(value)) {
        return std::nullopt;  // overflow comes back as an infinity
    }
    // fast_float rounds a number too small for a float to zero without saying so; a value the table
    // wrote as nonzero is out of range, not zero.
    if (value == 0.0f && text.find_first_of("123456789") != std::string_view::npos) {
        return std::nullopt;
    }
    return value;
}

std::optional<std::vector<int>> ParseUtil::ParseInt2(std::string_view text) {
    return ParseList<int>(text, '$', ParseInt);
}

std::optional<std::vector<float>> ParseUtil::ParseFloat2(std::string_view text) {
    return ParseList<float>(text, '$', ParseFloat);
}

std::optional<std::vector<std::vector<int>>> ParseUtil::ParseInt3(std::string_view text) {
    // "1$2|none|3" gives [1,2], [] and [3], while "none" alone gives an outer list with no parts
    // at all.
    return ParseList<std::vector<int>>(text, '|', ParseInt2);
}

std::optional<std::vector<std::vector<float>>> ParseUtil::ParseFloat3(std::string_view text) {
    return ParseList<std::vector<float>>(text, '|', ParseFloat2);
}
