/*
 * Splits a wall into three groups of columns, left of, over and right of the opening, and cuts
 * each into box pieces. Side columns run from the road to the top, while the middle ones start at
 * the opening's height. Breakable walls also get bodies on their pieces and optional blocks on the
 * crest. The result lists the pieces and blocks; the outline is only attached to the parent.
 */
#include "content/track/WallBuilder.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include <fmt/format.h>

#include "content/track/PartBuilder.h"
#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"

namespace content {
namespace {

// Equal cells no larger than kMaxCell between a and b.
std::vector<std::pair<float, float>> Cells(float a, float b) {
    std::vector<std::pair<float, float>> cells;
    // A range that is empty, reversed or thinner than the tolerance yields no cells, so no sliver
    // pieces appear when the opening reaches an outer edge.
    if (b - a <= 1e-4f) {
        return cells;
    }
    // The small subtraction stops float noise from adding a cell: a span of 1.5 gives 2 cells even
    // if the division lands just above 2. A span of 1.6 gives 3.
    const int n = std::max(1, static_cast<int>(std::ceil((b - a) / WallBuilder::kMaxCell - 1e-4f)));
    for (int i = 0; i < n; ++i) {
        const float c0 = a + (b - a) * static_cast<float>(i) / static_cast<float>(n);
        // The last edge is b itself rather than a computed value, so neighbouring ranges meet
        // exactly.
        const float c1 = i + 1 == n ? b : a + (b - a) * static_cast<float>(i + 1) / static_cast<float>(n);
        cells.emplace_back(c0, c1);
    }
    return cells;
}

engine::GameObject* Piece(engine::GameObject& parent, std::string name, const glm::vec3& center,
                          const glm::vec3& size, int layer, bool rigid) {
    engine::GameObject* piece = PartBuilder::Solid(parent, std::move(name), center, size, layer);
    if (rigid) {
        auto* body = piece->AddComponent<engine::Rigidbody>();
        // A kinematic body is not moved by forces or gravity, so the wall stands until this is
        // switched off.
        body->isKinematic = true;
        body->mass = 0.4f;
    }
    return piece;
}

}  // namespace

WallBuilder::Result WallBuilder::Build(engine::GameObject& parent, const Options& o) {
    Result result;
    const float half = 0.5f * o.W;
    const float depth = WallKind::kThickness;
    // Columns left of, over and right of the opening; rows beside and above it.
    const std::vector<std::pair<float, float>> columns[3] = {
        Cells(-WallKind::kHalfSpan, -half), Cells(-half, half), Cells(half, WallKind::kHalfSpan)};
    std::vector<std::pair<float, float>> rows = Cells(0.0f, o.H);
    const std::vector<std::pair<float, float>> upper = Cells(o.H, WallKind::kTop);
    // Side columns use the rows below and above o.H, which keeps their seams level with the top of
    // the opening.
    const std::vector<std::pair<float, float>> sideRows = [&] {
        auto all = rows;
        all.insert(all.end(), upper.begin(), upper.end());
        return all;
    }();
    for (int c = 0; c < 3; ++c) {
        for (const auto& [x0, x1] : columns[c]) {
            // The middle group (c == 1) skips the lower rows, and that is what leaves the opening
            // free.
            for (const auto& [y0, y1] : c == 1 ? upper : sideRows) {
                const glm::vec3 center{0.5f * (x0 + x1), 0.5f * (y0 + y1), 0.0f};
                const glm::vec3 size{x1 - x0, y1 - y0, depth};
                result.pieces.push_back(Piece(parent, fmt::format("Piece_{:02}", result.pieces.size()),
                                              center, size, o.pieceLayer, o.rigid));
            }
        }
    }
    if (o.rigid) {
        for (int i = 0; i < o.dressCount; ++i) {
            // A single block is centred separately, because the formula would divide by zero.
            // Three blocks land at x = -1.6, 0 and 1.6.
            const float x = o.dressCount == 1
                                ? 0.0f
                                : -1.6f + 3.2f * static_cast<float>(i) / static_cast<float>(o.dressCount - 1);
            result.dress.push_back(Piece(parent, fmt::format("Dress_{}", i),
                                         {x, WallKind::kTop + 0.15f, 0.0f}, {0.5f, 0.3f, 0.5f}, o.dressLayer,
                                         true));
        }
    }
    // Strips on the runner's face of the wall, just outside the opening; no colliders.
    engine::GameObject* outline = PartBuilder::Marker(parent, "Outline", {0.0f, 0.0f, -0.5f * depth - 0.01f});
    const float w = kOutlineWidth;
    // Each strip is centred half its width outside the opening: for W = 1 the left one covers x
    // from -0.58 to -0.5. The top strip is two widths longer to close the corners.
    PartBuilder::Visual(*outline, "Left", {-half - 0.5f * w, 0.5f * o.H, 0.0f}, {w, o.H, 0.02f});
    PartBuilder::Visual(*outline, "Right", {half + 0.5f * w, 0.5f * o.H, 0.0f}, {w, o.H, 0.02f});
    PartBuilder::Visual(*outline, "Top", {0.0f, o.H + 0.5f * w, 0.0f}, {o.W + 2.0f * w, w, 0.02f});
    return result;
}

}  // namespace content
