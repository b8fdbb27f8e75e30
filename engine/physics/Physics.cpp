// Physics: the process-wide layer collision matrix and the ray cast entry point.
#include "engine/physics/Physics.h"

#include <array>

#include "engine/core/Log.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {
namespace {

struct Matrix {
    std::array<uint32_t, 32> collides;  // bit b of row a: layers a and b touch
    // Each world's Sync compares this with its own copy and, on a difference, re-adds all its live
    // collision objects so Bullet filters their pairs again.
    uint32_t version = 1;
    Matrix() { collides.fill(LayerMask::everything); }
};

// Built on first call, so code running during static initialisation can already use it.
Matrix& TheMatrix() {
    static Matrix matrix;
    return matrix;
}

bool ValidLayer(int layer) {
    return layer >= 0 && layer < 32;
}

}  // namespace

void Physics::IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
    if (!ValidLayer(layerA) || !ValidLayer(layerB)) {
        Log::Warning("Physics::IgnoreLayerCollision: layers are 0 to 31, not {} and {}", layerA, layerB);
        return;
    }
    Matrix& m = TheMatrix();
    // Row A alone reveals a change: the matrix is symmetric, so row B changes exactly when row A
    // does.
    const uint32_t before = m.collides[static_cast<size_t>(layerA)];
    // Ignoring layers 3 and 5 clears bit 5 of row 3, then bit 3 of row 5; equal layers write the
    // same bit twice.
    auto set = [&m, ignore](int row, int column) {
        uint32_t& bits = m.collides[static_cast<size_t>(row)];
        bits = ignore ? bits & ~LayerMask::Of(column) : bits | LayerMask::Of(column);
    };
    set(layerA, layerB);
    set(layerB, layerA);
    // Repeating a setting keeps the version, sparing the worlds a costly refilter.
    if (m.collides[static_cast<size_t>(layerA)] != before) {
        ++m.version;
    }
}

bool Physics::GetIgnoreLayerCollision(int layerA, int layerB) {
    if (!ValidLayer(layerA) || !ValidLayer(layerB)) {
        return false;
    }
    return (TheMatrix().collides[static_cast<size_t>(layerA)] & LayerMask::Of(layerB)) == 0;
}

uint32_t Physics::CollisionMask(int layer) {
    return ValidLayer(layer) ? TheMatrix().collides[static_cast<size_t>(layer)] : 0u;
}

void Physics::ResetCollisionMatrix() {
    Matrix& m = TheMatrix();
    m.collides.fill(LayerMask::everything);
    // Counts even when the matrix was already full.
    ++m.version;
}

uint32_t Physics::matrixVersion() {
    return TheMatrix().version;
}

bool Physics::Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                      uint32_t layerMask, RaycastHit* hit) {
    PhysicsWorld* world = PhysicsWorld::Current();
    // The world syncs before casting, so transforms moved since the last step count. On a miss,
    // hit is left unwritten.
    return world != nullptr && world->Raycast(origin, direction, maxDistance, layerMask, hit);
}

}  // namespace engine
