#include "engine/ui/UITexture.h"

#include "engine/render/Texture.h"
#include "engine/ui/UIGeometry.h"

namespace engine {

void UITexture::MakePixelPerfect() {
    if (texture) {
        width = texture->width();
        height = texture->height();
    }
}

void UITexture::Fill(UIGeometry& out) const {
    if (!texture || width <= 0 || height <= 0) {
        return;
    }
    // Textures and render targets alike are sampled with v = 0 at the bottom of the picture.
    const float vTop = 1.0f - uvRect.y;
    const float vBottom = 1.0f - (uvRect.y + uvRect.w);
    out.AddQuad(localRect(), glm::vec4(uvRect.x, vTop, uvRect.x + uvRect.z, vBottom), color);
}

}  // namespace engine
