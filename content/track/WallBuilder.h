// WallBuilder: a wall as a grid of box pieces around one centred opening of W x H whose bottom is the
// road. Column and row edges fall on the opening's edges, so no piece ever reaches into it; the wall
// also gets a white outline of thin strips round the opening (visual only) for reading it from afar,
// each strip a child of the piece it lies on, so a piece knocked off takes its part of the outline.
#pragma once

#include <vector>

#include "content/track/WallKind.h"

namespace engine {
class GameObject;
}

namespace content {

class WallBuilder {
public:
    struct Options {
        float W = 1.0f;
        float H = 1.0f;
        // Breakable walls: every piece a held (kinematic) rigid body. Otherwise static colliders.
        bool rigid = true;
        int pieceLayer = 0;
        // Decoration blocks on the crest (breakable walls only: they are rigid bodies too).
        int dressCount = 0;
        int dressLayer = 0;
    };
    struct Result {
        std::vector<engine::GameObject*> pieces;  // structural pieces, column by column, bottom up
        std::vector<engine::GameObject*> dress;
        // The outline's strips: "Outline_Top" along the top edge (the corners included), "Outline_Left"
        // and "Outline_Right" along the sides, each on the runner's face of one bordering piece.
        std::vector<engine::GameObject*> outlineTop;
        std::vector<engine::GameObject*> outlineSide;
    };

    static constexpr float kMaxCell = 0.75f;
    static constexpr float kOutlineWidth = 0.08f;

    WallBuilder() = delete;
    // Pieces are direct children of `parent`; the wall's plane is z = 0 of the parent.
    static Result Build(engine::GameObject& parent, const Options& options);
};

}  // namespace content
