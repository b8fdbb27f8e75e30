// Renderer: the scene's drawing system. Made per scene, it registers as a SceneSystem and draws one frame
// in RenderStep (when Screen::drawing()). The frame, the same for every backend:
//   shadow pass: when RenderSettings::shadows is on and the main light casts shadows, the casters
//     within RenderSettings::shadowDistance of the main camera go into a directional shadow map;
//   then per camera by depth: clear (sky / solid colour / depth), the sky, the opaque draws frustum
//     culled and sorted by queue, shader and material, then the transparent draws back to front.
// Batching: at draw time, consecutive opaque draws of static renderers (and of any small mesh) that share
// a material are merged into one draw from a per-frame vertex buffer that is reused (no allocation once
// it has grown). Pooled track parts that are re-placed on every build thus batch with no rebuild step;
// StaticBatcher is the explicit merge for geometry that never moves.
// GlesRenderer draws with OpenGL ES 3.0; NullRenderer does the same bookkeeping and draws nothing.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Scene.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderStats.h"

namespace engine {

class Camera;
class Material;
class MeshRenderer;
class RenderTexture;
class Shader;

class Renderer : public SceneSystem {
public:
    // Meshes up to this many vertices batch even when their renderer is not static.
    static constexpr int kDynamicBatchVertices = 300;
    // A merged draw holds at most this many vertices.
    static constexpr int kMaxBatchVertices = 65535;

    explicit Renderer(Scene& scene);
    ~Renderer() override;
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // The renderer of a scene, or of the active scene; null when it has none.
    static Renderer* Of(const Scene& scene);
    static Renderer* Current();

    Scene& scene() const { return m_Scene; }
    void RenderStep() override;
    // Draws one frame now, whatever Screen::drawing() says.
    void Render();
    const RenderStats& LastStats() const { return m_Stats; }

    // Draws a mesh this frame only (effects, UI quads); layer is matched against camera culling masks.
    void DrawMesh(std::shared_ptr<const Mesh> mesh, const glm::mat4& matrix,
                  std::shared_ptr<Material> material, int layer = 0);

    // Reads a render texture back as width*height*4 bytes, top row first. False without GL.
    virtual bool ReadPixels(const RenderTexture& texture, std::vector<uint8_t>& rgba);
    virtual bool drawsPixels() const { return false; }
    // Blocks until every frame before the last one submitted has been drawn, so the CPU works at most
    // one frame ahead of the GPU. The frame loop calls it at present (the wait then counts there, not
    // as submission); a frame that starts with an older frame still queued waits for it itself.
    virtual void WaitFrameInFlight() {}
    // Compiles every registered shader now (a loading moment), so that the first frame that draws
    // one later, mid-run, has no compile: a visible hitch on a phone and thousands of allocations.
    // The compiler is released afterwards.
    virtual void PrepareShaders() {}

    bool batching = true;

protected:
    // One renderer-material pair (or one DrawMesh call) to draw.
    struct DrawItem {
        const Mesh* mesh = nullptr;
        const std::shared_ptr<const Mesh>* meshOwner = nullptr;  // valid during the frame
        Material* material = nullptr;
        const Shader* shader = nullptr;
        glm::mat4 matrix{1.0f};
        Mesh::SubMesh subMesh;
        uint64_t sortKey = 0;
        float distance = 0.0f;
        bool batchable = false;
        bool receiveShadows = true;
    };
    // A run of draw items sent as one draw: one item, or several merged (same material).
    struct DrawBatch {
        uint32_t first = 0;
        uint32_t count = 0;
        int vertices = 0;
        int indices = 0;
    };
    struct CameraPass {
        const Camera* camera = nullptr;
        glm::mat4 view{1.0f};
        glm::mat4 projection{1.0f};
        glm::vec3 position{0.0f};
        glm::ivec2 size{1, 1};
        RenderTexture* target = nullptr;
    };
    struct ShadowPass {
        bool active = false;
        glm::mat4 viewProjection{1.0f};
        float strength = 0.0f;
    };

    // Backend hooks, called in frame order. `items` is the sorted list the batches index into.
    virtual void BeginFrame() {}
    virtual void DrawShadows(const ShadowPass& /*pass*/, const std::vector<DrawItem>& /*items*/,
                             const std::vector<DrawBatch>& /*batches*/) {}
    virtual void BeginCamera(const CameraPass& /*pass*/, const ShadowPass& /*shadow*/) {}
    virtual void DrawSky(const CameraPass& /*pass*/, Material& /*sky*/) {}
    virtual void DrawBatches(const CameraPass& /*pass*/, const std::vector<DrawItem>& /*items*/,
                             const std::vector<DrawBatch>& /*batches*/) {}
    virtual void EndFrame() {}
    // Shadow map side in texels (the shadow projection snaps to texels against shimmering).
    virtual int shadowResolution() const { return 1024; }

private:
    void CollectCamera(const CameraPass& pass);
    void CollectShadowCasters(const ShadowPass& pass);
    void AddItems(const std::shared_ptr<const Mesh>& mesh,
                  const std::vector<std::shared_ptr<Material>>& materials, const glm::mat4& matrix,
                  const glm::vec3& eye, bool batchable, bool receiveShadows,
                  const glm::vec3* sortPoint = nullptr);
    bool MeshUsable(const Mesh& mesh);
    void MakeBatches(std::vector<DrawItem>& items, std::vector<DrawBatch>& batches, bool ignoreMaterial);
    void CountBatches(const std::vector<DrawItem>& items, const std::vector<DrawBatch>& batches, bool shadow);
    ShadowPass PlanShadows(const CameraPass* mainPass) const;

    struct QueuedMesh {
        std::shared_ptr<const Mesh> mesh;
        glm::mat4 matrix;
        std::shared_ptr<Material> material;
        int layer;
    };

    Scene& m_Scene;
    RenderStats m_Stats;
    std::vector<Camera*> m_Cameras;
    std::vector<DrawItem> m_Opaque;
    std::vector<DrawItem> m_Transparent;
    std::vector<DrawBatch> m_OpaqueBatches;
    std::vector<DrawBatch> m_TransparentBatches;
    std::vector<DrawItem> m_Casters;
    std::vector<DrawBatch> m_CasterBatches;
    std::vector<QueuedMesh> m_Queued;
    std::vector<std::shared_ptr<Material>> m_QueuedMaterial;
    std::vector<uint64_t> m_WarnedMeshes;
};

}  // namespace engine
