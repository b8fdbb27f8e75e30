// ResourceCache: one pool of scene objects made from one template. Idle objects are inactive and handed
// out first in, first out; the pool grows by its initial count when it runs dry and never shrinks.
#pragma once

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace engine {
struct Prefab;
}

class ResourceCache {
public:
    // Pool kinds: how a new object is prepared.
    static constexpr int kFx = 0;    // pass effect of a wall
    static constexpr int kPart = 1;  // track part: road, bridge, corner, coin, slope piece
    static constexpr int kDoor = 2;  // wall

    // Idle objects, in the order they will be handed out.
    std::vector<engine::Ref<engine::GameObject>> _Cache;
    // Handed out and not yet returned, in hand-out order.
    std::vector<engine::Ref<engine::GameObject>> _ItemInScene;
    int m_InitialCacheSize = 0;
    const engine::Prefab* m_Template = nullptr;
    std::string m_ResourceName;
    int m_id = 0;
    int m_type = kPart;

    // `root` is the persistent parent of every pooled object (the track generator's root; null: the
    // scene root). Creates the initial objects at once.
    ResourceCache(int id, std::string resourceName, int initialCacheSize, int type,
                  engine::Ref<engine::GameObject> root = nullptr);
    ResourceCache(ResourceCache&&) = default;
    ResourceCache& operator=(ResourceCache&&) = default;

    void CreateResources(int n);
    // An idle object, still inactive; null when the template is missing.
    engine::GameObject* Get();
    void Return(engine::GameObject* obj);
    void ReturnAll();
    // Forgets both lists and the template; the objects stay in the scene.
    void Clear();
    // Destroys every object (handed out first, then idle) and clears.
    void Reset();

private:
    void Prepare(engine::GameObject& obj) const;

    engine::Ref<engine::GameObject> m_Root;
};
