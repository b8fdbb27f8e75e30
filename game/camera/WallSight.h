// WallSight: keeps the runner in view at the walls it goes through. Outside the sprint a cleanly passed
// wall stays whole, and the running camera, above and behind the runner, looks at it through that wall
// until the lens has crossed it. Each frame after the updates WallSight gives the breakable walls'
// shared materials the runner's feet ("_SightPos", w = 1; its model's, which a jump lifts) and the size
// of its pose ("_SightBox": width, height); their shader then dithers away whatever lies between the
// camera and the runner and leaves the rest of the wall as it is (engine/render/FadeModel says exactly
// what it keeps). A hole wall's own material instance is fed the same by its Hole.
#pragma once

#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace engine {
class Material;
}
class Player;

class WallSight : public engine::Component {
public:
    // The materials to feed (shared by every wall that uses them); set by the scene.
    std::vector<std::shared_ptr<engine::Material>> materials;

    void LateUpdate() override;
    // Without a feeder the walls are drawn whole: the shared materials outlive the scene.
    void OnDisable() override;
    void OnDestroy() override;

    // Gives `material` the sight of `runner`, or none (w = 0) without a live runner.
    static void Feed(engine::Material& material, const Player* runner);

private:
    void FeedAll(const Player* runner);
};
