// PhysicsWorld: keeps Bullet in step with the scene. Components attach and detach through their
// enable hooks; everything else (fields, layers, scale, parenting) is read back at each sync, the way
// a scene editor's values are. Pairs are tracked by collider ids so enter/exit fire once per pair.
// Joints follow their bodies: a body leaving the simulation takes its constraints out of Bullet first.
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cmath>
#include <memory>
#include <vector>

#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <LinearMath/btPoolAllocator.h>
#include "engine/core/Finite.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/CharacterJoint.h"
#include "engine/physics/PhysicsProxies.h"
#include "engine/physics/Rigidbody.h"

namespace engine {
namespace {

// A new pair needs a point this deep; a known pair stays while one is this close. The gap keeps a
// resting contact from flickering between enter and leave.
constexpr float kTouchDistance = 0.001f;
constexpr float kKeepDistance = 0.01f;
constexpr float kMinExtent = 1e-4f;
constexpr float kMaxRayLength = 1e6f;
constexpr float kMinMass = 1e-3f;
// A kinematic body that jumps further than this in one step was placed, not moved: it arrives without
// sweeping (and flinging) what lies between.
constexpr float kTeleportDistance = 2.0f;
// The broadphase's fixed room: objects at once in the world, and the box it sorts them in (anything
// beyond the box still works, as if squeezed onto its border). Every handle is resident from the start
// (96 bytes each); the most a game has held at once is about 700 (the perfect bot over 150 levels).
constexpr unsigned kMaxObjects = 4096;
constexpr float kWorldExtent = 10000.0f;

std::vector<PhysicsWorld*>& Worlds() {
    static std::vector<PhysicsWorld*> worlds;
    return worlds;
}

float Extent(float v) {
    return std::isfinite(v) ? std::max(std::abs(v), kMinExtent) : kMinExtent;
}

Collider::Shape Sanitized(Collider::Shape s) {
    s.halfExtents = {Extent(s.halfExtents.x), Extent(s.halfExtents.y), Extent(s.halfExtents.z)};
    s.radius = Extent(s.radius);
    s.height = Extent(s.height);
    s.axis = std::clamp(s.axis, 0, 2);
    return s;
}

// Bullet keeps the margin inside the box; thin boxes need a thinner one.
float BoxMargin(const Collider::Shape& s) {
    const float smallest = std::min({s.halfExtents.x, s.halfExtents.y, s.halfExtents.z});
    return std::min(static_cast<float>(CONVEX_DISTANCE_MARGIN), smallest * 0.5f);
}

std::unique_ptr<btCollisionShape> MakeShape(const Collider::Shape& s) {
    switch (s.kind) {
        case Collider::Shape::Kind::Box: {
            auto box = std::make_unique<btBoxShape>(ToBt(s.halfExtents));
            box->setMargin(BoxMargin(s));
            return box;
        }
        case Collider::Shape::Kind::Sphere:
            return std::make_unique<btSphereShape>(s.radius);
        case Collider::Shape::Kind::Capsule: {
            // Bullet measures the cylinder between the cap centres.
            const float cylinder = std::max(s.height - 2.0f * s.radius, 0.0f);
            if (s.axis == 0) {
                return std::make_unique<btCapsuleShapeX>(s.radius, cylinder);
            }
            if (s.axis == 2) {
                return std::make_unique<btCapsuleShapeZ>(s.radius, cylinder);
            }
            return std::make_unique<btCapsuleShape>(s.radius, cylinder);
        }
    }
    return nullptr;
}

// A box that changes size (a pose's silhouette every few frames) keeps its Bullet shape: the same
// dimensions and margin as a new one, without the allocation. False when the shape must be made anew.
bool ReshapeInPlace(btCollisionShape& shape, const Collider::Shape& from, const Collider::Shape& to) {
    if (from.kind != Collider::Shape::Kind::Box || to.kind != Collider::Shape::Kind::Box ||
        shape.getShapeType() != BOX_SHAPE_PROXYTYPE) {
        return false;
    }
    auto& box = static_cast<btBoxShape&>(shape);
    const float margin = BoxMargin(to);
    box.setMargin(margin);
    box.setImplicitShapeDimensions(ToBt(to.halfExtents) * box.getLocalScaling() -
                                   btVector3(margin, margin, margin));
    return true;
}

btTransform MakeTransform(const glm::vec3& pos, const glm::quat& rot) {
    return btTransform(ToBt(rot), ToBt(pos));
}

// Puts a body at a pose with nothing swept on the way: a kinematic body's velocity in the next step
// is derived from its last pose, which is this one too.
void Place(btRigidBody& body, const btTransform& pose) {
    body.setCenterOfMassTransform(pose);
    body.setInterpolationWorldTransform(pose);
}

// Joint limits in degrees: Bullet's cone loses its shape as a swing nears half a turn.
constexpr float kMaxJointLimit = 177.0f;
// How much of a joint's positional error is corrected in one step.
constexpr float kJointErp = 0.5f;

// The pose of a body's object: the Bullet body sits at its centre of mass.
btTransform ObjectPose(const BodyProxy& b) {
    return b.body()->getWorldTransform() * b.comInverse;
}

// Bullet damps by (1 - d)^dt; the house model is v / (1 + drag * dt) per fixed step.
float Damping(float drag) {
    if (!std::isfinite(drag) || drag <= 0.0f) {
        return 0.0f;
    }
    const float dt = Time::fixedDeltaTime;
    return std::clamp(1.0f - std::pow(1.0f / (1.0f + drag * dt), 1.0f / dt), 0.0f, 1.0f);
}

SimObject* Info(const btCollisionObject* object) {
    return object ? static_cast<SimObject*>(object->getUserPointer()) : nullptr;
}

bool LayersMeet(uint32_t a, uint32_t b) {
    while (a != 0) {
        const int layer = std::countr_zero(a);
        if ((Physics::CollisionMask(layer) & b) != 0) {
            return true;
        }
        a &= a - 1;
    }
    return false;
}

bool PairAllowed(const SimObject& a, const SimObject& b) {
    if (a.owner == b.owner || !a.solid || !b.solid) {
        return false;
    }
    if (!a.trigger && !b.trigger && !a.dynamic && !b.dynamic) {
        return false;  // static and kinematic solids pass through each other silently
    }
    return LayersMeet(a.layers, b.layers);
}

// Sweep and prune over handles allocated once: adding and removing objects allocates nothing (the tree
// broadphase allocates a proxy and tree nodes at every add). A ray test takes the objects whose bounds
// the ray crosses, nearest first, and stops past the closest hit so far when it is told where that is.
class Broadphase final : public bt32BitAxisSweep3 {
public:
    Broadphase()
        : bt32BitAxisSweep3(btVector3(-kWorldExtent, -kWorldExtent, -kWorldExtent),
                            btVector3(kWorldExtent, kWorldExtent, kWorldExtent), kMaxObjects, nullptr, true) {
        m_Candidates.reserve(1024);
    }

    bool Full() const { return m_firstFreeHandle == 0; }
    // The running closest hit fraction of the ray being tested, or null.
    void SetClosestHit(const btScalar* fraction) { m_Closest = fraction; }

    btBroadphaseProxy* createProxy(const btVector3& aabbMin, const btVector3& aabbMax, int shapeType,
                                   void* userPtr, int group, int mask, btDispatcher* dispatcher) override {
        btBroadphaseProxy* proxy =
            bt32BitAxisSweep3::createProxy(aabbMin, aabbMax, shapeType, userPtr, group, mask, dispatcher);
        // The ray test reads these; the base sets them only when an object moves.
        proxy->m_aabbMin = aabbMin;
        proxy->m_aabbMax = aabbMax;
        return proxy;
    }

