/*
 * Derives each wall kind's opening from a band of pose ratios, then works back from that opening
 * to the ratios that really fit. The table is computed once and shared by all callers.
 */
#include "content/track/WallKind.h"

#include <algorithm>

#include "content/track/SilhouetteBox.h"

namespace content {
namespace {

// Bands around r = 0.07, 0.29, 0.51, 0.73, 0.93; with the margin each admits 0.14 of ratio and
// 0.08 lies between neighbours, so no pose passes two kinds.
constexpr float kBands[WallKind::kCount][2] = {
    {0.02f, 0.12f}, {0.24f, 0.34f}, {0.46f, 0.56f}, {0.68f, 0.78f}, {0.88f, 0.98f}};

std::array<WallKind, WallKind::kCount> MakeKinds() {
    std::array<WallKind, WallKind::kCount> kinds{};
    for (int k = 0; k < WallKind::kCount; ++k) {
        WallKind& w = kinds[static_cast<size_t>(k)];
        w.kind = k;
        w.designMin = kBands[k][0];
        w.designMax = kBands[k][1];
        // The widest pose of the band sets W and the tallest sets H. For kind 0 that is 0.72 and
        // 1.98, each plus kMargin.
        w.W = SilhouetteBox::Width(w.designMax) + WallKind::kMargin;
        w.H = SilhouetteBox::Height(w.designMin) + WallKind::kMargin;
        // The clamp also absorbs the out-of-range results 2 and -1 that mean no pose fits.
        w.ratioMin = std::clamp(SilhouetteBox::MinRatioForHeight(w.H), 0.0f, 1.0f);
        w.ratioMax = std::clamp(SilhouetteBox::MaxRatioForWidth(w.W), 0.0f, 1.0f);
    }
    return kinds;
}

}  // namespace

const std::array<WallKind, WallKind::kCount>& WallKind::All() {
    static const std::array<WallKind, kCount> kinds = MakeKinds();
    return kinds;
}

const WallKind& WallKind::Get(int kind) {
    // Out-of-range kinds get the nearest valid entry, so -1 returns kind 0.
    return All()[static_cast<size_t>(std::clamp(kind, 0, kCount - 1))];
}

}  // namespace content
