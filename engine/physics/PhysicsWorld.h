// PhysicsWorld: one Bullet world per scene, a SceneSystem stepped in the scene's fixed step. It keeps
// the simulated Rigidbodies and Colliders, moves them between transforms and bodies, and reports
// trigger and collision calls once per pair. Objects leaving and rejoining the simulation (pools)
// reuse their Bullet side and allocate nothing once the world's buffers have grown.
#pragma once

#include <cstdint>
#include <memory>

#include <glm/glm.hpp>

#include "engine/core/Scene.h"
#include "engine/physics/Physics.h"

namespace engine {

class CharacterJoint;
class Collider;
class Rigidbody;
struct BodyProxy;
struct JointProxy;

class PhysicsWorld final : public SceneSystem {
public:
    static constexpr float kDefaultGravity = -9.81f;

    // Registers itself with the scene and takes in the colliders and bodies already live in it. Destroy
    // the world before its scene; bodies still in it then leave the simulation quietly.
    explicit PhysicsWorld(Scene& scene);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // The world of the active scene, or of a given scene; null when it has none.
    static PhysicsWorld* Current();
    static PhysicsWorld* Of(const Scene& scene);

    Scene& scene() const { return m_Scene; }
    glm::vec3 gravity() const { return m_Gravity; }
    void SetGravity(const glm::vec3& gravity);

    // One step of dt (the scene calls it with 0.02 s): sync kinematic bodies and static colliders from
    // their transforms, step Bullet once, write dynamic bodies back, then call trigger exit/enter and
    // collision enter for the pairs that changed.
    void FixedStep(float dt) override;

    // See Physics::Raycast; sees the last step plus every transform moved since.
    bool Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                 uint32_t layerMask = LayerMask::everything, RaycastHit* hit = nullptr);

    // Statistics for tests and probes; the counts are of simulated components.
    int bodyCount() const;
    int colliderCount() const;
    int triggerPairCount() const;
    int contactPairCount() const;
    int64_t stepCount() const { return m_StepCount; }
    // Bullet's fixed pools of contact manifolds (880 bytes each) and narrow-phase algorithms (192): the
    // most entries in use at the end of any step so far, and the capacity, past which Bullet falls back
    // to the heap. Bullet's default is 4096 of each (4.4 MB, all resident). The game's peak is 383 of
    // each (a burst wall's pieces tumbling together, level 17; the perfect, random and idle bots over
    // 600 levels with falls and ragdolls, every quality tier): the pools leave room for 2.7 times that.
    int manifoldPeak() const { return m_ManifoldPeak; }
    int algorithmPeak() const { return m_AlgorithmPeak; }
    static constexpr int kManifoldPool = 1024;
    static constexpr int kAlgorithmPool = 1024;

private:
    friend class CharacterJoint;
    friend class Collider;
    friend class Rigidbody;
    struct Impl;

    // Attach puts a component into the simulation, making its proxy on the first call only; Detach
    // takes it out and keeps the proxy for the next Attach; Release frees it (the component's end).
    void Attach(Collider& collider);
    // notify: tell both sides of its trigger pairs that they ended (not from a destructor).
    void Detach(Collider& collider, bool notify);
    void Release(Collider& collider);
    void Attach(Rigidbody& body);
    void Detach(Rigidbody& body);
    void Release(Rigidbody& body);
    // A joint is listed while enabled and active; it holds its bodies once a sync finds them simulated.
    void Attach(CharacterJoint& joint);
    void Detach(CharacterJoint& joint);
    void Release(CharacterJoint& joint);
    // Brings the Bullet side up to date with the scene without stepping.
    void Sync();
    // Applies the Rigidbody's fields; true when its motion type changed and Bullet must re-add it.
    bool ApplyFields(BodyProxy& body);
    void RefreshBody(BodyProxy& body);
    void RebuildBody(BodyProxy& body);
    // Moves the body to its transform's pose at once.
    void Teleport(BodyProxy& body);
    // Lists the dynamic bodies parents first, each with the nearest dynamic body above it.
    void OrderBodies();
    // Puts live joints whose bodies are simulated into Bullet and wakes bodies hanging on moved ones.
    void SyncJoints();
    void Link(JointProxy& joint, BodyProxy& a, BodyProxy* b);
    // Gives Bullet the joint's frames in the bodies' spaces.
    void ApplyFrames(JointProxy& joint);
    // Takes the constraint out of Bullet; recollide: the two bodies stay and may touch again.
    void Unlink(JointProxy& joint, bool recollide);
    void DispatchEvents();

    Scene& m_Scene;
    glm::vec3 m_Gravity{0.0f, kDefaultGravity, 0.0f};
    int64_t m_StepCount = 0;
    int m_ManifoldPeak = 0;
    int m_AlgorithmPeak = 0;
    std::unique_ptr<Impl> m_Impl;
};

}  // namespace engine