    void rayTest(const btVector3& from, const btVector3& /*to*/, btBroadphaseRayCallback& callback,
                 const btVector3& aabbMin, const btVector3& aabbMax) override {
        m_Candidates.clear();
        const Edge* edges = m_pEdges[0];
        const unsigned end = m_numHandles * 2 + 1;
        for (unsigned i = 1; i < end; ++i) {
            if (!edges[i].IsMax()) {
                continue;
            }
            Handle* handle = getHandle(edges[i].m_handle);
            const btVector3 bounds[2] = {handle->m_aabbMin - aabbMax, handle->m_aabbMax - aabbMin};
            btScalar enter = 0;
            if (btRayAabb2(from, callback.m_rayDirectionInverse, callback.m_signs, bounds, enter, 0,
                           callback.m_lambda_max)) {
                m_Candidates.push_back({enter, handle});
            }
        }
        std::sort(m_Candidates.begin(), m_Candidates.end(),
                  [](const Candidate& a, const Candidate& b) { return a.enter < b.enter; });
        for (const Candidate& c : m_Candidates) {
            if (m_Closest != nullptr && c.enter > *m_Closest * callback.m_lambda_max) {
                return;  // a hit lies inside its object's bounds: nothing further on can be nearer
            }
            if (!callback.process(c.handle)) {
                return;
            }
        }
    }

private:
    struct Candidate {
        btScalar enter;
        Handle* handle;
    };
    std::vector<Candidate> m_Candidates;
    const btScalar* m_Closest = nullptr;
};

// The solver's work arrays sized up front for a ragdoll or two tumbling on a track, so a fall that
// touches more than any before it does not grow them in the middle of a run.
class Solver final : public btSequentialImpulseConstraintSolver {
public:
    Solver() {
        m_tmpSolverBodyPool.reserve(256);
        m_tmpSolverContactConstraintPool.reserve(512);
        m_tmpSolverContactFrictionConstraintPool.reserve(1024);
        m_tmpSolverNonContactConstraintPool.reserve(256);
        m_orderTmpConstraintPool.reserve(512);
        m_orderFrictionConstraintPool.reserve(1024);
        m_orderNonContactConstraintPool.reserve(256);
        m_tmpConstraintSizesPool.reserve(128);
    }
};

// Room that Bullet's growing arrays get at world creation, so that a wall bursting into more pieces than
// any before it (a new high-water mark of bodies, pairs or contacts) grows nothing in the middle of a run.
// Peaks measured at the end of each step: the perfect bot over 60 levels (seeds 1 and 5, High and Worst)
// and 40 (seed 9, Medium), the random bot over 40 (seeds 2 and 7, High and Low, crashes and falls), the
// idle bot's falls:
//   objects in the world 684, of them dynamic or kinematic 581, dynamic 246 (the union-find's size);
//   overlapping pairs 383 (one manifold each, the manifold pool's peak); the largest island 38 bodies;
//   contact manifolds of awake islands 141; constraints 130 (ten ragdoll joints for each of 13 roles).
// Lists of objects are bounded by the broadphase, so they get its room (8 bytes a slot). The pair cache
// doubles, so it is grown to the next power of two past 2.5 times its peak; the island and solver
// batches get twice their peaks from one warm-up step.
constexpr int kPairRoom = 1024;
constexpr int kWarmBodies = 512;  // one island: its bodies touch in a chain, 511 contacts
constexpr int kWarmJoints = 256;
constexpr int kConstraintRoom = 512;

// The manifold list sized to the manifold pool: past the pool, Bullet takes from the heap anyway.
class Dispatcher final : public btCollisionDispatcher {
public:
    explicit Dispatcher(btCollisionConfiguration* config) : btCollisionDispatcher(config) {
        m_manifoldsPtr.reserve(PhysicsWorld::kManifoldPool);
    }
};

// The world's object, body and constraint lists and the island manager's union-find sized up front.
class DynamicsWorld final : public btDiscreteDynamicsWorld {
public:
    DynamicsWorld(btDispatcher* dispatcher, btBroadphaseInterface* broadphase, btConstraintSolver* solver,
                  btCollisionConfiguration* config)
        : btDiscreteDynamicsWorld(dispatcher, broadphase, solver, config) {
        m_collisionObjects.reserve(static_cast<int>(kMaxObjects));
        m_nonStaticRigidBodies.reserve(static_cast<int>(kMaxObjects));
        m_constraints.reserve(kConstraintRoom);
        m_sortedConstraints.reserve(kConstraintRoom);
        getSimulationIslandManager()->getUnionFind().allocate(static_cast<int>(kMaxObjects));
    }
};

// The hashed pair cache grows its array and hash tables together, privately, when a pair arrives at a
// full array: adding and removing stand-in pairs once grows them to `pairs`. Only the pair array's
// capacity stays; the cache is empty again, and its lookups give what they gave before.
void WarmPairCache(btOverlappingPairCache& cache, btDispatcher& dispatcher, int pairs) {
    std::vector<btBroadphaseProxy> proxies(static_cast<size_t>(pairs) + 1);
    for (size_t i = 0; i < proxies.size(); ++i) {
        btBroadphaseProxy& p = proxies[i];
        p.m_uniqueId = static_cast<int>(i) + 1;
        p.m_collisionFilterGroup = btBroadphaseProxy::DefaultFilter;
        p.m_collisionFilterMask = btBroadphaseProxy::AllFilter;
    }
    for (size_t i = 1; i < proxies.size(); ++i) {
        cache.addOverlappingPair(&proxies[0], &proxies[i]);
    }
    for (size_t i = proxies.size() - 1; i > 0; --i) {
        cache.removeOverlappingPair(&proxies[0], &proxies[i], &dispatcher);
    }
}

// The island manager's island and manifold lists and the world's solver batches are private to Bullet
// and grow while a step builds and solves islands. One step of a stand-in island grows them: a chain of
// spheres, each touching the next, with joints along its first half. The bodies leave in the reverse
// order of their arrival, so the broadphase hands out its handles in the same order as before: the
// world's later steps are what they would have been without this one.
void WarmIslands(btDiscreteDynamicsWorld& world, int bodies, int joints) {
    // Along the diagonal, so that each sphere arrives and leaves at the end of the broadphase's sorted
    // edges on all three axes (along one axis the other two would sort every arrival past every sphere).
    // Neighbours are 0.95 apart and touch; the next but one are 1.1 apart on each axis, so their bounds,
    // 1.04 across with the contact threshold, do not even meet.
    constexpr float radius = 0.5f;
    constexpr float step = 0.55f;
    btSphereShape sphere(radius);
    btVector3 inertia(0, 0, 0);
    sphere.calculateLocalInertia(1.0f, inertia);
    std::vector<std::unique_ptr<btRigidBody>> chain;
    chain.reserve(static_cast<size_t>(bodies));
    for (int i = 0; i < bodies; ++i) {
        btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, &sphere, inertia);
        const float at = static_cast<float>(i) * step;
        info.m_startWorldTransform.setOrigin(btVector3(at, at, at));
        chain.push_back(std::make_unique<btRigidBody>(info));
        world.addRigidBody(chain.back().get());
    }
    std::vector<std::unique_ptr<btPoint2PointConstraint>> links;
    links.reserve(static_cast<size_t>(joints));
    const btVector3 half(step * 0.5f, step * 0.5f, step * 0.5f);
    for (int i = 0; i < joints && i + 1 < bodies; ++i) {
        const size_t k = static_cast<size_t>(i);
        links.push_back(std::make_unique<btPoint2PointConstraint>(*chain[k], *chain[k + 1], half, -half));
        world.addConstraint(links.back().get(), false);
    }
    world.stepSimulation(Time::fixedDeltaTime, 0, Time::fixedDeltaTime);
    for (auto it = links.rbegin(); it != links.rend(); ++it) {
        world.removeConstraint(it->get());
    }
    links.clear();
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        world.removeRigidBody(it->get());
    }
}

struct PairFilter : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        const auto* o0 = static_cast<btCollisionObject*>(p0->m_clientObject);
        const auto* o1 = static_cast<btCollisionObject*>(p1->m_clientObject);
        const SimObject* a = Info(o0);
        const SimObject* b = Info(o1);
        // Bodies held by one joint never pair (Bullet only skips their narrow phase).
        return a && b && PairAllowed(*a, *b) && o0->checkCollideWith(o1) && o1->checkCollideWith(o0);
    }
};

// The collider a contact or ray hit belongs to; for a body, the compound's child index picks it.
const ColliderProxy* Resolve(const SimObject* s, int childIndex) {
    if (s == nullptr) {
        return nullptr;
    }
    if (s->kind == SimObject::Kind::Collider) {
        return static_cast<const ColliderProxy*>(s);
    }
    const auto* body = static_cast<const BodyProxy*>(s);
    if (body->direct) {
        return body->solids.empty() ? nullptr : body->solids.front();
    }
    if (childIndex < 0 || static_cast<size_t>(childIndex) >= body->solids.size()) {
        return nullptr;
    }
    return body->solids[static_cast<size_t>(childIndex)];
}

