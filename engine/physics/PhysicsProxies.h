// Private to engine/physics: the Bullet side of every Rigidbody, Collider and CharacterJoint, owned by
// the PhysicsWorld for the component's whole life. A deactivated component keeps its proxy, shapes and Bullet
// objects out of the Bullet world, so pooled objects come and go without allocating. Each Bullet collision
// object points back to its proxy through its user pointer.
#pragma once

#include <btBulletDynamicsCommon.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/physics/Collider.h"

namespace engine {

class CharacterJoint;
class Rigidbody;
struct BodyProxy;

inline btVector3 ToBt(const glm::vec3& v) {
    return {v.x, v.y, v.z};
}
inline btQuaternion ToBt(const glm::quat& q) {
    return {q.x, q.y, q.z, q.w};
}
inline glm::vec3 ToGlm(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
inline glm::quat ToGlm(const btQuaternion& q) {
    return {q.w(), q.x(), q.y(), q.z()};
}

// What the pair filter, the contact read-out and ray casts need to know of a Bullet object.
struct SimObject {
    enum class Kind { Body, Collider };
    explicit SimObject(Kind k) : kind(k) {}
    Kind kind;
    uint32_t layers = 0;  // the layers of the solid colliders in it
    bool trigger = false;
    bool dynamic = false;
    bool solid = false;           // false: an empty body, which touches nothing
    const void* owner = nullptr;  // objects of one owner never pair
    bool active = false;          // in the world's list of live proxies, at `slot`
    size_t slot = 0;
};

// Takes a collision object out of its world before deleting it.
struct CollisionObjectDeleter {
    btDiscreteDynamicsWorld* world = nullptr;
    void operator()(btCollisionObject* object) const;
};
using CollisionObjectPtr = std::unique_ptr<btCollisionObject, CollisionObjectDeleter>;

struct ColliderProxy : SimObject {
    ColliderProxy() : SimObject(Kind::Collider) {}
    Collider* collider = nullptr;
    uint32_t id = 0;            // registration serial: orders pairs the same way on every run
    bool built = false;         // false until the first sync after it (or its body) came or went
    BodyProxy* body = nullptr;  // the simulated body it moves with
    int layer = 0;
    Collider::Shape shape;
    glm::vec3 offset{0.0f};  // center in world units, along the object's axes
    std::unique_ptr<btCollisionShape> btShape;
    CollisionObjectPtr object;  // its own object: a static solid collider, or any trigger; made once
    glm::vec3 pos{0.0f};        // pose last given to its own object
    glm::quat rot{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 childPos{0.0f};  // pose in its body's frame
    glm::quat childRot{1.0f, 0.0f, 0.0f, 0.0f};
};

struct BodyProxy : SimObject {
    BodyProxy() : SimObject(Kind::Body) {}
    Rigidbody* rigidbody = nullptr;
    // Several solids go in the compound (made without its own tree, whose nodes would be allocated at
    // every rebuild); a single solid, wherever it sits, is the body's shape itself with the body placed
    // at it (`com`), which spares each new pair the compound's per-pair arrays.
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btEmptyShape> empty;
    bool direct = false;  // the shape is solids[0]'s own
    CollisionObjectPtr object;
    btRigidBody* body() const { return static_cast<btRigidBody*>(object.get()); }
    // Solid colliders in compound order; the previous sync's list tells when it changed. Both are empty
    // while the body is out of the simulation.
    std::vector<ColliderProxy*> solids, lastSolids;
    uint32_t nextLayers = 0;
    bool shapeDirty = true;
    // Field values as last applied.
    bool kinematic = false;
    bool useGravity = true;
    float mass = 1.0f;
    float drag = -1.0f;
    float angularDrag = -1.0f;
    bool freezeRotation = false;
    glm::vec3 gravity{0.0f};
    bool warnedMass = false;
    // Kinematic: the pose last taken from the transform. Dynamic: the local pose last written to it.
    glm::vec3 pos{0.0f};
    glm::quat rot{1.0f, 0.0f, 0.0f, 0.0f};
    // Where the Bullet body sits on its object: at its single solid, else at the object's origin.
    btTransform com = btTransform::getIdentity();
    btTransform comInverse = btTransform::getIdentity();
    bool moved = false;       // kinematic: followed its transform in the last sync
    bool teleported = false;  // dynamic: placed at its transform since the last step; carries its children
    bool repair = false;      // re-add at the next sync so pairs a joint kept out are found again
    int joints = 0;           // joints in the Bullet world that hold it
};

// A CharacterJoint's cone-twist constraint. It is made for one pair of bodies and kept, out of the Bullet
// world, while the joint or either body is away; a new one is made only when the pair changes.
struct JointProxy {
    CharacterJoint* joint = nullptr;
    bool active = false;  // in the world's list of live joints (component enabled, object active), at `slot`
    size_t slot = 0;
    bool inWorld = false;        // the constraint is in the Bullet world
    BodyProxy* bodyA = nullptr;  // the bodies the constraint was made for; bodyB null: the world
    BodyProxy* bodyB = nullptr;
    std::unique_ptr<btConeTwistConstraint> constraint;
    // The joint's frames in its object's space and in bodyB's object's space (or the world), as linked.
    btTransform frameA = btTransform::getIdentity();
    btTransform frameB = btTransform::getIdentity();
    bool lostConnected = false;  // its connected body was destroyed: down until it gets another one
    bool warned = false;         // the reason it cannot hold was logged
    bool warnedFields = false;
};

}  // namespace engine
