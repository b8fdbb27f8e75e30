// Plural: a count shown with its noun takes the noun's singular for exactly one and its plural
// otherwise: "1 CARD", "2 CARDS", "0 CARDS", "+1 COIN", "+150 COINS".
#pragma once

#include <string>
#include <string_view>

namespace plural {

inline std::string_view Noun(int count, std::string_view one, std::string_view many) {
    return count == 1 ? one : many;
}

// The count, a space and its noun.
inline std::string Count(int count, std::string_view one, std::string_view many) {
    std::string out = std::to_string(count);
    out += ' ';
    out += Noun(count, one, many);
    return out;
}

}  // namespace plural
