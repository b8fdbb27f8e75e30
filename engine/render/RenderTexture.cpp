// A GPU-only texture that cameras draw into.
#include "engine/render/RenderTexture.h"

namespace engine {

RenderTexture::RenderTexture(int width, int height, bool depth)
    : Texture(GpuOnly{}, width, height), m_Depth(depth) {}

}  // namespace engine
