/*
 * Keeps copies of one template ready for reuse. The constructor fills the idle list through
 * CreateResources, which prepares each copy once for its kind. Get moves the front of that list to
 * the handed-out list, and Return moves an object back to the end of the idle list. An object
 * should be in one list at a time, and the caller switches it on, while Return switches it off.
 */
#include "game/track/ResourceCache.h"

#include <algorithm>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "game/data/HelpUtil.h"
#include "game/obstacles/PassDoorFx.h"
#include "game/platform/QualityManager.h"

namespace {

// Picks the children that may carry a low and a high detail branch; Prepare leaves others
// untouched.
bool IsLayeredChild(std::string_view name) {
    return name.starts_with("TY_") || name.starts_with("CJ_paodao_");
}

// Every descendant of `node` (not node itself) that is not on the bridge layer goes onto `layer`; a
// bridge-layer object keeps its layer but its own descendants are still visited.
void MoveDescendants(engine::GameObject& node, int layer) {
    for (size_t i = 0; i < node.childCount(); ++i) {
        engine::GameObject& child = *node.GetChild(i);
        if (child.layer() != HelpUtil::bridgeLayer) {
            child.SetLayer(layer);
        }
        MoveDescendants(child, layer);
    }
}

}  // namespace

ResourceCache::ResourceCache(int id, std::string resourceName, int initialCacheSize, int type,
                             engine::Ref<engine::GameObject> root)
    : m_InitialCacheSize(initialCacheSize),
      m_ResourceName(std::move(resourceName)),
      m_id(id),
      m_type(type),
      m_Root(std::move(root)) {
    // A count of zero or less creates nothing yet; the first Get then makes one object.
    if (m_InitialCacheSize > 0) {
        CreateResources(m_InitialCacheSize);
    }
}

void ResourceCache::CreateResources(int n) {
    // The template is loaded once and kept. A failed load is tried again at the next call, because
    // the pointer stays null.
    if (m_Template == nullptr) {
        m_Template = engine::Resources::Load(m_ResourceName);
    }
    if (m_Template == nullptr) {
        engine::Log::Warning("Can't initialize ResourceCache for resource : {}", m_ResourceName);
        return;
    }
    _Cache.reserve(_Cache.size() + static_cast<size_t>(std::max(n, 0)));
    for (int i = 0; i < n; ++i) {
        engine::GameObject* obj = engine::Instantiate(m_Template, m_Root.Get());
        if (obj == nullptr) {
            return;
        }
        Prepare(*obj);
        obj->SetActive(false);
        _Cache.emplace_back(obj);
    }
    // Hand-outs move objects between the lists; neither must grow while a level is built.
    _ItemInScene.reserve(_Cache.size() + _ItemInScene.size());
}

// Runs once per object, right after it is made. The quality level is read at that moment, so a
// later change does not reach objects that already exist.
void ResourceCache::Prepare(engine::GameObject& obj) const {
    if (m_type == kFx) {
        // The effect hands itself back to this pool when it has played.
        if (PassDoorFx* fx = obj.GetComponent<PassDoorFx>()) {
            fx->id = m_id;
        }
        return;
    }
    if (m_type != kPart) {
        return;  // walls need nothing
    }
    const Quality quality = QualityManager::CurrentQuality();
    const bool hideLow = quality == Quality::Worst || quality == Quality::Low;
    for (size_t i = 0; i < obj.childCount(); ++i) {
        engine::GameObject& child = *obj.GetChild(i);
        if (!IsLayeredChild(child.name())) {
            continue;
        }
        // Without a low detail branch the child is left alone, and its "H" branch then keeps its
        // layers too.
        engine::GameObject* low = child.FindChild("L");
        if (low == nullptr) {
            continue;
        }
        MoveDescendants(*low, HelpUtil::smallLayer);
        if (engine::GameObject* high = child.FindChild("H")) {
            MoveDescendants(*high, HelpUtil::bigLayer);
        }
        if (hideLow) {
            low->SetActive(false);
        }
    }
}

// Grows the pool when it is dry: a wall pool made with 5 objects, all of them in use, makes 5 more
// and hands out the first.
engine::GameObject* ResourceCache::Get() {
    if (_Cache.empty()) {
        CreateResources(std::max(1, m_InitialCacheSize));
    }
    while (!_Cache.empty()) {
        engine::Ref<engine::GameObject> obj = std::move(_Cache.front());
        _Cache.erase(_Cache.begin());
        if (engine::GameObject* live = obj.Get()) {
            _ItemInScene.push_back(std::move(obj));
            return live;
        }
        // An object destroyed behind the pool's back is dropped.
    }
    return nullptr;
}

// Switches the object off in any case, but moves it to the idle list just when it is found among
// those handed out. Returning the same object twice therefore does not list it twice.
void ResourceCache::Return(engine::GameObject* obj) {
    if (obj == nullptr) {
        return;
    }
    obj->SetActive(false);
    // ReturnAll returns from the back; search from there.
    for (size_t i = _ItemInScene.size(); i-- > 0;) {
        if (_ItemInScene[i].Get() == obj) {
            engine::Ref<engine::GameObject> ref = std::move(_ItemInScene[i]);
            _ItemInScene.erase(_ItemInScene.begin() + static_cast<std::ptrdiff_t>(i));
            _Cache.push_back(std::move(ref));
            return;
        }
    }
}

void ResourceCache::ReturnAll() {
    while (!_ItemInScene.empty()) {
        engine::GameObject* last = _ItemInScene.back().Get();
        // A destroyed object has to be removed here. Return ignores null and would leave the entry
        // in place, so the loop would not end.
        if (last == nullptr) {
            _ItemInScene.pop_back();
            continue;
        }
        Return(last);
    }
}

void ResourceCache::Clear() {
    _Cache.clear();
    _ItemInScene.clear();
    m_Template = nullptr;
}

void ResourceCache::Reset() {
    for (auto& obj : _ItemInScene) {
        engine::Destroy(obj.Get());
    }
    for (auto& obj : _Cache) {
        engine::Destroy(obj.Get());
    }
    Clear();
}
