// GameObject: a named node of the scene tree. It owns its children and its components; activation,
// layer and transform belong to it. Everything else refers to it through Ref<GameObject>.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

namespace engine {

class Component;
class Scene;

class GameObject final : public Object {
public:
    GameObject(Scene& scene, std::string name);
    ~GameObject() override;

    const std::string& name() const { return m_Name; }
    void SetName(std::string name) { m_Name = std::move(name); }
    Scene& scene() const { return m_Scene; }
    Transform& transform() { return m_Transform; }
    const Transform& transform() const { return m_Transform; }

    int layer() const { return m_Layer; }
    void SetLayer(int layer);
    // Sets the layer on this object and its whole subtree.
    void SetLayerRecursively(int layer);

    bool activeSelf() const { return m_ActiveSelf; }
    bool activeInHierarchy() const { return m_ActiveInHierarchy; }
    void SetActive(bool active);

    GameObject* parent() const { return m_Parent; }
    // Moves this object under another parent (null: the scene root). With worldPositionStays the world
    // pose is kept; otherwise the local values are.
    void SetParent(GameObject* newParent, bool worldPositionStays = true);
    GameObject* CreateChild(std::string name);
    size_t childCount() const { return m_Children.size(); }
    GameObject* GetChild(size_t index) const;
    int siblingIndex() const;
    // A direct child by name, active or not.
    GameObject* FindChild(std::string_view name) const;
    // A descendant by relative path "a/b/c".
    GameObject* Find(std::string_view path) const;
    // The first descendant (depth first) with this name, active or not.
    GameObject* FindDeep(std::string_view name) const;
    bool IsChildOf(const GameObject& ancestor) const;

    template <class T, class... Args>
    T* AddComponent(Args&&... args);
    template <class T>
    T* GetComponent() const;
    template <class T>
    std::vector<T*> GetComponents() const;
    // Calls fn(T*) for each component of type T not being destroyed, in attachment order, collecting
    // nothing (an index loop: fn may add components).
    template <class T, class Fn>
    void ForEachComponent(Fn&& fn) const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;
    const std::vector<std::unique_ptr<Component>>& components() const { return m_Components; }

private:
    friend class Scene;
    friend class Component;

    void AttachComponent(std::unique_ptr<Component> component);
    void RemoveComponent(Component* component);
    void PropagateActive(bool wasActive);
    void RefreshActiveInHierarchy();
    std::unique_ptr<GameObject> DetachChild(GameObject* child);

    Scene& m_Scene;
    std::string m_Name;
    Transform m_Transform;
    int m_Layer = 0;
    bool m_ActiveSelf = true;
    bool m_ActiveInHierarchy = true;  // this and every ancestor active; kept by SetActive and parenting
    GameObject* m_Parent = nullptr;
    std::vector<std::unique_ptr<GameObject>> m_Children;
    std::vector<std::unique_ptr<Component>> m_Components;
};

inline bool Component::isActiveAndEnabled() const {
    return m_Enabled && m_GameObject->activeInHierarchy();
}

template <class T, class... Args>
T* GameObject::AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "AddComponent takes a Component type");
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = component.get();
    AttachComponent(std::move(component));
    return raw;
}

template <class T>
T* GameObject::GetComponent() const {
    for (const auto& c : m_Components) {
        if (auto* typed = dynamic_cast<T*>(c.get()); typed && !c->IsDestroying()) {
            return typed;
        }
    }
    return nullptr;
}

template <class T, class Fn>
void GameObject::ForEachComponent(Fn&& fn) const {
    for (size_t i = 0; i < m_Components.size(); ++i) {
        if (auto* typed = dynamic_cast<T*>(m_Components[i].get()); typed && !typed->IsDestroying()) {
            fn(typed);
        }
    }
}

template <class T>
std::vector<T*> GameObject::GetComponents() const {
    std::vector<T*> out;
    ForEachComponent<T>([&out](T* typed) { out.push_back(typed); });
    return out;
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy()) {
        return nullptr;
    }
    if (T* own = GetComponent<T>()) {
        return own;
    }
    for (const auto& child : m_Children) {
        if (T* found = child->GetComponentInChildren<T>(includeInactive)) {
            return found;
        }
    }
    return nullptr;
}

template <class T>
void GameObject::GetComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy()) {
        return;
    }
    ForEachComponent<T>([&out](T* typed) { out.push_back(typed); });
    for (const auto& child : m_Children) {
        child->GetComponentsInChildren<T>(out, includeInactive);
    }
}

template <class T>
T* GameObject::GetComponentInParent() const {
    for (const GameObject* o = this; o != nullptr; o = o->m_Parent) {
        if (T* found = o->GetComponent<T>()) {
            return found;
        }
    }
    return nullptr;
}

template <class T>
T* Component::GetComponent() const {
    return m_GameObject->GetComponent<T>();
}

}  // namespace engine