uint64_t PairKey(uint32_t idA, uint32_t idB, bool trigger) {
    const uint64_t lo = std::min(idA, idB);
    const uint64_t hi = std::max(idA, idB);
    return (lo << 33) | (hi << 1) | (trigger ? 1u : 0u);
}

GameObject* BodyObject(const Collider& collider) {
    Rigidbody* rb = collider.attachedRigidbody();
    return rb && &rb->gameObject() != &collider.gameObject() ? &rb->gameObject() : nullptr;
}

using Hook = void (Component::*)(Collider&);

// Calls the hook on every component of the collider's object and its body's object. The callee may
// deactivate or destroy anything, so both colliders are re-checked through their Refs at each call.
void Deliver(const Ref<Collider>& self, const Ref<Collider>& other, Hook hook) {
    Collider* s = self.Get();
    if (s == nullptr || other.Get() == nullptr) {
        return;
    }
    GameObject* objects[2] = {&s->gameObject(), BodyObject(*s)};
    for (GameObject* raw : objects) {
        Ref<GameObject> object(raw);
        for (size_t i = 0; object && i < object->components().size(); ++i) {
            Component* c = object->components()[i].get();
            Collider* o = other.Get();
            if (o == nullptr) {
                return;
            }
            if (!c->IsDestroying()) {
                (c->*hook)(*o);
            }
        }
    }
}

}  // namespace

void CollisionObjectDeleter::operator()(btCollisionObject* object) const {
    if (object == nullptr) {
        return;
    }
    if (world != nullptr && object->getBroadphaseHandle() != nullptr) {
        if (btRigidBody* body = btRigidBody::upcast(object)) {
            world->removeRigidBody(body);
        } else {
            world->removeCollisionObject(object);
        }
    }
    delete object;
}

struct PhysicsWorld::Impl {
    struct Pair {
        uint64_t key;
        Collider* a;  // the lower id
        Collider* b;
        float distance;
        bool trigger;
        uint8_t entered;  // bit 0: a was told, bit 1: b was told
    };
    struct Event {
        enum class Type { Exit, Enter, Collide };
        Type type;
        uint64_t key;
        Ref<Collider> a, b;
        uint8_t entered;
    };

    Impl() {
        btDefaultCollisionConstructionInfo pools;
        pools.m_defaultMaxPersistentManifoldPoolSize = kManifoldPool;
        pools.m_defaultMaxCollisionAlgorithmPoolSize = kAlgorithmPool;
        config = std::make_unique<btDefaultCollisionConfiguration>(pools);
        dispatcher = std::make_unique<Dispatcher>(config.get());
        broadphase = std::make_unique<Broadphase>();
        solver = std::make_unique<Solver>();
        world =
            std::make_unique<DynamicsWorld>(dispatcher.get(), broadphase.get(), solver.get(), config.get());
        // Before the filter, which pairs only the game's objects.
        WarmPairCache(*broadphase->getOverlappingPairCache(), *dispatcher, kPairRoom);
        WarmIslands(*world, kWarmBodies, kWarmJoints);
        broadphase->getOverlappingPairCache()->setOverlapFilterCallback(&filter);
        // Static and kinematic objects get their bounds updated by the sync when they move.
        world->setForceUpdateAllAabbs(false);
        // Room for a track's worth of pairs and live objects, so steady steps never grow them. Touching
        // pairs peaked at 267 and one step's events at 198 (the same runs as the Bullet peaks above).
        pairs.reserve(kPairRoom);
        found.reserve(kPairRoom);
        merged.reserve(kPairRoom);
        events.reserve(512);
        ended.reserve(64);
        colliders.reserve(512);
        bodies.reserve(512);
        joints.reserve(256);
        order.reserve(256);
        byObject.reserve(256);
        // The world's side of joints with no connected body: static at the origin, never in the world.
        btRigidBody::btRigidBodyConstructionInfo info(0.0f, nullptr, nullptr);
        anchor = std::make_unique<btRigidBody>(info);
    }
    ~Impl() {
        for (auto& j : ownedJoints) {
            if (j->inWorld) {
                world->removeConstraint(j->constraint.get());
            }
        }
    }
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;

    CollisionObjectPtr Own(btCollisionObject* object) {
        return CollisionObjectPtr(object, CollisionObjectDeleter{world.get()});
    }

    void AddObject(btCollisionObject* object) {
        if (broadphase->Full()) {
            if (!warnedFull) {
                Log::Error(
                    "PhysicsWorld: {} objects at once is the most; the rest stay out of the simulation",
                    kMaxObjects - 1);
                warnedFull = true;
            }
            return;
        }
        if (btRigidBody* body = btRigidBody::upcast(object)) {
            world->addRigidBody(body);
        } else {
            world->addCollisionObject(object);
        }
    }
    void RemoveObject(btCollisionObject* object) {
        if (object->getBroadphaseHandle() == nullptr) {
            return;
        }
        if (btRigidBody* body = btRigidBody::upcast(object)) {
            world->removeRigidBody(body);
        } else {
            world->removeCollisionObject(object);
        }
    }
    void Readd(btCollisionObject* object) {
        RemoveObject(object);
        AddObject(object);
    }

    // The live lists lose a member by moving the last one into its slot.
    template <class P>
    static void Enlist(std::vector<P*>& list, P& proxy) {
        proxy.active = true;
        proxy.slot = list.size();
        list.push_back(&proxy);
    }
    template <class P>
    static void Delist(std::vector<P*>& list, P& proxy) {
        P* last = list.back();
        list[proxy.slot] = last;
        last->slot = proxy.slot;
        list.pop_back();
        proxy.active = false;
    }

    // Bullet's objects live longest: members are destroyed bottom up.
    PairFilter filter;
    std::unique_ptr<btDefaultCollisionConfiguration> config;
    std::unique_ptr<btCollisionDispatcher> dispatcher;
    std::unique_ptr<Broadphase> broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
    std::unique_ptr<btDiscreteDynamicsWorld> world;
    // Every proxy, live or kept for an inactive component; then the live ones.
    std::vector<std::unique_ptr<ColliderProxy>> ownedColliders;
    std::vector<std::unique_ptr<BodyProxy>> ownedBodies;
    std::vector<ColliderProxy*> colliders;
    std::vector<BodyProxy*> bodies;
    // Constraints hold their bodies: they go before the bodies do, and the anchor after them.
    std::unique_ptr<btRigidBody> anchor;
    std::vector<std::unique_ptr<JointProxy>> ownedJoints;
    std::vector<JointProxy*> joints;
    // The dynamic bodies of the last sync, parents first, and the same keyed by object for the look-up.
    struct Ordered {
        int depth;
        size_t slot;
        BodyProxy* body;
        BodyProxy* parent;  // the nearest dynamic body above it
    };
    std::vector<Ordered> order;
    std::vector<std::pair<const GameObject*, BodyProxy*>> byObject;
    uint32_t nextColliderId = 1;
    uint32_t matrixVersion = 0;
    bool warnedFull = false;
    std::vector<Pair> pairs, found, merged;
    std::vector<Event> events;
    std::vector<Pair> ended;  // trigger pairs cut by detaches; a stack, since exit calls may detach more
    std::vector<std::unique_ptr<btCollisionShape>> retired;  // replaced during a sync
};

PhysicsWorld::PhysicsWorld(Scene& scene) : m_Scene(scene), m_Impl(std::make_unique<Impl>()) {
    if (Of(scene) != nullptr) {
        Log::Error("PhysicsWorld: the scene has a world already; this one stays empty");
        return;
    }
    m_Impl->matrixVersion = Physics::matrixVersion();
    Worlds().push_back(this);
    scene.AddSystem(this);
    // Take in what is live already.
    for (size_t i = 0; i < scene.rootCount(); ++i) {
        std::vector<Rigidbody*> bodies;
        scene.GetRoot(i)->GetComponentsInChildren<Rigidbody>(bodies);
        for (Rigidbody* rb : bodies) {
            if (rb->isActiveAndEnabled() && rb->m_World == nullptr) {
                Attach(*rb);
            }
        }
        std::vector<Collider*> colliders;
        scene.GetRoot(i)->GetComponentsInChildren<Collider>(colliders);
        for (Collider* c : colliders) {
            if (c->isActiveAndEnabled() && c->m_World == nullptr) {
                Attach(*c);
            }
        }
        std::vector<CharacterJoint*> joints;
        scene.GetRoot(i)->GetComponentsInChildren<CharacterJoint>(joints);
        for (CharacterJoint* j : joints) {
            if (j->isActiveAndEnabled() && j->m_World == nullptr) {
                Attach(*j);
            }
        }
    }
}

