#include "content/track/WallKind.h"

#include <algorithm>

#include "content/track/SilhouetteBox.h"

namespace content {
namespace {

// From the tallest pose to the widest. Each window is 0.14 wide and 0.08 lies between neighbours, so
// no pose passes two kinds; the end kinds' windows reach ratio 0 and 1.
constexpr float kPoses[WallKind::kCount] = {0.07f, 0.29f, 0.51f, 0.73f, 0.93f};

std::array<WallKind, WallKind::kCount> MakeKinds() {
    std::array<WallKind, WallKind::kCount> kinds{};
    for (int k = 0; k < WallKind::kCount; ++k) {
        WallKind& w = kinds[static_cast<size_t>(k)];
        w.kind = k;
        w.pose = kPoses[k];
        // A window that ends at the end of the range has no neighbour beyond it to keep out.
        const bool fromTallest = w.pose - WallKind::kHalfWindow < 1e-4f;
        const bool toWidest = w.pose + WallKind::kHalfWindow > 1.0f - 1e-4f;
        w.ratioMin = fromTallest ? 0.0f : w.pose - WallKind::kHalfWindow;
        w.ratioMax = toWidest ? 1.0f : w.pose + WallKind::kHalfWindow;
        w.W = SilhouetteBox::Width(w.ratioMax) +
              2.0f * (toWidest ? WallKind::kEndClearance : WallKind::kFitGap);
        w.H = SilhouetteBox::Height(w.ratioMin) + (fromTallest ? WallKind::kEndClearance : WallKind::kFitGap);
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
