/*
 * Builds a wall out of boxes that leave one rectangular opening free. The span across the wall is
 * cut into three column groups, left of, over and right of the opening, and the height is cut at
 * the opening's top. Build walks the columns from left to right and each from the bottom up, makes
 * a piece per cell, and hangs outline strips on the pieces that border the opening. Callers rely
 * on that order, since neighbours in the returned list can belong to one column.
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
    // An empty or inverted span gives no cells, so an opening as wide as the wall simply has no
    // side columns.
    if (b - a <= 1e-4f) {
        return cells;
    }
    // Rounds up so no cell exceeds the limit: a span of 1.7 gives 2.27, hence 3 cells of about
    // 0.57. The small subtraction keeps rounding noise in an exact 1.5 from adding a third cell.
    const int n = std::max(1, static_cast<int>(std::ceil((b - a) / WallBuilder::kMaxCell - 1e-4f)));
    for (int i = 0; i < n; ++i) {
        const float c0 = a + (b - a) * static_cast<float>(i) / static_cast<float>(n);
        // The last cell ends on b itself rather than a computed value, so its edge meets the next
        // span exactly.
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
    const std::vector<std::pair<float, float>> sideRows = [&] {
        auto all = rows;
        all.insert(all.end(), upper.begin(), upper.end());
        return all;
    }();
    // The outline's strips lie on the runner's face, just outside the opening, and need no collider.
    const float w = kOutlineWidth;
    // With a thickness of 0.4 this is -0.21; a strip 0.02 deep then reaches from -0.22 to -0.20,
    // its back flush with the wall's face.
    const float faceZ = -0.5f * depth - 0.01f;
    auto strip = [&](std::vector<engine::GameObject*>& edge, engine::GameObject& piece, const char* name,
                     float x0, float x1, float y0, float y1) {
        const glm::vec3 center{0.5f * (x0 + x1), 0.5f * (y0 + y1), faceZ};
        // The strip is a child of the piece, so its centre is turned from the wall's coordinates
        // into an offset from the piece.
        edge.push_back(PartBuilder::Visual(piece, name, center - piece.transform().localPosition,
                                           {x1 - x0, y1 - y0, 0.02f}));
    };
    for (int c = 0; c < 3; ++c) {
        for (size_t k = 0; k < columns[c].size(); ++k) {
            const auto& [x0, x1] = columns[c][k];
            // The side columns that border the opening: the left one is the last on its side.
            const bool left = c == 0 && k + 1 == columns[c].size();
            const bool right = c == 2 && k == 0;
            for (const auto& [y0, y1] : c == 1 ? upper : sideRows) {
                const glm::vec3 center{0.5f * (x0 + x1), 0.5f * (y0 + y1), 0.0f};
                const glm::vec3 size{x1 - x0, y1 - y0, depth};
                engine::GameObject* piece = Piece(parent, fmt::format("Piece_{:02}", result.pieces.size()),
                                                  center, size, o.pieceLayer, o.rigid);
                result.pieces.push_back(piece);
                // Row edges always include the opening's top, so a piece lies wholly below it or
                // wholly above it.
                const bool beside = y1 <= o.H + 1e-4f;
                const bool onTop = std::abs(y0 - o.H) < 1e-4f;
                if (c == 1 && onTop) {
                    strip(result.outlineTop, *piece, "Outline_Top", x0, x1, o.H, o.H + w);
                } else if ((left || right) && beside) {
                    strip(result.outlineSide, *piece, left ? "Outline_Left" : "Outline_Right",
                          left ? -half - w : half, left ? -half : half + w, y0, y1);
                } else if ((left || right) && onTop) {
                    // These short strips fill the two corners, which neither the middle columns
                    // nor the side strips cover.
                    strip(result.outlineTop, *piece, "Outline_Top", left ? -half - w : half,
                          left ? -half : half + w, o.H, o.H + w);
                }
            }
        }
    }
    if (o.rigid) {
        for (int i = 0; i < o.dressCount; ++i) {
            // Three blocks stand at -1.6, 0 and 1.6; a single one is centred, which also avoids
            // dividing by zero.
            const float x = o.dressCount == 1
                                ? 0.0f
                                : -1.6f + 3.2f * static_cast<float>(i) / static_cast<float>(o.dressCount - 1);
            result.dress.push_back(Piece(parent, fmt::format("Dress_{}", i),
                                         {x, WallKind::kTop + 0.15f, 0.0f}, {0.5f, 0.3f, 0.5f}, o.dressLayer,
                                         true));
        }
    }
    return result;
}

}  // namespace content