PhysicsWorld::~PhysicsWorld() {
    if (std::find(Worlds().begin(), Worlds().end(), this) == Worlds().end()) {
        return;
    }
    std::erase(Worlds(), this);
    m_Scene.RemoveSystem(this);
    // The components stay; they only leave the simulation.
    for (auto& j : m_Impl->ownedJoints) {
        j->joint->m_World = nullptr;
        j->joint->m_Proxy = nullptr;
    }
    for (auto& c : m_Impl->ownedColliders) {
        c->collider->m_World = nullptr;
        c->collider->m_Proxy = nullptr;
        c->collider->m_Simulated = false;
    }
    for (auto& b : m_Impl->ownedBodies) {
        Rigidbody& rb = *b->rigidbody;
        if (b->active) {
            rb.m_Velocity = ToGlm(b->body()->getLinearVelocity());
            rb.m_AngularVelocity = ToGlm(b->body()->getAngularVelocity());
        }
        rb.m_World = nullptr;
        rb.m_Proxy = nullptr;
        rb.m_Simulated = false;
    }
}

PhysicsWorld* PhysicsWorld::Current() {
    Scene* scene = Scene::Active();
    return scene ? Of(*scene) : nullptr;
}

PhysicsWorld* PhysicsWorld::Of(const Scene& scene) {
    for (PhysicsWorld* w : Worlds()) {
        if (&w->m_Scene == &scene) {
            return w;
        }
    }
    return nullptr;
}

void PhysicsWorld::SetGravity(const glm::vec3& gravity) {
    if (!IsFinite(gravity)) {
        Log::Warning("PhysicsWorld: gravity must be finite");
        return;
    }
    m_Gravity = gravity;
}

int PhysicsWorld::bodyCount() const {
    return static_cast<int>(m_Impl->bodies.size());
}
int PhysicsWorld::colliderCount() const {
    return static_cast<int>(m_Impl->colliders.size());
}
int PhysicsWorld::triggerPairCount() const {
    return static_cast<int>(
        std::count_if(m_Impl->pairs.begin(), m_Impl->pairs.end(), [](const auto& p) { return p.trigger; }));
}
int PhysicsWorld::contactPairCount() const {
    return static_cast<int>(
        std::count_if(m_Impl->pairs.begin(), m_Impl->pairs.end(), [](const auto& p) { return !p.trigger; }));
}

// ---- attach and detach ------------------------------------------------------------------------------

void PhysicsWorld::Attach(Collider& collider) {
    if (std::find(Worlds().begin(), Worlds().end(), this) == Worlds().end()) {
        return;  // a duplicate world of its scene
    }
    Impl& m = *m_Impl;
    ColliderProxy* proxy = collider.m_Proxy;
    if (proxy == nullptr) {
        auto made = std::make_unique<ColliderProxy>();
        made->collider = &collider;
        made->id = m.nextColliderId++;
        proxy = made.get();
        m.ownedColliders.push_back(std::move(made));
        collider.m_World = this;
        collider.m_Proxy = proxy;
    } else if (proxy->active) {
        return;
    }
    proxy->built = false;  // the next sync finds its body and places it
    Impl::Enlist(m.colliders, *proxy);
    collider.m_Simulated = true;
}

void PhysicsWorld::Detach(Collider& collider, bool notify) {
    Impl& m = *m_Impl;
    ColliderProxy* proxy = collider.m_Proxy;
    if (proxy == nullptr || !proxy->active) {
        return;
    }
    // Its pairs end now, while both sides still exist.
    const size_t first = m.ended.size();
    std::erase_if(m.pairs, [&](const Impl::Pair& p) {
        if (p.a != &collider && p.b != &collider) {
            return false;
        }
        if (p.trigger && p.entered != 0) {
            m.ended.push_back(p);
        }
        return true;
    });
    const size_t last = m.ended.size();
    Impl::Delist(m.colliders, *proxy);
    collider.m_Simulated = false;
    if (proxy->object) {
        m.RemoveObject(proxy->object.get());
    }
    BodyProxy* body = proxy->body;
    const bool inBody = body != nullptr && !proxy->trigger && proxy->built;
    proxy->body = nullptr;
    proxy->built = false;
    if (body != nullptr) {
        std::erase(body->solids, proxy);
        std::erase(body->lastSolids, proxy);
        if (inBody) {
            RebuildBody(*body);  // the body must not keep a shape that may be freed before the next sync
        }
    }
    // Exit calls may detach more colliders: theirs go on the stack above this call's own.
    for (size_t i = first; notify && i < last; ++i) {
        const Impl::Pair p = m.ended[i];
        const Ref<Collider> a(p.a), b(p.b);
        if ((p.entered & 1) != 0) {
            Deliver(a, b, &Component::OnTriggerExit);
        }
        if ((p.entered & 2) != 0) {
            Deliver(b, a, &Component::OnTriggerExit);
        }
    }
    m.ended.erase(m.ended.begin() + static_cast<std::ptrdiff_t>(first), m.ended.end());
}

void PhysicsWorld::Release(Collider& collider) {
    Detach(collider, false);
    ColliderProxy* proxy = collider.m_Proxy;
    collider.m_World = nullptr;
    collider.m_Proxy = nullptr;
    std::erase_if(m_Impl->ownedColliders, [proxy](const auto& c) { return c.get() == proxy; });
}

