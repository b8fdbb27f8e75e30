// Contrast as a player sees it: the relative luminance of a screen colour and the luminance contrast
// ratio of two colours, from 1 (none) to 21 (black on white), as WCAG defines them. Shared by the tests
// that judge what reads: labels on their plates, the guide line and the crash flash on the track.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace test {

// 3:1 is the bar for large text and for the parts of a picture a player must make out.
constexpr float kReadableContrast = 3.0f;

inline float Luminance(const glm::vec3& c) {
    auto channel = [](float v) { return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f); };
    return 0.2126f * channel(c.r) + 0.7152f * channel(c.g) + 0.0722f * channel(c.b);
}

inline float Luminance(const glm::vec4& c) {
    return Luminance(glm::vec3(c));
}

inline float Contrast(const glm::vec3& a, const glm::vec3& b) {
    const float la = Luminance(a) + 0.05f;
    const float lb = Luminance(b) + 0.05f;
    return std::max(la, lb) / std::min(la, lb);
}

// A pixel's colour from its 8-bit channels.
inline glm::vec3 FromBytes(const uint8_t* rgb) {
    return glm::vec3(rgb[0], rgb[1], rgb[2]) / 255.0f;
}

}  // namespace test
