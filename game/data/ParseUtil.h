// ParseUtil: the number and list encodings of the data tables. Parsing is strict: the whole text must
// be the value; anything else gives nothing, and the table loader reports it with file and line.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

class ParseUtil {
public:
    ParseUtil() = delete;

    // A 32-bit decimal integer with an optional sign.
    static std::optional<int> ParseInt(std::string_view text);
    // A finite decimal number with "." as the decimal point and an optional sign; no exponent.
    static std::optional<float> ParseFloat(std::string_view text);

    // "none" or values joined by "$"; "none" is the only empty list.
    static std::optional<std::vector<int>> ParseInt2(std::string_view text);
    static std::optional<std::vector<float>> ParseFloat2(std::string_view text);
    // "none" or lists joined by "|", each part a "$" list (so a part may itself be "none").
    static std::optional<std::vector<std::vector<int>>> ParseInt3(std::string_view text);
    static std::optional<std::vector<std::vector<float>>> ParseFloat3(std::string_view text);
};
