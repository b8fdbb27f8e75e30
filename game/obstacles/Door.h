// Door: a breakable wall of rigid pieces around a shaped opening. The pieces rest kinematic until the
// runner bursts through or bumps them; a passed wall hides itself, and the pools reset it on reuse.
#pragma once

#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/physics/Rigidbody.h"
#include "game/obstacles/HitEdge.h"

class Door : public engine::Component {
public:
    // Burst strength range, bump force and hide countdown.
    static constexpr float kBoomMin = 250.0f;
    static constexpr float kBoomMax = 370.0f;
    static constexpr float kBoomBack = 0.5f;  // the burst point sits this far behind the wall's plane
    static constexpr float kBumpForce = 500.0f;
    static constexpr float kHideDelay = 6.0f;
    static constexpr float kHideDistance = 4.0f;

    std::vector<engine::Ref<engine::Rigidbody>> rigidbodys;
    // Rest pose of each piece relative to its parent.
    std::vector<glm::vec3> pos;
    std::vector<glm::quat> rot;
    // Index in rigidbodys of the partner knocked loose with each piece, or -1.
    std::vector<int> part;
    std::vector<engine::Ref<engine::GameObject>> goldPoint;
    float expH = 0.0f;  // burst height above the wall's origin
    int doorNum = 0;    // the number in the instance name: 3 for "Door3(Clone)"
    bool isHide = false;
    float hideTime = 0.0f;
    // The pose ratios whose silhouette clears the opening (declared by the template).
    float ratioMin = 0.0f;
    float ratioMax = 0.0f;

    // The edge a pose at `ratio` hits when it crashes here: the top when the pose is nearer the tall end
    // of the window (ratio 0 is the tallest pose, 1 the widest), the side otherwise.
    HitEdge EdgeHitBy(float ratio) const {
        return ratio < 0.5f * (ratioMin + ratioMax) ? HitEdge::Top : HitEdge::Side;
    }

    // The creation step: doorNum and expH from the instance name and the element table.
    void Awake() override;
    // Advances the hide countdown.
    void Update() override;

    // Releases every piece and pushes it away from the burst point with a fresh random strength.
    void StartBoom();
    // The runner's body touched `rigidbody`: a dress piece frees all held dress pieces, a wall piece
    // itself and its held partner, a body outside the wall just gets the push. A null body does nothing.
    void StartBump(const glm::vec3& dir, engine::Rigidbody* rigidbody);
    // Starts the countdown after which the wall hides once the runner is far enough away.
    void HideALLDelay();
    void HideObj();
    // Puts every piece back in its rest pose, still and held.
    void ResetPos();

private:
    static void Release(engine::Rigidbody& body, const glm::vec3& force);
};
