// GlesRenderer: the renderer on OpenGL ES 3.0. It needs a current GL context (engine::Application) for
// its whole life; programs, mesh buffers, textures and render targets are created on first use and
// cached (meshes and textures by id and version, freed once their owner is gone).
#pragma once

#include <memory>

#include "engine/render/Renderer.h"

namespace engine {

class GlesRenderer final : public Renderer {
public:
    explicit GlesRenderer(Scene& scene);
    ~GlesRenderer() override;

    bool ReadPixels(const RenderTexture& texture, std::vector<uint8_t>& rgba) override;
    // False when there was no current GL context at construction.
    bool drawsPixels() const override;
    void WaitFrameInFlight() override;
    void PrepareShaders() override;
    // What the renderer holds in the driver: the shaders' linked programs (shaders with the same sources
    // share one; the shadow pass's own is not counted), mesh buffers, textures, and the colour surfaces
    // of render textures (two for one drawn on frames back to back and sampled from the frame before).
    struct GpuObjects {
        size_t programs = 0;
        size_t meshes = 0;
        size_t textures = 0;
        size_t surfaces = 0;
    };
    GpuObjects gpuObjects() const;

    // Side of the square shadow map in pixels (applied on the next frame).
    int shadowMapSize = 1024;
    // Frames drawn back to back sample what the frame before drew into the shadow map and into render
    // textures drawn every frame (two surfaces each, drawn in turn): moving casters' shadows and live
    // previews trail by one frame. On a software rasteriser, sampling what the same frame drew makes
    // submission wait until it is rasterised; a GPU orders that itself. On by default for software
    // rasterisers only.
    bool sampleLastFrame = false;

protected:
    void BeginFrame() override;
    void DrawShadows(const ShadowPass& pass, const std::vector<DrawItem>& items,
                     const std::vector<DrawBatch>& batches) override;
    void BeginCamera(const CameraPass& pass, const ShadowPass& shadow) override;
    void DrawSky(const CameraPass& pass, Material& sky) override;
    void DrawBatches(const CameraPass& pass, const std::vector<DrawItem>& items,
                     const std::vector<DrawBatch>& batches) override;
    void EndFrame() override;
    int shadowResolution() const override;

private:
    struct Device;
    std::unique_ptr<Device> m_Device;
};

}  // namespace engine