void PhysicsWorld::Attach(Rigidbody& rb) {
    if (std::find(Worlds().begin(), Worlds().end(), this) == Worlds().end()) {
        return;
    }
    Impl& m = *m_Impl;
    BodyProxy* b = rb.m_Proxy;
    if (b == nullptr) {
        auto made = std::make_unique<BodyProxy>();
        b = made.get();
        b->rigidbody = &rb;
        b->owner = b;
        b->compound = std::make_unique<btCompoundShape>(false);
        b->empty = std::make_unique<btEmptyShape>();
        btRigidBody::btRigidBodyConstructionInfo info(0.0f, nullptr, b->empty.get());
        b->object = m.Own(new btRigidBody(info));
        btRigidBody* body = b->body();
        body->setUserPointer(static_cast<SimObject*>(b));
        body->setFlags(body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
        m.ownedBodies.push_back(std::move(made));
        rb.m_World = this;
        rb.m_Proxy = b;
    } else if (b->active) {
        return;
    }
    // The next sync gives it its shape and puts it into the Bullet world.
    btRigidBody* body = b->body();
    const Transform& t = rb.transform();
    const glm::vec3 pos = IsFinite(t.position()) ? t.position() : glm::vec3(0.0f);
    const glm::quat rot = IsFinite(t.rotation()) ? t.rotation() : glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    Place(*body, MakeTransform(pos, rot) * b->com);
    body->clearForces();
    b->kinematic = !rb.isKinematic;  // forces ApplyFields to set the motion type afresh
    b->moved = false;
    b->teleported = false;
    ApplyFields(*b);
    if (!b->kinematic) {
        body->setLinearVelocity(ToBt(rb.m_Velocity));
        body->setAngularVelocity(ToBt(rb.m_AngularVelocity));
    }
    Impl::Enlist(m.bodies, *b);
    rb.m_Simulated = true;
}

void PhysicsWorld::Detach(Rigidbody& rb) {
    Impl& m = *m_Impl;
    BodyProxy* b = rb.m_Proxy;
    if (b == nullptr || !b->active) {
        return;
    }
    // No constraint may hold a body that is out of the world.
    for (size_t i = 0; b->joints > 0 && i < m.joints.size(); ++i) {
        JointProxy& j = *m.joints[i];
        if (j.inWorld && (j.bodyA == b || j.bodyB == b)) {
            Unlink(j, false);
        }
    }
    btRigidBody* body = b->body();
    rb.m_Velocity = ToGlm(body->getLinearVelocity());
    rb.m_AngularVelocity = ToGlm(body->getAngularVelocity());
    m.RemoveObject(body);
    // Its colliders stay; the next sync makes them static or hands them to a parent's body.
    for (ColliderProxy* c : m.colliders) {
        if (c->body == b) {
            c->body = nullptr;
            c->built = false;
        }
    }
    // It keeps no collider's shape while away: a collider may end before the body returns.
    b->solids.clear();
    b->lastSolids.clear();
    btCompoundShape& compound = *b->compound;
    while (compound.getNumChildShapes() > 0) {
        compound.removeChildShapeByIndex(compound.getNumChildShapes() - 1);
    }
    body->setCollisionShape(b->empty.get());
    b->direct = false;
    b->solid = false;
    b->layers = 0;
    b->shapeDirty = true;
    Impl::Delist(m.bodies, *b);
    rb.m_Simulated = false;
}

void PhysicsWorld::Release(Rigidbody& rb) {
    Detach(rb);
    BodyProxy* b = rb.m_Proxy;
    // Constraints made for this body refer to its Bullet body: they go with it. A joint that was tied to
    // it stays down rather than falling back to the world.
    for (auto& j : m_Impl->ownedJoints) {
        if (b != nullptr && (j->bodyA == b || j->bodyB == b)) {
            j->constraint.reset();
            j->bodyA = nullptr;
            j->bodyB = nullptr;
        }
        if (j->joint->connectedBody.Get() == &rb) {
            j->lostConnected = true;
        }
    }
    rb.m_World = nullptr;
    rb.m_Proxy = nullptr;
    std::erase_if(m_Impl->ownedBodies, [b](const auto& owned) { return owned.get() == b; });
}

void PhysicsWorld::Attach(CharacterJoint& joint) {
    if (std::find(Worlds().begin(), Worlds().end(), this) == Worlds().end()) {
        return;
    }
    Impl& m = *m_Impl;
    JointProxy* j = joint.m_Proxy;
    if (j == nullptr) {
        auto made = std::make_unique<JointProxy>();
        j = made.get();
        j->joint = &joint;
        m.ownedJoints.push_back(std::move(made));
        joint.m_World = this;
        joint.m_Proxy = j;
    } else if (j->active) {
        return;
    }
    Impl::Enlist(m.joints, *j);  // the next sync links it once its bodies are simulated
}

void PhysicsWorld::Detach(CharacterJoint& joint) {
    JointProxy* j = joint.m_Proxy;
    if (j == nullptr || !j->active) {
        return;
    }
    Unlink(*j, true);
    Impl::Delist(m_Impl->joints, *j);
}

void PhysicsWorld::Release(CharacterJoint& joint) {
    Detach(joint);
    JointProxy* j = joint.m_Proxy;
    joint.m_World = nullptr;
    joint.m_Proxy = nullptr;
    std::erase_if(m_Impl->ownedJoints, [j](const auto& owned) { return owned.get() == j; });
}

// ---- sync --------------------------------------------------------------------------------------------

bool PhysicsWorld::ApplyFields(BodyProxy& b) {
    Rigidbody& rb = *b.rigidbody;
    btRigidBody* body = b.body();
    float mass = rb.mass;
    if (!std::isfinite(mass) || mass < kMinMass) {
        if (!b.warnedMass) {
            Log::Warning("Rigidbody on {}: mass {} is not a positive number; using {}", rb.name(), mass,
                         kMinMass);
            b.warnedMass = true;
        }
        mass = kMinMass;
    }
    const bool modeChanged = rb.isKinematic != b.kinematic;
    const bool massChanged = modeChanged || mass != b.mass || b.shapeDirty;
    if (modeChanged) {
        b.kinematic = rb.isKinematic;
        b.dynamic = !b.kinematic;
        body->setLinearVelocity(btVector3(0, 0, 0));
        body->setAngularVelocity(btVector3(0, 0, 0));
        body->forceActivationState(b.kinematic ? DISABLE_DEACTIVATION : ACTIVE_TAG);
        body->setDeactivationTime(0.0f);
        // Start the new kind of motion from where the transform is now, with no swept velocity.
        const Transform& t = rb.transform();
        const glm::vec3 pos = t.position();
        const glm::quat rot = t.rotation();
        if (IsFinite(pos) && IsFinite(rot)) {
            Place(*body, MakeTransform(pos, rot) * b.com);
        }
        b.pos = b.kinematic ? pos : t.localPosition;
        b.rot = b.kinematic ? rot : t.localRotation;
    }
    if (massChanged) {
        b.mass = mass;
        if (b.kinematic) {
            body->setMassProps(0.0f, btVector3(0, 0, 0));
        } else {
            btVector3 inertia(0, 0, 0);
            const btCollisionShape* shape = body->getCollisionShape();
            if (shape == b.empty.get()) {
                inertia = btVector3(1, 1, 1) * (0.1f * mass);  // a body with no solid shape
            } else {
                shape->calculateLocalInertia(mass, inertia);
            }
            body->setMassProps(mass, inertia);
        }
        int flags = body->getCollisionFlags() &
                    ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT);
        if (b.kinematic) {
            flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        }
        body->setCollisionFlags(flags);
        body->updateInertiaTensor();
    }
    const glm::vec3 gravity = rb.useGravity ? m_Gravity : glm::vec3(0.0f);
    if (massChanged || gravity != b.gravity) {
        b.gravity = gravity;
        body->setGravity(ToBt(gravity));
    }
    if (rb.drag != b.drag || rb.angularDrag != b.angularDrag) {
        b.drag = rb.drag;
        b.angularDrag = rb.angularDrag;
        body->setDamping(Damping(rb.drag), Damping(rb.angularDrag));
    }
    if (modeChanged || rb.freezeRotation != b.freezeRotation) {
        b.freezeRotation = rb.freezeRotation;
        body->setAngularFactor(b.freezeRotation ? 0.0f : 1.0f);
        if (b.freezeRotation) {
            body->setAngularVelocity(btVector3(0, 0, 0));
        }
    }
    return modeChanged;
}

void PhysicsWorld::RefreshBody(BodyProxy& b) {
    if (ApplyFields(b)) {
        m_Impl->Readd(b.body());
    }
}

void PhysicsWorld::RebuildBody(BodyProxy& b) {
    btCompoundShape& compound = *b.compound;
    while (compound.getNumChildShapes() > 0) {
        compound.removeChildShapeByIndex(compound.getNumChildShapes() - 1);
    }
    // A single solid is the body's shape itself, wherever it sits on the object: the Bullet body is
    // placed at the solid (its centre of mass), which spares each new pair a compound's per-pair arrays.
    b.direct = b.solids.size() == 1;
    const btTransform com = b.direct ? MakeTransform(b.solids.front()->childPos, b.solids.front()->childRot)
                                     : btTransform::getIdentity();
    if (!(com == b.com)) {
        btRigidBody* body = b.body();
        const btTransform object = body->getWorldTransform() * b.com.inverse();
        const btTransform moved = object * com;
        // The same motion seen from the new centre.
        const btVector3 shift = moved.getOrigin() - body->getWorldTransform().getOrigin();
        body->setLinearVelocity(body->getLinearVelocity() + body->getAngularVelocity().cross(shift));
        Place(*body, moved);
        b.com = com;
        b.comInverse = com.inverse();
        for (size_t i = 0; b.joints > 0 && i < m_Impl->joints.size(); ++i) {
            JointProxy& j = *m_Impl->joints[i];
            if (j.inWorld && (j.bodyA == &b || j.bodyB == &b)) {
                ApplyFrames(j);
            }
        }
    }
    uint32_t layers = 0;
    for (ColliderProxy* c : b.solids) {
        if (!b.direct) {
            compound.addChildShape(MakeTransform(c->childPos, c->childRot), c->btShape.get());
        }
        layers |= LayerMask::Of(c->layer);
    }
    b.layers = layers;
    b.solid = !b.solids.empty();
    btCollisionShape* shape = b.empty.get();
    if (b.direct) {
        shape = b.solids.front()->btShape.get();
    } else if (b.solid) {
        shape = b.compound.get();
    }
    btRigidBody* body = b.body();
    body->setCollisionShape(shape);
    b.lastSolids = b.solids;
    b.shapeDirty = true;  // the mass properties follow the new shape
    ApplyFields(b);
    b.shapeDirty = false;
    if (!b.kinematic) {
        body->activate();  // a resting body must notice its new shape
    }
    m_Impl->Readd(body);
}

