// Collider: joins and leaves the world of its scene with its enable state.
#include "engine/physics/Collider.h"

#include "engine/physics/PhysicsProxies.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

Collider::~Collider() {
    // Tests m_World rather than m_Simulated because a disabled collider still has a proxy in the
    // world to release.
    if (m_World != nullptr) {
        m_World->Release(*this);
    }
}

void Collider::OnEnable() {
    if (!m_Simulated) {
        // A world already joined is reused; the scene is asked only without one.
        if (PhysicsWorld* world = m_World ? m_World : PhysicsWorld::Of(gameObject().scene())) {
            world->Attach(*this);
        }
    }
}

void Collider::OnDisable() {
    if (m_Simulated) {
        m_World->Detach(*this, true);
    }
}

Rigidbody* Collider::attachedRigidbody() const {
    // Before the proxy is built, the hierarchy gives the answer instead.
    if (m_Simulated && m_Proxy->built) {
        return m_Proxy->body ? m_Proxy->body->rigidbody : nullptr;
    }
    return gameObject().GetComponentInParent<Rigidbody>();
}

}  // namespace engine
