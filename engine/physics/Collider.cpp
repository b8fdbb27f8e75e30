// Collider: joins and leaves the world of its scene with its enable state.
#include "engine/physics/Collider.h"

#include "engine/physics/PhysicsProxies.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

Collider::~Collider() {
    if (m_World != nullptr) {
        m_World->Detach(*this, false);
    }
}

void Collider::OnEnable() {
    if (m_World == nullptr) {
        if (PhysicsWorld* world = PhysicsWorld::Of(gameObject().scene())) {
            world->Attach(*this);
        }
    }
}

void Collider::OnDisable() {
    if (m_World != nullptr) {
        m_World->Detach(*this, true);
    }
}

Rigidbody* Collider::attachedRigidbody() const {
    if (m_Proxy != nullptr && m_Proxy->built) {
        return m_Proxy->body ? m_Proxy->body->rigidbody : nullptr;
    }
    return gameObject().GetComponentInParent<Rigidbody>();
}

}  // namespace engine
