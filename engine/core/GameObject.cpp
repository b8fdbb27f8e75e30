/*
 * Maintains a tree in which each parent owns its children and the scene holds the roots. A change
 * of activity runs in two steps: RefreshActiveInHierarchy settles the cached flags of the subtree,
 * then PropagateActive informs the components. Reparenting passes ownership through the scene and
 * needs the world pose and activity read beforehand. The name searches compare exact names and
 * return null when nothing matches.
 */
#include "engine/core/GameObject.h"

#include <algorithm>
#include <cassert>

#include "engine/core/Scene.h"

namespace engine {

GameObject::GameObject(Scene& scene, std::string name)
    : m_Scene(scene), m_Name(std::move(name)), m_Transform(*this) {
    ++m_Scene.m_ObjectCount;
}

GameObject::~GameObject() {
    // Children first, then components in reverse order of attachment.
    m_Children.clear();
    // Popped one at a time because clear() does not promise an order of destruction.
    while (!m_Components.empty()) {
        m_Components.pop_back();
    }
    --m_Scene.m_ObjectCount;
}

void GameObject::SetLayer(int layer) {
    assert(layer >= 0 && layer < 32 && "layers are 0 to 31");
    m_Layer = layer;
}

void GameObject::SetLayerRecursively(int layer) {
    SetLayer(layer);
    for (auto& child : m_Children) {
        child->SetLayerRecursively(layer);
    }
}

// Reads the parent's cached flag, so the parent must be up to date first; the recursion therefore
// runs from the top down.
void GameObject::RefreshActiveInHierarchy() {
    const bool active = m_ActiveSelf && (m_Parent == nullptr || m_Parent->m_ActiveInHierarchy);
    if (active == m_ActiveInHierarchy) {
        return;  // the descendants depend on nothing else that changed
    }
    m_ActiveInHierarchy = active;
    for (auto& child : m_Children) {
        child->RefreshActiveInHierarchy();
    }
}

void GameObject::SetActive(bool active) {
    if (m_ActiveSelf == active) {
        return;
    }
    // Taken before the flag changes, since PropagateActive compares the old state with the new
    // one.
    const bool wasActive = activeInHierarchy();
    m_ActiveSelf = active;
    // The whole subtree's state is settled before any hook runs.
    RefreshActiveInHierarchy();
    PropagateActive(wasActive);
}

void GameObject::PropagateActive(bool wasActive) {
    const bool isActive = activeInHierarchy();
    // Activating an object under an inactive parent ends here: its own flag is set, but its
    // effective state is still inactive.
    if (wasActive == isActive) {
        return;
    }
    // Index loops: a hook may add components or children.
    for (size_t i = 0; i < m_Components.size(); ++i) {
        Component* c = m_Components[i].get();
        if (!isActive) {
            // Stands before the m_Awoken test, so routines stop even on components that have not
            // awoken.
            c->StopAllRoutines();
        }
        if (c->m_Awoken) {
            c->ChangeLive(c->isActiveAndEnabled());
        }
    }
    for (size_t i = 0; i < m_Children.size(); ++i) {
        GameObject* child = m_Children[i].get();
        // A child switched off by its own flag was inactive before and still is, so its branch has
        // nothing to report. A child switched on shares this object's old state, which is why
        // wasActive is passed down unchanged.
        if (child->m_ActiveSelf) {
            child->PropagateActive(wasActive);
        }
    }
}

void GameObject::SetParent(GameObject* newParent, bool worldPositionStays) {
    if (newParent == m_Parent) {
        return;
    }
    assert(newParent != this && (newParent == nullptr || !newParent->IsChildOf(*this)) &&
           "an object cannot become its own descendant");
    // The world pose depends on the current chain of parents, so it is read before the object is
    // released.
    const glm::vec3 worldPos = m_Transform.position();
    const glm::quat worldRot = m_Transform.rotation();
    const glm::vec3 worldScale = m_Transform.lossyScale();
    const bool wasActive = activeInHierarchy();
    // Between Release and Adopt this local pointer is the sole owner of the object and its
    // subtree.
    std::unique_ptr<GameObject> self = m_Scene.Release(this);
    m_Scene.Adopt(std::move(self), newParent);
    if (worldPositionStays) {
        m_Transform.SetPosition(worldPos);
        m_Transform.SetRotation(worldRot);
        const glm::vec3 parentScale = newParent ? newParent->transform().lossyScale() : glm::vec3(1.0f);
        // A world scale of 6 under a parent scale of -2 gives 6 / 2 * -1 = -3, and -3 * -2 is 6
        // again. The floor of 1e-6 avoids division by zero, and the tiny offset gives a zero
        // parent scale the sign 1 instead of 0.
        m_Transform.localScale = worldScale / glm::max(glm::abs(parentScale), glm::vec3(1e-6f)) *
                                 glm::sign(parentScale + glm::vec3(1e-12f));
    }
    PropagateActive(wasActive);
}

GameObject* GameObject::CreateChild(std::string name) {
    return m_Scene.CreateObject(std::move(name), this);
}

GameObject* GameObject::GetChild(size_t index) const {
    return index < m_Children.size() ? m_Children[index].get() : nullptr;
}

// Searches the list that owns this object; -1 means it is not in that list.
int GameObject::siblingIndex() const {
    const auto& list = m_Parent ? m_Parent->m_Children : m_Scene.m_Roots;
    for (size_t i = 0; i < list.size(); ++i) {
        if (list[i].get() == this) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

GameObject* GameObject::FindChild(std::string_view name) const {
    for (const auto& child : m_Children) {
        if (child->m_Name == name) {
            return child.get();
        }
    }
    return nullptr;
}

// For "a/b" the first pass finds child "a" and leaves "b"; the second finds "b" and leaves
// nothing. An empty path returns this object, and a trailing slash is ignored.
GameObject* GameObject::Find(std::string_view path) const {
    const GameObject* node = this;
    while (node != nullptr && !path.empty()) {
        const size_t slash = path.find('/');
        const std::string_view head = path.substr(0, slash);
        node = node->FindChild(head);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<GameObject*>(node);
}

// Each child is tested before its own subtree, and that subtree before the next sibling.
GameObject* GameObject::FindDeep(std::string_view name) const {
    for (const auto& child : m_Children) {
        if (child->m_Name == name) {
            return child.get();
        }
        if (GameObject* found = child->FindDeep(name)) {
            return found;
        }
    }
    return nullptr;
}

// The walk starts at the parent, so an object is not a child of itself.
bool GameObject::IsChildOf(const GameObject& ancestor) const {
    for (const GameObject* o = m_Parent; o != nullptr; o = o->m_Parent) {
        if (o == &ancestor) {
            return true;
        }
    }
    return false;
}

void GameObject::AttachComponent(std::unique_ptr<Component> component) {
    Component* raw = component.get();
    // The owner is set and the component listed before the scene hears of it, because
    // isActiveAndEnabled reads through m_GameObject.
    raw->m_GameObject = this;
    m_Components.push_back(std::move(component));
    m_Scene.Register(raw);
    m_Scene.OnComponentAttached(raw);
}

void GameObject::RemoveComponent(Component* component) {
    auto it = std::find_if(m_Components.begin(), m_Components.end(),
                           [component](const auto& c) { return c.get() == component; });
    if (it != m_Components.end()) {
        // Erasing destroys the component, so the caller's pointer dangles afterwards; a pointer
        // not in the list changes nothing.
        m_Components.erase(it);
    }
}

std::unique_ptr<GameObject> GameObject::DetachChild(GameObject* child) {
    auto it = std::find_if(m_Children.begin(), m_Children.end(),
                           [child](const auto& c) { return c.get() == child; });
    if (it == m_Children.end()) {
        return nullptr;
    }
    std::unique_ptr<GameObject> owned = std::move(*it);
    m_Children.erase(it);
    // Cleared before the refresh so that the object is judged as a root: one that was inactive
    // only through its parent now counts as active. No component is informed here.
    owned->m_Parent = nullptr;
    owned->RefreshActiveInHierarchy();
    return owned;
}

}  // namespace engine
