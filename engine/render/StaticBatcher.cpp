// Static merging: one mesh per (material, group) in the root's space, drawn by "Combined Mesh" children.
#include "engine/render/StaticBatcher.h"

#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"

namespace engine {

namespace {

constexpr const char* kCombinedName = "Combined Mesh";

// The direct child of root that holds the object (root itself for its own renderers): the unit the game
// turns on and off, so merged geometry follows the group's activation.
GameObject* GroupOf(GameObject& root, GameObject& object) {
    GameObject* o = &object;
    while (o->parent() != nullptr && o->parent() != &root) {
        o = o->parent();
    }
    return o->parent() == &root ? o : &root;
}

}  // namespace

void StaticBatcher::Uncombine(GameObject& root) {
    std::vector<MeshRenderer*> renderers;
    root.GetComponentsInChildren(renderers, true);
    for (MeshRenderer* r : renderers) {
        r->m_Batched = false;
    }
    // Combined children sit under the groups (or the root); destroy them now so a rebuild starts clean.
    std::vector<GameObject*> doomed;
    auto collect = [&doomed](GameObject& parent) {
        for (size_t i = 0; i < parent.childCount(); ++i) {
            GameObject* child = parent.GetChild(i);
            if (child->name() == kCombinedName) {
                doomed.push_back(child);
            }
        }
    };
    collect(root);
    for (size_t i = 0; i < root.childCount(); ++i) {
        collect(*root.GetChild(i));
    }
    for (GameObject* o : doomed) {
        o->SetActive(false);
        root.scene().Destroy(o);
    }
}

int StaticBatcher::Combine(GameObject& root) {
    Uncombine(root);
    std::vector<MeshRenderer*> renderers;
    root.GetComponentsInChildren(renderers, true);

    struct Group {
        GameObject* holder = nullptr;
        std::shared_ptr<Material> material;
        bool castShadows = true;
        bool receiveShadows = true;
        std::vector<Mesh::Part> parts;
        std::vector<MeshRenderer*> sources;
    };
    std::map<std::tuple<GameObject*, const Material*, bool, bool>, Group> groups;
    for (MeshRenderer* r : renderers) {
        if (!r->isStatic || !r->enabled() || !r->mesh || r->materials.size() != 1 || !r->materials.front() ||
            r->mesh->subMeshCount() != 1 || r->IsDestroying() || r->gameObject().name() == kCombinedName) {
            continue;
        }
        GameObject* holder = GroupOf(root, r->gameObject());
        Group& g = groups[{holder, r->materials.front().get(), r->castShadows, r->receiveShadows}];
        g.holder = holder;
        g.material = r->materials.front();
        g.castShadows = r->castShadows;
        g.receiveShadows = r->receiveShadows;
        g.parts.push_back(Mesh::Part{r->mesh, glm::mat4(1.0f)});
        g.sources.push_back(r);
    }

    int made = 0;
    for (auto& [key, g] : groups) {
        if (g.sources.size() < 2) {
            continue;  // nothing to gain
        }
        // The merged mesh lives in the holder's space, so the holder can still be moved as a whole.
        const glm::mat4 toHolder = glm::inverse(g.holder->transform().WorldMatrix());
        for (size_t i = 0; i < g.parts.size(); ++i) {
            g.parts[i].matrix = toHolder * g.sources[i]->transform().WorldMatrix();
        }
        std::shared_ptr<Mesh> mesh = Mesh::Combine(g.parts);
        mesh->name = g.material->name.empty() ? std::string(kCombinedName) : g.material->name;
        GameObject* combined = g.holder->CreateChild(kCombinedName);
        combined->SetLayer(g.sources.front()->gameObject().layer());
        auto* renderer = combined->AddComponent<MeshRenderer>(mesh, g.material);
        renderer->castShadows = g.castShadows;
        renderer->receiveShadows = g.receiveShadows;
        renderer->isStatic = true;
        for (MeshRenderer* source : g.sources) {
            source->m_Batched = true;
        }
        ++made;
    }
    return made;
}

}  // namespace engine