void PhysicsWorld::Teleport(BodyProxy& b) {
    const Transform& t = b.rigidbody->transform();
    const glm::vec3 pos = t.position();
    const glm::quat rot = t.rotation();
    if (!IsFinite(pos) || !IsFinite(rot)) {
        return;
    }
    btRigidBody* body = b.body();
    Place(*body, MakeTransform(pos, rot) * b.com);
    body->activate();
    b.pos = b.kinematic ? pos : t.localPosition;
    b.rot = b.kinematic ? rot : t.localRotation;
    b.teleported = !b.kinematic;
    if (body->getBroadphaseHandle() != nullptr) {
        m_Impl->world->updateSingleAabb(body);
    }
}

void PhysicsWorld::Sync() {
    Impl& m = *m_Impl;
    const bool refilter = m.matrixVersion != Physics::matrixVersion();
    m.matrixVersion = Physics::matrixVersion();
    for (BodyProxy* b : m.bodies) {
        b->solids.clear();
        b->nextLayers = 0;
    }
    // The nearest simulated Rigidbody on the object or a parent.
    auto findBody = [](const GameObject& object) -> BodyProxy* {
        for (const GameObject* o = &object; o != nullptr; o = o->parent()) {
            for (const auto& c : o->components()) {
                if (auto* rb = dynamic_cast<Rigidbody*>(c.get()); rb && rb->m_Simulated) {
                    return rb->m_Proxy;
                }
            }
        }
        return nullptr;
    };

    for (ColliderProxy* live : m.colliders) {
        ColliderProxy& p = *live;
        Collider& col = *p.collider;
        GameObject& go = col.gameObject();
        const Transform& t = go.transform();
        // A body on the collider's own object stays its body while simulated (Detach clears it).
        BodyProxy* body =
            p.built && p.body && &p.body->rigidbody->gameObject() == &go ? p.body : findBody(go);
        const bool trigger = col.isTrigger;
        const int layer = go.layer();
        const glm::vec3 scale = t.lossyScale();
        const Collider::Shape shape = Sanitized(col.WorldShape(IsFinite(scale) ? scale : glm::vec3(1.0f)));
        const glm::vec3 offset = IsFinite(col.center * scale) ? col.center * scale : glm::vec3(0.0f);
        const bool reshaped = !p.btShape || !(shape == p.shape);
        const bool regrouped = !p.built || body != p.body || trigger != p.trigger || layer != p.layer;
        if (reshaped) {
            if (!p.btShape || !ReshapeInPlace(*p.btShape, p.shape, shape)) {
                // The old shape may still sit in a compound until its body is rebuilt below.
                if (p.btShape) {
                    m.retired.push_back(std::move(p.btShape));
                }
                p.btShape = MakeShape(shape);
            }
            p.shape = shape;
        }
        const bool moved = offset != p.offset;
        p.built = true;
        p.body = body;
        p.trigger = trigger;
        p.layer = layer;
        p.offset = offset;

        glm::vec3 pos = t.position();
        glm::quat rot = t.rotation();
        if (!IsFinite(pos) || !IsFinite(rot)) {
            pos = p.pos;
            rot = p.rot;
        }
        if (trigger || body == nullptr) {
            // Its own object: a static solid, or a trigger volume placed where its transform is.
            p.layers = LayerMask::Of(layer);
            p.solid = true;
            p.dynamic = false;
            p.owner = body ? static_cast<const void*>(body) : static_cast<const void*>(&go);
            const glm::vec3 worldPos = pos + rot * offset;
            if (!p.object) {
                p.object = m.Own(new btCollisionObject());
                p.object->setUserPointer(static_cast<SimObject*>(&p));
            }
            btCollisionObject& o = *p.object;
            if (reshaped || regrouped || refilter || o.getBroadphaseHandle() == nullptr) {
                o.setCollisionShape(p.btShape.get());
                int flags = btCollisionObject::CF_STATIC_OBJECT;
                if (trigger) {
                    flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
                }
                o.setCollisionFlags(flags);
                // Triggers stay awake to see sleeping bodies; static solids sleep like Bullet's own.
                o.forceActivationState(trigger ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
                o.setWorldTransform(MakeTransform(worldPos, rot));
                p.pos = pos;
                p.rot = rot;
                m.Readd(&o);
            } else if (pos != p.pos || rot != p.rot || moved) {
                o.setWorldTransform(MakeTransform(worldPos, rot));
                p.pos = pos;
                p.rot = rot;
                m.world->updateSingleAabb(&o);
            }
        } else {
            if (p.object) {
                m.RemoveObject(p.object.get());  // kept for when it stands on its own again
            }
            body->solids.push_back(&p);
            body->nextLayers |= LayerMask::Of(layer);
            glm::vec3 childPos = offset;
            glm::quat childRot(1.0f, 0.0f, 0.0f, 0.0f);
            const GameObject& bodyObject = body->rigidbody->gameObject();
            if (&bodyObject != &go) {
                const Transform& bt = bodyObject.transform();
                const glm::quat inv = glm::inverse(bt.rotation());
                childPos = inv * (pos + rot * offset - bt.position());
                childRot = inv * rot;
            }
            if (reshaped || regrouped || childPos != p.childPos || childRot != p.childRot) {
                p.childPos = childPos;
                p.childRot = childRot;
                body->shapeDirty = true;
            }
        }
    }

    for (BodyProxy* live : m.bodies) {
        BodyProxy& b = *live;
        btRigidBody* body = b.body();
        const Transform& t = b.rigidbody->transform();
        bool readd = refilter || b.repair || body->getBroadphaseHandle() == nullptr;
        b.repair = false;
        if (b.shapeDirty || b.solids != b.lastSolids || b.nextLayers != b.layers) {
            RebuildBody(b);  // applies the fields and re-adds the body
            readd = false;
        } else {
            readd = ApplyFields(b) || readd;
        }
        bool moved = false;
        if (b.kinematic) {
            const glm::vec3 pos = t.position();
            const glm::quat rot = t.rotation();
            if ((pos != b.pos || rot != b.rot) && IsFinite(pos) && IsFinite(rot)) {
                if (glm::length(pos - b.pos) > kTeleportDistance) {
                    Place(*body, MakeTransform(pos, rot) * b.com);
                } else {
                    // Only the current pose: Bullet derives the sweep velocity from the last one.
                    body->setWorldTransform(MakeTransform(pos, rot) * b.com);
                }
                b.pos = pos;
                b.rot = rot;
                moved = true;
            }
        }
        b.moved = moved;
        if (readd) {
            m.Readd(body);
        } else if (moved && body->getBroadphaseHandle() != nullptr) {
            m.world->updateSingleAabb(body);
        }
    }
    // The game moved the transform of a dynamic body, or of a dynamic body above it, which carries it.
    OrderBodies();
    for (const Impl::Ordered& o : m.order) {
        BodyProxy& b = *o.body;
        const Transform& t = b.rigidbody->transform();
        if (t.localPosition != b.pos || t.localRotation != b.rot || (o.parent && o.parent->teleported)) {
            Teleport(b);
        }
    }
    SyncJoints();
    m.retired.clear();
}

void PhysicsWorld::OrderBodies() {
    Impl& m = *m_Impl;
    m.byObject.clear();
    for (BodyProxy* b : m.bodies) {
        if (!b->kinematic) {
            m.byObject.emplace_back(&b->rigidbody->gameObject(), b);
        }
    }
    std::sort(m.byObject.begin(), m.byObject.end(),
              [](const auto& x, const auto& y) { return std::less<const GameObject*>()(x.first, y.first); });
    auto bodyOn = [&m](const GameObject* o) -> BodyProxy* {
        auto it = std::lower_bound(
            m.byObject.begin(), m.byObject.end(), o,
            [](const auto& e, const GameObject* k) { return std::less<const GameObject*>()(e.first, k); });
        return it != m.byObject.end() && it->first == o ? it->second : nullptr;
    };
    m.order.clear();
    for (const auto& [object, body] : m.byObject) {
        int depth = 0;
        BodyProxy* parent = nullptr;
        for (const GameObject* o = object->parent(); o != nullptr; o = o->parent()) {
            ++depth;
            if (parent == nullptr) {
                parent = bodyOn(o);
            }
        }
        m.order.push_back(Impl::Ordered{depth, body->slot, body, parent});
    }
    std::sort(m.order.begin(), m.order.end(), [](const Impl::Ordered& x, const Impl::Ordered& y) {
        return x.depth != y.depth ? x.depth < y.depth : x.slot < y.slot;
    });
}

// ---- joints ------------------------------------------------------------------------------------------

namespace {

// A limit in degrees as Bullet takes it: radians within [0, kMaxJointLimit].
float LimitRadians(float degrees, bool& bad) {
    if (!std::isfinite(degrees)) {
        bad = true;
        return 0.0f;
    }
    if (degrees < 0.0f || degrees > kMaxJointLimit) {
        bad = true;
    }
    return glm::radians(std::clamp(degrees, 0.0f, kMaxJointLimit));
}

// The joint's frame in its own body: x along the twist axis, z along the first swing axis (Bullet
// limits swing 1 about z and swing 2 about y), at the anchor.
btTransform JointFrame(const CharacterJoint& j, bool& bad) {
    glm::vec3 twist = j.axis;
    if (!IsFinite(twist) || glm::length(twist) < 1e-6f) {
        bad = true;
        twist = glm::vec3(0.0f, 1.0f, 0.0f);
    }
    twist = glm::normalize(twist);
    glm::vec3 swing =
        IsFinite(j.swingAxis) ? j.swingAxis - glm::dot(j.swingAxis, twist) * twist : glm::vec3(0.0f);
    if (glm::length(swing) < 1e-4f) {
        bad = true;  // missing, or along the twist axis: any axis across it
        const glm::vec3 other = std::abs(twist.x) < 0.9f ? glm::vec3(1, 0, 0) : glm::vec3(0, 0, 1);
        swing = other - glm::dot(other, twist) * twist;
    }
    swing = glm::normalize(swing);
    const glm::vec3 third = glm::cross(swing, twist);
    glm::vec3 anchor = j.anchor;
    if (!IsFinite(anchor)) {
        bad = true;
        anchor = glm::vec3(0.0f);
    }
    const glm::vec3 scale = j.transform().lossyScale();
    const glm::vec3 origin = IsFinite(anchor * scale) ? anchor * scale : glm::vec3(0.0f);
    const btMatrix3x3 basis(twist.x, third.x, swing.x, twist.y, third.y, swing.y, twist.z, third.z, swing.z);
    return btTransform(basis, ToBt(origin));
}

}  // namespace

void PhysicsWorld::SyncJoints() {
    Impl& m = *m_Impl;
    for (JointProxy* live : m.joints) {
        JointProxy& j = *live;
        if (j.inWorld) {
            BodyProxy* a = j.bodyA;
            BodyProxy* b = j.bodyB;
            if (a->body()->getBroadphaseHandle() == nullptr ||
                (b && b->body()->getBroadphaseHandle() == nullptr)) {
                Unlink(j, false);  // a body could not re-enter the world
                continue;
            }
            // Bullet leaves a sleeping body asleep when the kinematic body it hangs on moves.
            if (b != nullptr && a->moved != b->moved) {
                BodyProxy* still = a->moved ? b : a;
                if (!still->kinematic) {
                    still->body()->activate();
                }
            }
            continue;
        }
        CharacterJoint& joint = *j.joint;
        Rigidbody* own = joint.GetComponent<Rigidbody>();
        if (own == nullptr) {
            if (!j.warned) {
                Log::Error("CharacterJoint on {}: its object has no Rigidbody; the joint does nothing",
                           joint.name());
                j.warned = true;
            }
            continue;
        }
        Rigidbody* other = joint.connectedBody.Get();
        if (other != nullptr) {
            j.lostConnected = false;
        }
        if (other == own || (other != nullptr && other->m_World != nullptr && other->m_World != this)) {
            if (!j.warned) {
                Log::Error(
                    "CharacterJoint on {}: connectedBody must be another Rigidbody of the same scene; the "
                    "joint does nothing",
                    joint.name());
                j.warned = true;
            }
            continue;
        }
        const bool ownLive = own->m_Simulated && own->m_World == this;
        const bool otherLive =
            other == nullptr ? !j.lostConnected : other->m_Simulated && other->m_World == this;
        if (!ownLive || !otherLive) {
            continue;
        }
        BodyProxy& a = *own->m_Proxy;
        BodyProxy* b = other ? other->m_Proxy : nullptr;
        if (a.body()->getBroadphaseHandle() == nullptr ||
            (b && b->body()->getBroadphaseHandle() == nullptr)) {
            continue;
        }
        Link(j, a, b);
    }
}

void PhysicsWorld::Link(JointProxy& j, BodyProxy& a, BodyProxy* b) {
    Impl& m = *m_Impl;
    const CharacterJoint& joint = *j.joint;
    if (!j.constraint || j.bodyA != &a || j.bodyB != b) {
        // Only a new pair of bodies costs a constraint; coming back with the same pair reuses it.
        const btTransform identity = btTransform::getIdentity();
        j.constraint = std::make_unique<btConeTwistConstraint>(*a.body(), b ? *b->body() : *m.anchor,
                                                               identity, identity);
        j.bodyA = &a;
        j.bodyB = b;
    }
    bool bad = false;
    // The frames meet where the bodies are now: the joint starts at rest. They are kept in the objects'
    // spaces, and given to Bullet in the bodies' (which sit at their solids).
    j.frameA = JointFrame(joint, bad);
    const btTransform world = ObjectPose(a) * j.frameA;
    j.frameB = b ? ObjectPose(*b).inverse() * world : world;
    const float swing1 = LimitRadians(joint.swing1Limit, bad);
    const float swing2 = LimitRadians(joint.swing2Limit, bad);
    const float twist = LimitRadians(joint.twistLimit, bad);
    if (bad && !j.warnedFields) {
        Log::Warning(
            "CharacterJoint on {}: anchor and axes must be finite, the axes apart and the limits within 0 "
            "and {} degrees; using the nearest valid values",
            joint.name(), kMaxJointLimit);
        j.warnedFields = true;
    }
    btConeTwistConstraint& c = *j.constraint;
    ApplyFrames(j);
    c.setLimit(swing1, swing2, twist);
    // Bullet's default correction lets a swinging chain stretch by centimetres; this one holds it tighter
    // without overshooting.
    for (int axis = 0; axis < 3; ++axis) {
        c.setParam(BT_CONSTRAINT_ERP, kJointErp, axis);
    }
    m.world->addConstraint(&c, true);
    j.inWorld = true;
    ++a.joints;
    if (b != nullptr) {
        ++b->joints;
        // A pair they had before the joint took hold would keep its contacts.
        m.broadphase->getOverlappingPairCache()->removeOverlappingPair(
            a.body()->getBroadphaseHandle(), b->body()->getBroadphaseHandle(), m.dispatcher.get());
    }
    for (BodyProxy* body : {&a, b}) {
        if (body != nullptr && !body->kinematic) {
            body->body()->activate();
        }
    }
}

void PhysicsWorld::ApplyFrames(JointProxy& j) {
    j.constraint->setFrames(j.bodyA->comInverse * j.frameA,
                            j.bodyB ? j.bodyB->comInverse * j.frameB : j.frameB);
}

void PhysicsWorld::Unlink(JointProxy& j, bool recollide) {
    if (!j.inWorld) {
        return;
    }
    m_Impl->world->removeConstraint(j.constraint.get());
    j.inWorld = false;
    for (BodyProxy* body : {j.bodyA, j.bodyB}) {
        if (body == nullptr) {
            continue;
        }
        --body->joints;
        if (body->active && !body->kinematic) {
            body->body()->activate();  // it may have rested on the joint
        }
    }
    if (recollide && j.bodyB != nullptr) {
        j.bodyA->repair = true;
    }
}

// ---- step --------------------------------------------------------------------------------------------

void PhysicsWorld::FixedStep(float dt) {
    Impl& m = *m_Impl;
    Sync();
    if (!(dt > 0.0f) || !std::isfinite(dt)) {
        return;
    }
    m.world->stepSimulation(dt, 0, dt);
    ++m_StepCount;
    m_ManifoldPeak = std::max(m_ManifoldPeak, m.config->getPersistentManifoldPool()->getUsedCount());
    m_AlgorithmPeak = std::max(m_AlgorithmPeak, m.config->getCollisionAlgorithmPool()->getUsedCount());

    // Dynamic bodies lead their transforms, parents first so a child's pose is taken against its parent's
    // new one.
    for (const Impl::Ordered& o : m.order) {
        BodyProxy& b = *o.body;
        b.teleported = false;
        btRigidBody* body = b.body();
        if (!body->isActive()) {
            continue;
        }
        const btTransform w = ObjectPose(b);
        Transform& t = b.rigidbody->transform();
        t.SetPosition(ToGlm(w.getOrigin()));
        t.SetRotation(ToGlm(w.getRotation()));
        b.pos = t.localPosition;
        b.rot = t.localRotation;
    }

    // Pairs touching now, one record each, sorted by key.
    m.found.clear();
    const int manifolds = m.dispatcher->getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        const btPersistentManifold* manifold = m.dispatcher->getManifoldByIndexInternal(i);
        const int points = manifold->getNumContacts();
        if (points == 0) {
            continue;
        }
        const SimObject* s0 = Info(manifold->getBody0());
        const SimObject* s1 = Info(manifold->getBody1());
        if (s0 == nullptr || s1 == nullptr) {
            continue;
        }
        const bool single = s0->kind == SimObject::Kind::Collider && s1->kind == SimObject::Kind::Collider;
        for (int j = 0; j < points; ++j) {
            const btManifoldPoint& pt = manifold->getContactPoint(j);
            const float distance = pt.getDistance();
            if (distance > kKeepDistance) {
                continue;
            }
            const ColliderProxy* p0 = Resolve(s0, pt.m_index0);
            const ColliderProxy* p1 = Resolve(s1, pt.m_index1);
            if (p0 == nullptr || p1 == nullptr || p0 == p1) {
                continue;
            }
            Collider* c0 = p0->collider;
            Collider* c1 = p1->collider;
            if ((Physics::CollisionMask(p0->layer) & LayerMask::Of(p1->layer)) == 0) {
                continue;
            }
            const bool trigger = p0->trigger || p1->trigger;
            const bool lowFirst = p0->id < p1->id;
            m.found.push_back(Impl::Pair{PairKey(p0->id, p1->id, trigger), lowFirst ? c0 : c1,
                                         lowFirst ? c1 : c0, distance, trigger, 0});
            if (single) {
                break;
            }
        }
    }
    std::sort(m.found.begin(), m.found.end(), [](const Impl::Pair& x, const Impl::Pair& y) {
        return x.key != y.key ? x.key < y.key : x.distance < y.distance;
    });
    m.found.erase(std::unique(m.found.begin(), m.found.end(),
                              [](const Impl::Pair& x, const Impl::Pair& y) { return x.key == y.key; }),
                  m.found.end());

    // Merge with the pairs of the last step into the events of this one.
    m.merged.clear();
    m.events.clear();
    size_t a = 0, f = 0;
    while (a < m.pairs.size() || f < m.found.size()) {
        const bool hasOld = a < m.pairs.size();
        const bool hasNew = f < m.found.size();
        if (hasOld && hasNew && m.pairs[a].key == m.found[f].key) {
            m.merged.push_back(m.pairs[a]);  // still touching
            ++a;
            ++f;
        } else if (hasOld && (!hasNew || m.pairs[a].key < m.found[f].key)) {
            const Impl::Pair& p = m.pairs[a++];
            if (p.trigger && p.entered != 0) {
                m.events.push_back(Impl::Event{Impl::Event::Type::Exit, p.key, Ref<Collider>(p.a),
                                               Ref<Collider>(p.b), p.entered});
            }
        } else {
            const Impl::Pair& p = m.found[f++];
            if (p.distance > kTouchDistance) {
                continue;  // near, not yet touching
            }
            m.merged.push_back(p);
            m.events.push_back(Impl::Event{p.trigger ? Impl::Event::Type::Enter : Impl::Event::Type::Collide,
                                           p.key, Ref<Collider>(p.a), Ref<Collider>(p.b), 0});
        }
    }
    m.pairs.swap(m.merged);
    DispatchEvents();
}

