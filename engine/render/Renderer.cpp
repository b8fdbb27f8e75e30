// The frame every renderer shares: cameras by depth, culling, sorting, draw-time batching, the shadow
// plan and the statistics. Backends only turn the resulting batches into draws.
#include "engine/render/Renderer.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/Frustum.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Shader.h"

namespace engine {

namespace {

// The list lives inside the function so that it exists the first time it is asked for, whatever
// the order of static initialisation. It holds raw pointers: the constructor adds one and the
// destructor takes it out.
std::vector<Renderer*>& AllRenderers() {
    static std::vector<Renderer*> renderers;
    return renderers;
}

// The range test must come before the shift, because shifting a 32-bit value by 32 or more is
// undefined. A layer outside 0 to 31 therefore matches no mask. With mask 5 (binary 101), layers 0
// and 2 pass and layer 1 does not.
bool OnLayer(uint32_t mask, int layer) {
    return layer >= 0 && layer < 32 && ((mask >> static_cast<uint32_t>(layer)) & 1u) != 0;
}

}  // namespace

Renderer::Renderer(Scene& scene) : m_Scene(scene) {
    // Room for a busy frame's items (a run draws a few hundred before batching), so that a new high-water
    // mark mid-run grows nothing; the batch lists take the same room when they are first made.
    constexpr size_t kItemRoom = 1024;
    m_Opaque.reserve(kItemRoom);
    m_Transparent.reserve(kItemRoom);
    m_Casters.reserve(kItemRoom);
    scene.AddSystem(this);
    AllRenderers().push_back(this);
}

// Undoes both registrations of the constructor. The scene is held by reference and called here, so
// it has to outlive its renderer.
Renderer::~Renderer() {
    m_Scene.RemoveSystem(this);
    auto& all = AllRenderers();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

// A linear search by scene address. If a scene has several renderers, the one constructed first is
// returned.
Renderer* Renderer::Of(const Scene& scene) {
    for (Renderer* r : AllRenderers()) {
        if (&r->m_Scene == &scene) {
            return r;
        }
    }
    return nullptr;
}

Renderer* Renderer::Current() {
    Scene* active = Scene::Active();
    return active != nullptr ? Of(*active) : nullptr;
}

// The queue is emptied on skipped frames too. Otherwise DrawMesh calls would pile up while nothing
// is drawn and all appear together in the next drawn frame.
void Renderer::RenderStep() {
    if (Screen::drawing()) {
        Render();
    } else {
        m_Queued.clear();
    }
}

// The queue shares ownership of the mesh and material, so the caller may drop its own pointers
// before the frame is drawn. An entry lasts for one frame and is offered to every camera whose
// mask has its layer. It casts no shadow, since CollectShadowCasters reads only the MeshRenderers.
void Renderer::DrawMesh(std::shared_ptr<const Mesh> mesh, const glm::mat4& matrix,
                        std::shared_ptr<Material> material, int layer) {
    if (mesh && material) {
        m_Queued.push_back(QueuedMesh{std::move(mesh), matrix, std::move(material), layer});
    }
}

bool Renderer::ReadPixels(const RenderTexture& /*texture*/, std::vector<uint8_t>& rgba) {
    rgba.clear();
    return false;
}

// Runs one frame in a fixed order: sort the cameras, draw the shadow map once, then collect,
// batch, count and draw for each camera. The item and batch lists are members reused by every
// camera, so one camera's draws must be issued before the next camera is collected.
void Renderer::Render() {
    m_Stats = RenderStats{};
    BeginFrame();

    m_Cameras.clear();
    for (Camera* camera : Camera::allCameras()) {
        if (&camera->gameObject().scene() == &m_Scene) {
            m_Cameras.push_back(camera);
        }
    }
    // By depth, equal depths in enabling order; an insertion sort (stable_sort would allocate).
    for (size_t i = 1; i < m_Cameras.size(); ++i) {
        // The strict comparison stops the walk at an equal depth, which is what keeps ties in
        // their original order.
        for (size_t j = i; j > 0 && m_Cameras[j]->depth < m_Cameras[j - 1]->depth; --j) {
            std::swap(m_Cameras[j], m_Cameras[j - 1]);
        }
    }

    // The shadow map follows the main camera (or the first one drawing to the screen).
    const Camera* mainCamera = nullptr;
    // A camera marked main that draws into a texture is passed over. If no camera draws to the
    // screen, mainCamera stays null and the frame has no shadow pass.
    for (const Camera* camera : m_Cameras) {
        if (camera->isMain && !camera->targetTexture) {
            mainCamera = camera;
            break;
        }
    }
    for (const Camera* camera : m_Cameras) {
        if (mainCamera == nullptr && !camera->targetTexture) {
            mainCamera = camera;
        }
    }

    auto makePass = [](const Camera& camera) {
        CameraPass pass;
        pass.camera = &camera;
        pass.size = camera.pixelSize();
        pass.view = camera.ViewMatrix();
        // The casts keep the aspect ratio from being an integer division: 1920 by 1080 gives about
        // 1.78, not 1.
        pass.projection =
            camera.ProjectionMatrix(static_cast<float>(pass.size.x) / static_cast<float>(pass.size.y));
        pass.position = camera.transform().position();
        pass.target = camera.targetTexture.get();
        return pass;
    };

    ShadowPass shadow;
    if (mainCamera != nullptr) {
        const CameraPass mainPass = makePass(*mainCamera);
        shadow = PlanShadows(&mainPass);
    }
    // The casters are drawn before the first BeginCamera, so every camera receives the same
    // finished shadow plan. An inactive plan is still passed on to the cameras.
    if (shadow.active) {
        CollectShadowCasters(shadow);
        MakeBatches(m_Casters, m_CasterBatches, true);
        CountBatches(m_Casters, m_CasterBatches, true);
        DrawShadows(shadow, m_Casters, m_CasterBatches);
    }

    for (const Camera* camera : m_Cameras) {
        const CameraPass pass = makePass(*camera);
        ++m_Stats.cameras;
        BeginCamera(pass, shadow);
        const std::shared_ptr<Material>& sky = RenderSettings::skybox;
        // The sky bypasses MakeBatches and CountBatches, so its single three-vertex triangle is
        // added to the statistics by hand.
        if (camera->clearFlags == CameraClearFlags::Skybox && sky && sky->shader() != nullptr) {
            DrawSky(pass, *sky);
            ++m_Stats.drawCalls;
            ++m_Stats.triangles;
            m_Stats.vertices += 3;
        }
        // Batches refer to items by index, so the lists must not be sorted or changed between
        // MakeBatches and DrawBatches. Opaque items go first so that transparent ones blend over
        // them.
        CollectCamera(pass);
        MakeBatches(m_Opaque, m_OpaqueBatches, false);
        MakeBatches(m_Transparent, m_TransparentBatches, false);
        CountBatches(m_Opaque, m_OpaqueBatches, false);
        CountBatches(m_Transparent, m_TransparentBatches, false);
        DrawBatches(pass, m_Opaque, m_OpaqueBatches);
        DrawBatches(pass, m_Transparent, m_TransparentBatches);
    }

    EndFrame();
    // Cleared only after the last camera, because draw items point at the mesh pointers stored
    // inside this queue.
    m_Queued.clear();
}

// A valid mesh without indices is skipped silently, while an invalid one is logged once per mesh
// id. Validate runs again on that path because the cached check keeps only the verdict, not the
// reason.
bool Renderer::MeshUsable(const Mesh& mesh) {
    if (mesh.ValidCached()) {
        return !mesh.indices.empty();
    }
    if (std::find(m_WarnedMeshes.begin(), m_WarnedMeshes.end(), mesh.id()) == m_WarnedMeshes.end()) {
        m_WarnedMeshes.push_back(mesh.id());
        std::string reason;
        mesh.Validate(&reason);
        Log::Error("render: skipping an invalid mesh: {}", reason);
    }
    return false;
}

// Adds one item per usable material, all sharing one matrix and one distance. The mesh argument
// must refer to a pointer that stays in place until the draws are done, since each item stores its
// address in meshOwner; a temporary would leave that dangling.
void Renderer::AddItems(const std::shared_ptr<const Mesh>& mesh,
                        const std::vector<std::shared_ptr<Material>>& materials, const glm::mat4& matrix,
                        const glm::vec3& eye, bool batchable, bool receiveShadows,
                        const glm::vec3* sortPoint) {
    const glm::vec3 at =
        sortPoint != nullptr ? *sortPoint : glm::vec3(matrix * glm::vec4(mesh->bounds().center(), 1.0f));
    const float distance = glm::length(at - eye);
    // The index advances past null materials too, so the remaining materials keep their own
    // sub-mesh: with a null at 0, material 1 still draws sub-mesh 1.
    for (size_t i = 0; i < materials.size(); ++i) {
        Material* material = materials[i].get();
        if (material == nullptr || material->shader() == nullptr) {
            continue;
        }
        DrawItem item;
        item.mesh = mesh.get();
        item.meshOwner = &mesh;
        item.material = material;
        item.shader = material->shader();
        item.matrix = matrix;
        item.subMesh = mesh->GetSubMesh(static_cast<int>(i));
        item.distance = distance;
        item.batchable = batchable && item.shader->def().batches;
        item.receiveShadows = receiveShadows;
        item.sortKey = static_cast<uint64_t>(material->renderQueue());
        (material->transparent() ? m_Transparent : m_Opaque).push_back(item);
    }
}

void Renderer::CollectCamera(const CameraPass& pass) {
    m_Opaque.clear();
    m_Transparent.clear();
    // Projection times view maps world space to clip space, so the planes can be tested against
    // bounds already moved into world space.
    const Frustum frustum = Frustum::FromMatrix(pass.projection * pass.view);
    const uint32_t mask = pass.camera->cullingMask;
    for (const MeshRenderer* renderer : MeshRenderer::allRenderers()) {
        const GameObject& object = renderer->gameObject();
        // The tests for a missing mesh and for no materials must stay ahead of the code below,
        // which dereferences the mesh.
        if (&object.scene() != &m_Scene || renderer->m_Batched || !renderer->mesh ||
            renderer->materials.empty() || !OnLayer(mask, object.layer())) {
            continue;
        }
        const Mesh& mesh = *renderer->mesh;
        if (!MeshUsable(mesh)) {
            continue;
        }
        const glm::mat4 matrix = object.transform().WorldMatrix();
        if (!frustum.Intersects(mesh.bounds().Transformed(matrix))) {
            m_Stats.culledRenderers += static_cast<int>(renderer->materials.size());
            continue;
        }
        // Only meshes with one sub-mesh can merge here. A static renderer may have up to
        // kMaxBatchVertices vertices, while a moving one must also fit kDynamicBatchVertices.
        // AddItems then lets the shader veto batching.
        const bool batchable = batching && mesh.subMeshCount() == 1 &&
                               mesh.vertexCount() <= kMaxBatchVertices &&
                               (renderer->isStatic || mesh.vertexCount() <= kDynamicBatchVertices);
        // An object without a parent falls back to its own bounds centre, because a null sort
        // point is passed on.
        const Transform* anchor = renderer->sortByParent ? object.transform().parent() : nullptr;
        const glm::vec3 sortPoint = anchor != nullptr ? anchor->position() : glm::vec3(0.0f);
        AddItems(renderer->mesh, renderer->materials, matrix, pass.position, batchable,
                 renderer->receiveShadows, anchor != nullptr ? &sortPoint : nullptr);
    }
    for (const QueuedMesh& queued : m_Queued) {
        if (!OnLayer(mask, queued.layer) || !MeshUsable(*queued.mesh)) {
            continue;
        }
        if (!frustum.Intersects(queued.mesh->bounds().Transformed(queued.matrix))) {
            ++m_Stats.culledRenderers;
            continue;
        }
        const bool batchable = batching && queued.mesh->subMeshCount() == 1 &&
                               queued.mesh->vertexCount() <= kDynamicBatchVertices;
        // AddItems expects a list of materials, so a one-element member vector is refilled here,
        // which avoids an allocation for each queued mesh.
        m_QueuedMaterial.assign(1, queued.material);
        AddItems(queued.mesh, m_QueuedMaterial, queued.matrix, pass.position, batchable, true);
    }
    // Adds up over the cameras: a renderer with one material seen by two cameras counts twice.
    m_Stats.visibleRenderers += static_cast<int>(m_Opaque.size() + m_Transparent.size());

    // Opaque: by queue, then shader, material and shadow receiving, so equal materials sit together and
    // the state changes least; transparent: by queue, then back to front.
    std::sort(m_Opaque.begin(), m_Opaque.end(), [](const DrawItem& a, const DrawItem& b) {
        if (a.sortKey != b.sortKey) {
            return a.sortKey < b.sortKey;
        }
        if (a.shader->index() != b.shader->index()) {
            return a.shader->index() < b.shader->index();
        }
        if (a.material->id() != b.material->id()) {
            return a.material->id() < b.material->id();
        }
        // MakeBatches joins neighbours only, so items that cannot merge must not sit between those
        // that can. For one material, the order batchable, single, batchable would cost three
        // draws; sorted with batchable first it costs two.
        if (a.receiveShadows != b.receiveShadows) {
            return a.receiveShadows;
        }
        if (a.batchable != b.batchable) {
            return a.batchable;
        }
        return a.mesh->id() < b.mesh->id();
    });
    std::sort(m_Transparent.begin(), m_Transparent.end(), [](const DrawItem& a, const DrawItem& b) {
        if (a.sortKey != b.sortKey) {
            return a.sortKey < b.sortKey;
        }
        // Batchability plays no part here, since blending needs the back-to-front order. Pieces
        // sorted by one parent have equal distances, so the material id below brings those with
        // the same material together.
        if (a.distance != b.distance) {
            return a.distance > b.distance;
        }
        return a.material->id() < b.material->id();
    });
}

Renderer::ShadowPass Renderer::PlanShadows(const CameraPass* mainPass) const {
    ShadowPass plan;
    if (!RenderSettings::shadows || mainPass == nullptr || RenderSettings::shadowDistance <= 0.0f) {
        return plan;
    }
    // Only the first light found in this scene is considered. If it casts no shadows, no other
    // light is tried.
    const Light* light = nullptr;
    for (const Light* l : Light::allLights()) {
        if (&l->gameObject().scene() == &m_Scene) {
            light = l;
            break;
        }
    }
    if (light == nullptr || !light->shadows || light->shadowStrength <= 0.0f) {
        return plan;
    }
    // A sphere around the slice of the camera's view up to the shadow distance: its size does not change
    // as the camera turns, so shadow texels stay put.
    const Camera& camera = *mainPass->camera;
    const float aspect = static_cast<float>(mainPass->size.x) / static_cast<float>(mainPass->size.y);
    // The lower limits keep the slice from being empty, even when the shadow distance is shorter
    // than the near plane. With near 0.3, far 1000 and shadow distance 50 it runs from 0.3 to 50.
    const float nearDist = std::max(camera.nearClipPlane, 0.01f);
    const float farDist =
        std::max(std::min(camera.farClipPlane, RenderSettings::shadowDistance), nearDist + 0.01f);
    const glm::mat4 cameraToWorld = glm::inverse(mainPass->view);
    glm::vec3 corners[8];
    // The three bits of i choose right, top and far. Corner 5 (binary 101) is right, bottom, far.
    // Depth is positive because view space looks along +z.
    for (int i = 0; i < 8; ++i) {
        const float d = (i & 4) ? farDist : nearDist;
        // The field of view is kept below 180 degrees, where the tangent of the half angle has no
        // finite value. At 60 degrees and distance 50 the half height is about 28.9.
        float halfH = camera.orthographic
                          ? camera.orthographicSize
                          : d * std::tan(glm::radians(std::clamp(camera.fieldOfView, 0.01f, 179.0f)) * 0.5f);
        const float halfW = halfH * aspect;
        const glm::vec3 local((i & 1) ? halfW : -halfW, (i & 2) ? halfH : -halfH, d);
        corners[i] = glm::vec3(cameraToWorld * glm::vec4(local, 1.0f));
    }
    glm::vec3 centre(0.0f);
    for (const glm::vec3& c : corners) {
        centre += c / 8.0f;
    }
    float radius = 0.0f;
    for (const glm::vec3& c : corners) {
        radius = std::max(radius, glm::length(c - centre));
    }
    // Rounding up hides small float differences between frames that would otherwise change the
    // texel size below.
    radius = std::ceil(radius);

    const glm::vec3 dir = light->direction();
    // When the light points almost straight up or down, +y is nearly parallel to it and cannot
    // define a sideways axis, so +z takes its place.
    const glm::vec3 up = std::abs(dir.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
    // The view is placed at the origin, not at the camera, so it only rotates. The snapping grid
    // below then stays fixed in the world while the camera moves.
    const glm::mat4 lightView = glm::lookAtLH(glm::vec3(0.0f), dir, up);
    glm::vec3 c = glm::vec3(lightView * glm::vec4(centre, 1.0f));
    // The width of one shadow texel in world units. With radius 64 and resolution 1024 it is
    // 0.125, so a centre x of 10.3 snaps to 10.25. Moving in whole texels stops shadow edges from
    // shimmering.
    const float texel = 2.0f * radius / static_cast<float>(std::max(shadowResolution(), 1));
    c.x = std::floor(c.x / texel) * texel;
    c.y = std::floor(c.y / texel) * texel;
    // Casters up to three radii towards the light still throw their shadow into the area.
    const glm::mat4 lightProj = glm::orthoLH_NO(c.x - radius, c.x + radius, c.y - radius, c.y + radius,
                                                c.z - 3.0f * radius, c.z + radius);
    plan.active = true;
    plan.viewProjection = lightProj * lightView;
    plan.strength = std::clamp(light->shadowStrength, 0.0f, 1.0f);
    return plan;
}

void Renderer::CollectShadowCasters(const ShadowPass& pass) {
    m_Casters.clear();
    const Frustum frustum = Frustum::FromMatrix(pass.viewProjection);
    for (const MeshRenderer* renderer : MeshRenderer::allRenderers()) {
        const GameObject& object = renderer->gameObject();
        if (&object.scene() != &m_Scene || renderer->m_Batched || !renderer->castShadows || !renderer->mesh) {
            continue;
        }
        // One opaque material whose shader casts shadows is enough for the whole renderer, which
        // adds a single item however many materials it has.
        const Material* caster = nullptr;
        for (const auto& material : renderer->materials) {
            if (material && material->shader()->castsShadows() && !material->transparent()) {
                caster = material.get();
                break;
            }
        }
        if (caster == nullptr || !MeshUsable(*renderer->mesh)) {
            continue;
        }
        const Mesh& mesh = *renderer->mesh;
        const glm::mat4 matrix = object.transform().WorldMatrix();
        if (!frustum.Intersects(mesh.bounds().Transformed(matrix))) {
            continue;
        }
        DrawItem item;
        item.mesh = &mesh;
        item.meshOwner = &renderer->mesh;
        item.material = const_cast<Material*>(caster);
        item.shader = caster->shader();
        item.matrix = matrix;
        item.subMesh = mesh.GetSubMesh(0);
        // A mesh with several sub-meshes is drawn here as its whole index list in one go, so
        // unlike in CollectCamera it may still be batched.
        if (mesh.subMeshCount() > 1) {
            item.subMesh = Mesh::SubMesh{0, static_cast<uint32_t>(mesh.indices.size())};
        }
        item.batchable = batching && mesh.vertexCount() <= kMaxBatchVertices &&
                         (renderer->isStatic || mesh.vertexCount() <= kDynamicBatchVertices);
        m_Casters.push_back(item);
    }
    // Depth only: the material does not matter, so batchable casters all go together.
    std::sort(m_Casters.begin(), m_Casters.end(), [](const DrawItem& a, const DrawItem& b) {
        if (a.batchable != b.batchable) {
            return a.batchable;
        }
        return a.mesh->id() < b.mesh->id();
    });
}

// A single greedy pass that extends only the last batch, so the items must already be sorted.
// Materials A, A, B, A give three batches: items 0 to 1, item 2 and item 3.
void Renderer::MakeBatches(std::vector<DrawItem>& items, std::vector<DrawBatch>& batches,
                           bool ignoreMaterial) {
    batches.clear();
    // Never more batches than items: room for as many as the item list has, so the batches grow only
    // when the items themselves did.
    batches.reserve(items.capacity());
    for (uint32_t i = 0; i < items.size(); ++i) {
        const DrawItem& item = items[i];
        const int vertices = item.mesh->vertexCount();
        const int indices = static_cast<int>(item.subMesh.indexCount);
        if (!batches.empty()) {
            DrawBatch& last = batches.back();
            const DrawItem& head = items[last.first];
            // Comparing with the head is enough, because every member had to match it to join. The
            // vertex limit is tested only when joining, so an item above it still gets a batch of
            // its own.
            const bool joins = head.batchable && item.batchable &&
                               (ignoreMaterial || (head.material == item.material &&
                                                   head.receiveShadows == item.receiveShadows)) &&
                               last.vertices + vertices <= kMaxBatchVertices;
            if (joins) {
                ++last.count;
                last.vertices += vertices;
                last.indices += indices;
                continue;
            }
        }
        batches.push_back(DrawBatch{i, 1, vertices, indices});
    }
}

void Renderer::CountBatches(const std::vector<DrawItem>& items, const std::vector<DrawBatch>& batches,
                            bool shadow) {
    // Starts at null for each list, so the first batch of a camera list counts as a change:
    // shaders S, S, T count two. Shadow batches count none.
    const Shader* previous = nullptr;
    for (const DrawBatch& batch : batches) {
        ++m_Stats.drawCalls;
        if (shadow) {
            ++m_Stats.shadowDrawCalls;
        }
        m_Stats.triangles += batch.indices / 3;
        m_Stats.vertices += batch.vertices;
        if (batch.count > 1) {
            ++m_Stats.batchedDraws;
        }
        const Shader* shader = items[batch.first].shader;
        if (!shadow && shader != previous) {
            ++m_Stats.shaderChanges;
            previous = shader;
        }
    }
}

}  // namespace engine
