// Object: the base of GameObject and Component. Each object owns an anchor that weak handles (Ref<T>)
// share; the anchor is cleared when the object dies, so every Ref to it reads null from then on.
#pragma once

#include <memory>

namespace engine {

class Object;

struct ObjectAnchor {
    Object* target = nullptr;
};

class Object {
public:
    Object() : m_Anchor(std::make_shared<ObjectAnchor>(ObjectAnchor{this})) {}
    virtual ~Object() { m_Anchor->target = nullptr; }
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    const std::shared_ptr<ObjectAnchor>& Anchor() const { return m_Anchor; }
    // True once Destroy has been asked for; the object still exists until the end of the frame.
    bool IsDestroying() const { return m_Destroying; }

protected:
    void MarkDestroying() { m_Destroying = true; }

private:
    std::shared_ptr<ObjectAnchor> m_Anchor;
    bool m_Destroying = false;
    friend class Scene;
};

}  // namespace engine