void PhysicsWorld::DispatchEvents() {
    Impl& m = *m_Impl;
    auto findPair = [&m](uint64_t key) -> Impl::Pair* {
        auto it = std::lower_bound(m.pairs.begin(), m.pairs.end(), key,
                                   [](const Impl::Pair& p, uint64_t k) { return p.key < k; });
        return it != m.pairs.end() && it->key == key ? &*it : nullptr;
    };
    // Leaves first, so an object moving from one volume into the next hears them in that order.
    const size_t count = m.events.size();
    for (size_t i = 0; i < count; ++i) {
        const Impl::Event& e = m.events[i];
        if (e.type != Impl::Event::Type::Exit) {
            continue;
        }
        if ((e.entered & 1) != 0) {
            Deliver(e.a, e.b, &Component::OnTriggerExit);
        }
        if ((e.entered & 2) != 0) {
            Deliver(e.b, e.a, &Component::OnTriggerExit);
        }
    }
    for (size_t i = 0; i < count; ++i) {
        const Impl::Event& e = m.events[i];
        if (e.type == Impl::Event::Type::Exit) {
            continue;
        }
        const Hook hook =
            e.type == Impl::Event::Type::Enter ? &Component::OnTriggerEnter : &Component::OnCollisionEnter;
        // A callback may have ended the pair (deactivating either side); then the rest is not told.
        Impl::Pair* p = findPair(e.key);
        if (p == nullptr || (p->entered & 1) != 0) {
            continue;
        }
        p->entered |= 1;
        Deliver(e.a, e.b, hook);
        p = findPair(e.key);
        if (p == nullptr) {
            continue;
        }
        p->entered |= 2;
        Deliver(e.b, e.a, hook);
    }
    m.events.clear();
}

