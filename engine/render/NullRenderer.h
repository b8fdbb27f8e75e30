// NullRenderer: the renderer without GL. It culls, sorts and batches exactly like GlesRenderer and fills
// RenderStats, so logic tests count draw calls and the headless game runs without a context.
#pragma once

#include "engine/render/Renderer.h"

namespace engine {

class NullRenderer final : public Renderer {
public:
    explicit NullRenderer(Scene& scene) : Renderer(scene) {}
};

}  // namespace engine
