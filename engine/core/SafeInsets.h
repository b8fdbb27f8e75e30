// SafeInsets: pixels at each edge of the screen that the system covers or may cover (a camera cutout,
// the status and navigation bars, rounded corners). Buttons and texts keep out of them; backgrounds do
// not. The host and the command line give them as text, "TOP,RIGHT,BOTTOM,LEFT".
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace engine {

struct SafeInsets {
    int top = 0;
    int right = 0;
    int bottom = 0;
    int left = 0;
    bool operator==(const SafeInsets&) const = default;
};

// Four whole numbers from 0 to 100000, separated by commas; nothing else (no spaces, signs or
// fractions). None for anything else.
std::optional<SafeInsets> ParseSafeInsets(std::string_view text);
std::string FormatSafeInsets(const SafeInsets& insets);

// Whether non-negative insets leave at least half of a width x height screen's width and half its
// height to the safe area.
bool UsableInsets(const SafeInsets& insets, int width, int height);

}  // namespace engine
