#include "content/actors/GuideOutline.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace content {

void GuideOutline::Place() {
    engine::Transform& ts = transform();
    const engine::Transform* line = ts.parent();
    if (line == nullptr) {
        return;
    }
    // The line's local z runs from the runner (0) to its end (1) over its length.
    const float length = line->localScale.z;
    ts.localPosition.z = length > 0.0f ? std::max(0.0f, 1.0f - kSetBack / length) : 0.0f;
}

}  // namespace content
