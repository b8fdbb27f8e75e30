// UIRoot's drawing half: the UI camera and the batches it submits to the scene's renderer.
#include "engine/ui/UIRoot.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"
#include "engine/ui/UIBatcher.h"
#include "engine/ui/UIWidget.h"

namespace engine {
namespace {

// The UI camera sits this far behind the root's plane, looking at it.
constexpr float kCameraDistance = 1000.0f;
// Vertices a batch's mesh has room for from the start (256 quads); a larger batch grows it once.
constexpr size_t kUiBatchVertexRoom = 1024;

}  // namespace

UIRoot::UIRoot() : m_Batcher(std::make_unique<UIBatcher>()) {}

UIRoot::~UIRoot() {
    OnDisable();
}

Camera* UIRoot::camera() const {
    return m_Camera.Get();
}

void UIRoot::Awake() {
    Camera* cam = gameObject().CreateChild("UICamera")->AddComponent<Camera>();
    m_Camera = cam;
    cam->orthographic = true;
    cam->clearFlags = CameraClearFlags::Depth;
    cam->nearClipPlane = 1.0f;
    cam->farClipPlane = kCameraDistance * 2.0f;
    SyncCamera();
}

void UIRoot::SyncCamera() {
    Camera* cam = camera();
    if (cam == nullptr) {
        return;
    }
    cam->transform().localPosition = glm::vec3(0.0f, 0.0f, -kCameraDistance);
    cam->transform().localRotation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    cam->orthographicSize = static_cast<float>(activeHeight()) * 0.5f * transform().lossyScale().y;
    cam->depth = cameraDepth;
    cam->cullingMask = layer >= 0 && layer < 32 ? (1u << static_cast<uint32_t>(layer)) : 0u;
}

int UIRoot::Rebuild() {
    m_Batcher->Build(*this);
    return static_cast<int>(m_Batcher->batches().size());
}

void UIRoot::LateUpdate() {
    SyncCamera();
    // Layout and hit tests need no meshes; build them only for frames that are drawn.
    Renderer* renderer = Renderer::Of(gameObject().scene());
    if (renderer == nullptr || !Screen::drawing()) {
        return;
    }
    Rebuild();
    Submit();
}

void UIRoot::Submit() {
    Renderer* renderer = Renderer::Of(gameObject().scene());
    if (renderer == nullptr) {
        return;
    }
    const std::vector<UIDrawBatch>& batches = m_Batcher->batches();
    const std::vector<UIVertex>& vertices = m_Batcher->vertices();
    const std::vector<uint32_t>& indices = m_Batcher->indices();
    const glm::mat4 matrix = transform().WorldMatrix();
    for (size_t i = 0; i < batches.size(); ++i) {
        if (i == m_Meshes.size()) {
            auto mesh = std::make_shared<Mesh>();
            mesh->name = "UI batch";
            // Room for a busy screen's batch, so that a label growing in a run does not reallocate.
            mesh->positions.reserve(kUiBatchVertexRoom);
            mesh->uvs.reserve(kUiBatchVertexRoom);
            mesh->colors.reserve(kUiBatchVertexRoom);
            mesh->normals.reserve(kUiBatchVertexRoom);
            mesh->indices.reserve(kUiBatchVertexRoom / 4 * 6);
            m_Meshes.push_back(std::move(mesh));
            // One material per slot: the slot's queue fixes the draw order of the batches.
            auto material = Material::Create("Unlit/UI");
            material->SetRenderQueue(RenderQueue::Overlay + static_cast<int>(i));
            m_Materials.push_back(std::move(material));
            m_OwnMaterials.emplace_back();
        }
        const UIDrawBatch& b = batches[i];
        Mesh& mesh = *m_Meshes[i];
        // Most frames rebuild the same batches: the mesh's version moves only when its contents do, so
        // the renderer keeps its copy without looking at the vertices.
        bool changed = mesh.positions.size() != b.vertexCount || mesh.indices.size() != b.indexCount;
        if (changed) {
            mesh.positions.resize(b.vertexCount);
            mesh.uvs.resize(b.vertexCount);
            mesh.colors.resize(b.vertexCount);
            mesh.normals.assign(b.vertexCount, glm::vec3(0.0f, 0.0f, -1.0f));
        }
        for (uint32_t v = 0; v < b.vertexCount; ++v) {
            const UIVertex& src = vertices[b.firstVertex + v];
            const glm::vec3 position(src.position, 0.0f);
            if (changed || mesh.positions[v] != position || mesh.uvs[v] != src.uv ||
                mesh.colors[v] != src.color) {
                changed = true;
                mesh.positions[v] = position;
                mesh.uvs[v] = src.uv;
                mesh.colors[v] = src.color;
            }
        }
        const auto first = indices.begin() + b.firstIndex;
        if (changed || !std::equal(first, first + b.indexCount, mesh.indices.begin())) {
            changed = true;
            mesh.indices.assign(first, first + b.indexCount);
        }
        if (changed) {
            mesh.RecalculateBounds();
        }
        if (b.material) {
            // The widget's own material: its callback sees it first, then the slot's copy takes its
            // shader and properties and draws in the slot's place of the order.
            if (b.rendered != nullptr && b.rendered->onRender) {
                b.rendered->onRender(*b.material);
            }
            std::shared_ptr<Material>& own = m_OwnMaterials[i];
            if (!own) {
                own = Material::Create("Unlit/UI");
                own->name = "UI batch (own material)";
                own->SetRenderQueue(RenderQueue::Overlay + static_cast<int>(i));
            }
            own->CopyPropertiesFrom(*b.material);
            own->SetMainTexture(b.texture);
            const Bounds& box = mesh.bounds();
            own->SetVector("_UIRect", glm::vec4(box.min.x, box.min.y, box.max.x, box.max.y));
            renderer->DrawMesh(m_Meshes[i], matrix, own, layer);
            continue;
        }
        if (m_Materials[i]->mainTexture() != b.texture) {
            m_Materials[i]->SetMainTexture(b.texture);
        }
        renderer->DrawMesh(m_Meshes[i], matrix, m_Materials[i], layer);
    }
}

}  // namespace engine
