// RenderTexture: a colour + depth target of a fixed size. A camera whose targetTexture is set draws into
// it instead of the screen; materials can sample it like any texture (UI previews). Read it back with
// Renderer::ReadPixels.
#pragma once

#include <memory>

#include "engine/render/Texture.h"

namespace engine {

class RenderTexture final : public Texture {
public:
    RenderTexture(int width, int height, bool depth = true);
    static std::shared_ptr<RenderTexture> Create(int width, int height, bool depth = true) {
        return std::make_shared<RenderTexture>(width, height, depth);
    }

    bool hasDepth() const { return m_Depth; }
    bool isRenderTexture() const override { return true; }

private:
    bool m_Depth;
};

}  // namespace engine
