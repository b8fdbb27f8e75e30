/*
 * Sets up one object pool per element and passes requests on to them by element id. Init reads the
 * element lists and builds the pools; Get and GetDoor then take objects out, Return puts one back,
 * and ReturnAll sweeps up what a finished build still holds. Walls have pools of their own,
 * because the same id also names their pass effect in the other map. Init has to run before the
 * first request, since an id without a pool yields null.
 */
#include "game/track/CacheManager.h"

#include <string>

#include "engine/core/Log.h"
#include "game/data/CsvUtils.h"
#include "game/data/HelpUtil.h"
#include "game/obstacles/Hole.h"
#include "game/platform/Platform.h"
#include "game/track/WorldGenerator.h"

namespace {

// Starting sizes per pool, not limits: a pool that runs dry makes more objects.
constexpr int kFxCount = 3;
constexpr int kPartCount = 3;
constexpr int kCoinCount = 30;
constexpr int kDoorCount = 5;
constexpr int kSlopeCount = 1;

// The walls named "Door2" come from the B folders in the build's A/B variant.
std::string DoorFolder(const std::string& folder, const std::string& resourceName) {
    if (resourceName == "Door2" && Platform::GetABVersion16() == 1) {
        return folder + "_B/";
    }
    return folder + "/";
}

}  // namespace

void CacheManager::Init() {
    const WorldGenerator* world = GetComponent<WorldGenerator>();
    engine::Ref<engine::GameObject> root = world ? world->dontDestoryRoot : nullptr;
    // The first pool made for an id stays. Wall effects and track parts share `fxCache`, so their
    // ids must not overlap, or the part made later would get no pool.
    auto make = [&root](std::map<int, ResourceCache>& map, int id, std::string path, int count, int type) {
        if (map.find(id) == map.end()) {
            map.try_emplace(id, id, std::move(path), count, type, root);
        }
    };
    for (int id : CsvUtils::GetDoorList()) {
        if (const Element* e = CsvUtils::GetElement(id)) {
            // In the B variant the effect of Door2 is loaded from "Fx_B/FX_Door2", and its wall
            // further down from "Part_B/Door2".
            make(fxCache, id, DoorFolder("Fx", e->resourceName) + "FX_" + e->resourceName, kFxCount,
                 ResourceCache::kFx);
        }
    }
    for (int id : CsvUtils::GetRoadList()) {
        if (const Element* e = CsvUtils::GetElement(id)) {
            make(fxCache, id, "Part/" + e->resourceName, id == HelpUtil::coinIndex ? kCoinCount : kPartCount,
                 ResourceCache::kPart);
        }
    }
    for (int id : CsvUtils::GetDoorList()) {
        if (const Element* e = CsvUtils::GetElement(id)) {
            make(doorCache, id, DoorFolder("Part", e->resourceName) + e->resourceName, kDoorCount,
                 ResourceCache::kDoor);
        }
    }
    for (int id : CsvUtils::GetSlopeList()) {
        if (const Element* e = CsvUtils::GetElement(id)) {
            make(fxCache, id, "Part/" + e->resourceName, kSlopeCount, ResourceCache::kPart);
        }
    }
    m_Initialised = true;
}

engine::GameObject* CacheManager::Get(int id, bool isFx) {
    const auto it = fxCache.find(id);
    if (it == fxCache.end()) {
        engine::Log::Error("CacheManager: no pool for element {}", id);
        return nullptr;
    }
    // An empty pool without a template has already said so.
    engine::GameObject* obj = it->second.Get();
    // A part may come back with its hole still changed by the last run, so the reset happens on
    // the way out.
    if (obj != nullptr && !isFx) {
        if (Hole* hole = obj->GetComponentInChildren<Hole>(true)) {
            hole->ResetHole();
        }
    }
    return obj;
}

engine::GameObject* CacheManager::GetDoor(int id) {
    const auto it = doorCache.find(id);
    if (it == doorCache.end()) {
        engine::Log::Error("CacheManager: no wall pool for element {}", id);
        return nullptr;
    }
    return it->second.Get();
}

void CacheManager::Return(int id, engine::GameObject* obj) {
    const auto it = fxCache.find(id);
    if (it == fxCache.end()) {
        engine::Log::Error("CacheManager: no pool for element {} to return \"{}\" to", id,
                           obj ? obj->name() : std::string("null"));
        // No pool can take the object, but it is at least hidden, so it does not stay visible on
        // the track.
        if (obj != nullptr) {
            obj->SetActive(false);
        }
        return;
    }
    it->second.Return(obj);
}

// Goes through the road and slope ids and not through the whole of `fxCache`, because that map
// also holds the pass effects, which may still be playing.
void CacheManager::ReturnAll() {
    auto sweep = [this](int id) {
        if (const auto it = fxCache.find(id); it != fxCache.end()) {
            it->second.ReturnAll();
        }
    };
    for (int id : CsvUtils::GetRoadList()) {
        sweep(id);
    }
    for (int id : CsvUtils::GetSlopeList()) {
        sweep(id);
    }
    for (auto& [id, pool] : doorCache) {
        pool.ReturnAll();
    }
}
