// GuideOutline: keeps the guide line's outline on the face of the wall the line points at. The runner
// scales its "Line" along its length to end 0.1 short of the wall's middle (Player::ShowLine), which is
// inside a wall as thick as ours; the outline is a flat child of the line that stands a fixed distance in
// the world back from that end, just in front of the wall's face and the white frame of its opening,
// whatever the distance. So a pose that fits is drawn inside the opening, and one that pokes out is drawn
// over the wall where it pokes out, instead of vanishing into it.
#pragma once

#include "content/track/WallKind.h"
#include "engine/core/Component.h"

namespace content {

class GuideOutline final : public engine::Component {
public:
    // From the line's end (0.1 before the wall's middle) back to just before the frame strips, which
    // stand 0.02 out of the wall's face.
    static constexpr float kSetBack = 0.5f * WallKind::kThickness - 0.1f + 0.05f;

    // Placed again each frame (the line's length changes as the runner nears the wall) and as soon as
    // the line is shown, so its first frame is right too.
    void OnEnable() override { Place(); }
    void LateUpdate() override { Place(); }

private:
    void Place();
};

}  // namespace content
