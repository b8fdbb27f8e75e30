#include "content/track/SilhouetteBox.h"

#include <algorithm>
#include <cstddef>

namespace content {
namespace {

constexpr size_t kLast = SilhouetteBox::kRows.size() - 1;
constexpr float kStep = 1.0f / static_cast<float>(kLast);

template <class Pick>
float Interpolate(float r, Pick pick) {
    r = std::clamp(r, 0.0f, 1.0f);
    const float at = r / kStep;
    const size_t i = std::min(static_cast<size_t>(at), kLast - 1);
    const float t = at - static_cast<float>(i);
    return pick(SilhouetteBox::kRows[i]) +
           (pick(SilhouetteBox::kRows[i + 1]) - pick(SilhouetteBox::kRows[i])) * t;
}

}  // namespace

float SilhouetteBox::Width(float r) {
    return Interpolate(r, [](const Row& row) { return row.width; });
}

float SilhouetteBox::Height(float r) {
    return Interpolate(r, [](const Row& row) { return row.height; });
}

float SilhouetteBox::ToeReach(float r) {
    constexpr size_t kLastReach = kToeReach.size() - 1;
    const float at = std::clamp(r, 0.0f, 1.0f) * static_cast<float>(kLastReach);
    const size_t i = std::min(static_cast<size_t>(at), kLastReach - 1);
    const float t = at - static_cast<float>(i);
    return kToeReach[i] + (kToeReach[i + 1] - kToeReach[i]) * t;
}

float SilhouetteBox::ToeReachMax(float lo, float hi) {
    // Linear between entries: the largest value is at an end of the range or at an entry inside it.
    lo = std::clamp(lo, 0.0f, 1.0f);
    hi = std::clamp(hi, lo, 1.0f);
    float reach = std::max(ToeReach(lo), ToeReach(hi));
    const float n = static_cast<float>(kToeReach.size() - 1);
    for (size_t i = 0; i < kToeReach.size(); ++i) {
        const float r = static_cast<float>(i) / n;
        if (r > lo && r < hi) {
            reach = std::max(reach, kToeReach[i]);
        }
    }
    return reach;
}

float SilhouetteBox::MaxRatioForWidth(float W) {
    // Width rises with the ratio: walk down from the widest pose to the first row that fits.
    if (W >= kRows[kLast].width) {
        return 1.0f;
    }
    if (W < kRows[0].width) {
        return -1.0f;
    }
    for (size_t i = kLast; i-- > 0;) {
        const float a = kRows[i].width;
        const float b = kRows[i + 1].width;
        if (W >= a) {
            return (static_cast<float>(i) + (b > a ? (W - a) / (b - a) : 0.0f)) * kStep;
        }
    }
    return 0.0f;
}

float SilhouetteBox::MinRatioForHeight(float H) {
    // Height falls with the ratio: walk up from the tallest pose to the first row that fits.
    if (H >= kRows[0].height) {
        return 0.0f;
    }
    if (H < kRows[kLast].height) {
        return 2.0f;
    }
    for (size_t i = 0; i < kLast; ++i) {
        const float a = kRows[i].height;
        const float b = kRows[i + 1].height;
        if (H >= b) {
            return (static_cast<float>(i) + (a > b ? (a - H) / (a - b) : 1.0f)) * kStep;
        }
    }
    return 1.0f;
}

}  // namespace content
