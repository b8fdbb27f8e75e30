// CacheManager: owns every pool of track parts, walls, coins and wall pass effects for the life of the
// scene, keyed by element id. The track builder takes from it and sweeps it back before each build.
#pragma once

#include <map>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "game/track/ResourceCache.h"

class CacheManager : public engine::Component {
public:
    // Pass-effect pools of the walls (kind 0, by wall id) and every track-part pool (kind 1).
    std::map<int, ResourceCache> fxCache;
    // Wall pools (kind 2).
    std::map<int, ResourceCache> doorCache;

    // Makes every pool with its initial objects, parented under the track generator's persistent root.
    // Pools that exist already are kept, so a second call creates nothing.
    void Init();
    // An object of element `id` (inactive). A track part (isFx false) has its Hole reset. Null, with
    // an error naming the id, when there is no pool for it; null after the pool's own warning when its
    // template is missing.
    engine::GameObject* Get(int id, bool isFx);
    engine::GameObject* GetDoor(int id);
    void Return(int id, engine::GameObject* obj);
    // Puts back every road, slope and wall object; pass effects return themselves.
    void ReturnAll();
    bool IsInitialised() const { return m_Initialised; }

private:
    bool m_Initialised = false;
};