// ---- ray casts ---------------------------------------------------------------------------------------

namespace {

struct NearestRay : btCollisionWorld::RayResultCallback {
    explicit NearestRay(uint32_t mask) : m_Mask(mask) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const SimObject* s = Info(static_cast<btCollisionObject*>(proxy->m_clientObject));
        return s != nullptr && s->solid && !s->trigger && (s->layers & m_Mask) != 0;
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override;

    uint32_t m_Mask;
    Collider* m_Collider = nullptr;
    btVector3 m_Normal{0, 0, 0};
};

}  // namespace

btScalar NearestRay::addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) {
    const SimObject* s = Info(r.m_collisionObject);
    const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    const ColliderProxy* c = Resolve(s, child);
    if (c == nullptr || !LayerMask::Contains(m_Mask, c->layer) || r.m_hitFraction >= m_closestHitFraction) {
        return m_closestHitFraction;
    }
    m_closestHitFraction = r.m_hitFraction;
    m_collisionObject = r.m_collisionObject;
    m_Collider = c->collider;
    m_Normal = normalInWorldSpace ? r.m_hitNormalLocal
                                  : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    return m_closestHitFraction;
}

bool PhysicsWorld::Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                           uint32_t layerMask, RaycastHit* hit) {
    const float length = glm::length(direction);
    if (!IsFinite(origin) || !IsFinite(direction) || !(length > 1e-8f) || !(maxDistance > 0.0f) ||
        layerMask == 0) {
        return false;
    }
    Sync();
    const glm::vec3 dir = direction / length;
    const float distance = std::min(maxDistance, kMaxRayLength);
    const btVector3 from = ToBt(origin);
    const btVector3 to = ToBt(origin + dir * distance);
    NearestRay ray(layerMask);
    ray.m_flags = btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;  // the default one is coarse
    m_Impl->broadphase->SetClosestHit(&ray.m_closestHitFraction);
    m_Impl->world->rayTest(from, to, ray);
    m_Impl->broadphase->SetClosestHit(nullptr);
    if (ray.m_Collider == nullptr) {
        return false;
    }
    if (hit != nullptr) {
        hit->distance = ray.m_closestHitFraction * distance;
        hit->point = origin + dir * hit->distance;
        const glm::vec3 n = ToGlm(ray.m_Normal);
        hit->normal = glm::length(n) > 1e-8f ? glm::normalize(n) : -dir;
        hit->collider = ray.m_Collider;
    }
    return true;
}

}  // namespace engine
