// WallFlash: the crash flash of a breakable wall (the game's EdgeFlash): three hidden bars over the
// opening's outline, one along its top edge and one along each side, standing just in front of the
// outline strips. Each bar is a hot red core between ink rims, so it reads on the white strips and on
// every wall colour alike; it covers the strip it flashes and a little either side of it.
#pragma once

class EdgeFlash;

namespace engine {
class GameObject;
}

namespace content {

class WallFlash {
public:
    // Across a bar: twice the outline strips, and the ink rims on either edge of it.
    static constexpr float kThickness = 0.16f;
    static constexpr float kRim = 0.03f;

    WallFlash() = delete;
    // Adds the bars round a centred opening of W x H whose bottom is the road (the wall's plane is z = 0
    // of `root`) and the EdgeFlash that shows them.
    static EdgeFlash* Build(engine::GameObject& root, float W, float H);
};

}  // namespace content
