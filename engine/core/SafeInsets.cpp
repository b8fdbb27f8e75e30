/*
 * Turns inset text into four numbers and back in the same order; whether they suit a particular
 * screen is a separate check, since parsing knows no screen size.
 */
#include "engine/core/SafeInsets.h"

#include <array>
#include <charconv>
#include <cstdint>

#include <fmt/format.h>

namespace engine {

namespace {
constexpr int kMostInset = 100000;
}

std::optional<SafeInsets> ParseSafeInsets(std::string_view text) {
    std::array<int, 4> values{};
    const char* at = text.data();
    const char* const end = text.data() + text.size();
    for (size_t i = 0; i < values.size(); ++i) {
        if (i > 0) {
            if (at == end || *at != ',') {
                return std::nullopt;
            }
            ++at;
        }
        if (at == end || *at < '0' || *at > '9') {
            return std::nullopt;  // from_chars would take a minus sign
        }
        const auto [next, error] = std::from_chars(at, end, values[i]);
        // A number too large for int sets the error and leaves values[i] at 0, so the bound alone
        // would let it pass.
        if (error != std::errc{} || values[i] > kMostInset) {
            return std::nullopt;
        }
        at = next;
    }
    // Text left after the fourth number, as in "1,2,3,4,5", fails here.
    if (at != end) {
        return std::nullopt;
    }
    return SafeInsets{values[0], values[1], values[2], values[3]};
}

std::string FormatSafeInsets(const SafeInsets& insets) {
    return fmt::format("{},{},{},{}", insets.top, insets.right, insets.bottom, insets.left);
}

bool UsableInsets(const SafeInsets& insets, int width, int height) {
    if (insets.top < 0 || insets.right < 0 || insets.bottom < 0 || insets.left < 0) {
        return false;
    }
    // Summed in 64 bits because two large ints could overflow.
    const int64_t across = int64_t{insets.left} + insets.right;
    const int64_t down = int64_t{insets.top} + insets.bottom;
    // At width 1080, 270 + 270 passes (1080 <= 1080) and 270 + 271 fails (1082).
    return across * 2 <= width && down * 2 <= height;
}

}  // namespace engine
