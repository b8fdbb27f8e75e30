// RenderStats: what one frame submitted, for tests, probes and benchmarks.
#pragma once

namespace engine {

struct RenderStats {
    int cameras = 0;
    int drawCalls = 0;        // every draw, the shadow pass and the sky included
    int shadowDrawCalls = 0;  // of which in the shadow pass
    int triangles = 0;
    int vertices = 0;
    int visibleRenderers = 0;  // renderer-material pairs that passed culling
    int culledRenderers = 0;   // renderer-material pairs outside a camera's view
    int batchedDraws = 0;      // draws that merged two or more renderers
    int shaderChanges = 0;
};

}  // namespace engine
