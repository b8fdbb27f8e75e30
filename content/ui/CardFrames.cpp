#include "content/ui/CardFrames.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include <glm/glm.hpp>

#include "engine/render/Texture.h"
#include "game/ui/shell/ShellManager.h"

namespace content::ui {
namespace {

constexpr glm::vec3 kBack{0.22f, 0.40f, 0.85f};
constexpr glm::vec3 kBackDark{0.14f, 0.27f, 0.66f};
constexpr glm::vec3 kRimGold{1.0f, 0.78f, 0.18f};
constexpr glm::vec3 kFace{1.0f, 0.97f, 0.90f};
constexpr glm::vec3 kEdge{0.55f, 0.58f, 0.70f};

// Coverage of a rounded rectangle of half size (hw, hh) and corner radius r centred at the origin.
float RoundedRect(float x, float y, float hw, float hh, float r) {
    const float qx = std::abs(x) - (hw - r);
    const float qy = std::abs(y) - (hh - r);
    const float outside =
        std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - r;
    return std::clamp(0.5f - outside, 0.0f, 1.0f);
}

// A card's colour and coverage at a pixel, relative to the card's centre.
struct Sample {
    glm::vec3 colour;
    float alpha;
};

Sample Back(float x, float y, float half) {
    // A deep blue card with a gold rim and a diamond lattice, a star medallion in the middle.
    const float rim = RoundedRect(x, y, half - 9.0f, half - 9.0f, 14.0f);
    glm::vec3 colour = glm::mix(kRimGold, kBack, rim);
    const float u = (x + y) / 22.0f;
    const float v = (x - y) / 22.0f;
    const float lattice = std::min(std::abs(u - std::round(u)), std::abs(v - std::round(v)));
    if (rim > 0.5f && lattice < 0.08f) {
        colour = kBackDark;
    }
    const float r = std::hypot(x, y);
    if (r < half * 0.34f) {
        colour = glm::mix(kRimGold, kBack, std::clamp(r - half * 0.30f, 0.0f, 1.0f));
        // A five-point star cut out of the medallion.
        const float angle = std::atan2(x, y);
        const float spike = std::cos(angle * 5.0f) * 0.5f + 0.5f;
        if (r < half * (0.12f + 0.14f * spike)) {
            colour = kFace;
        }
    }
    return {colour, RoundedRect(x, y, half, half, 20.0f)};
}

Sample Face(float x, float y, float half, float light) {
    // Paper inside a gold rim; the reward is drawn over it by the card item.
    const float rim = RoundedRect(x, y, half - 8.0f, half - 8.0f, 14.0f);
    const glm::vec3 colour = glm::mix(kRimGold, kFace, rim) * light;
    return {colour, RoundedRect(x, y, half, half, 20.0f)};
}

}  // namespace

std::shared_ptr<engine::Texture> CardFrames::BuildFrame(int index) {
    index = std::clamp(index, 0, kCount - 1);
    const int size = CardFrames::kSize;
    const float half = static_cast<float>(size) * 0.5f;
    // The visible width of frames 1 and 2; the face frames are full width (the item turns them).
    const float squeeze = index == 1 ? 0.55f : (index == 2 ? 0.08f : 1.0f);
    // The face brightens as it turns into the light.
    const float light = 0.82f + 0.06f * static_cast<float>(std::max(0, index - 3));
    std::vector<uint8_t> rgba(static_cast<size_t>(size) * static_cast<size_t>(size) * 4, 0);
    for (int py = 0; py < size; ++py) {
        for (int px = 0; px < size; ++px) {
            const float x = static_cast<float>(px) + 0.5f - half;
            const float y = static_cast<float>(py) + 0.5f - half;
            Sample s{};
            if (index == 2) {
                // Edge-on: a thin bar with a little shading.
                const float w = half * squeeze;
                s = {kEdge * (1.0f - 0.3f * std::abs(x) / w), RoundedRect(x, y, w, half, w * 0.9f)};
            } else if (index < 3) {
                // Seen at an angle: the back squeezed horizontally and a little darker.
                s = Back(x / squeeze, y, half);
                s.colour *= 0.75f + 0.25f * squeeze;
                s.alpha = RoundedRect(x, y, half * squeeze, half, 20.0f * squeeze);
            } else {
                s = Face(x, y, half, light);
            }
            uint8_t* p =
                &rgba[(static_cast<size_t>(py) * static_cast<size_t>(size) + static_cast<size_t>(px)) * 4];
            p[0] = static_cast<uint8_t>(std::clamp(s.colour.r, 0.0f, 1.0f) * 255.0f + 0.5f);
            p[1] = static_cast<uint8_t>(std::clamp(s.colour.g, 0.0f, 1.0f) * 255.0f + 0.5f);
            p[2] = static_cast<uint8_t>(std::clamp(s.colour.b, 0.0f, 1.0f) * 255.0f + 0.5f);
            p[3] = static_cast<uint8_t>(std::clamp(s.alpha, 0.0f, 1.0f) * 255.0f + 0.5f);
        }
    }
    return engine::Texture::FromPixels(size, size, std::move(rgba));
}

std::vector<std::shared_ptr<engine::Texture>> CardFrames::Build() {
    std::vector<std::shared_ptr<engine::Texture>> frames;
    frames.reserve(kCount);
    for (int i = 0; i < kCount; ++i) {
        frames.push_back(BuildFrame(i));
        // Only drawn, never read back: once uploaded the GPU copy is enough.
        frames.back()->keepPixels = false;
    }
    return frames;
}

void CardFrames::Install(ShellManager& shell) {
    if (shell.cardArry.size() < static_cast<size_t>(kCount)) {
        shell.cardArry = Build();
    }
}

}  // namespace content::ui
