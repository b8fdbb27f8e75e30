// Door: a breakable wall of rigid pieces around a shaped opening. The pieces rest kinematic until the
// runner bursts through or bumps them; a passed wall hides itself, and the pools reset it on reuse.
#pragma once

#include <array>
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
    // A knocked piece tips out of its wall and comes to rest at its foot: for one physics step the push
    // gives a piece of the templates' 0.4 a speed of 4 m/s, and the drag it gets when knocked loose
    // slows it in the air and on the road, so it lies still within about 3.5 m, short of the next wall
    // of a close triple 4 m on. The push of 500 with no drag the walls had flung it at 25 m/s, out of
    // sight in the frame the runner bounced off it and into the next opening (docs/architecture.md,
    // deviations).
    // The burst keeps its strengths: it scatters the wall off the road in the sprint.
    static constexpr float kBumpForce = 80.0f;
    static constexpr float kKnockDrag = 1.5f;
    static constexpr float kHideDelay = 6.0f;
    static constexpr float kHideDistance = 4.0f;

    std::vector<engine::Ref<engine::Rigidbody>> rigidbodys;
    // Rest pose of each piece relative to its parent.
    std::vector<glm::vec3> pos;
    std::vector<glm::quat> rot;
    // Index in rigidbodys of the partner knocked loose with each piece, or -1.
    std::vector<int> part;
    std::vector<engine::Ref<engine::GameObject>> goldPoint;
    // The white outline round the opening, by the edge it marks (HitEdge::Top, HitEdge::Side for the
    // left and right ones): one strip on each piece that borders the opening, a child of that piece, so
    // it goes with the piece when it is knocked off or bursts and comes back with it on reuse.
    std::array<std::vector<engine::Ref<engine::GameObject>>, 2> outline;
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

    const std::vector<engine::Ref<engine::GameObject>>& OutlineOf(HitEdge edge) const {
        return outline[static_cast<size_t>(edge)];
    }

    // The creation step: doorNum and expH from the instance name and the element table, and the pieces'
    // drag as the template made them.
    void Awake() override;
    // Advances the hide countdown.
    void Update() override;

    // Releases every piece and pushes it away from the burst point with a fresh random strength.
    void StartBoom();
    // The runner's body touched `rigidbody`: a dress piece frees all held dress pieces, a wall piece
    // itself and its held partner (each knocked loose with the drag above), a body outside the wall just
    // gets the push. A null body does nothing.
    void StartBump(const glm::vec3& dir, engine::Rigidbody* rigidbody);
    // Starts the countdown after which the wall hides once the runner is far enough away.
    void HideALLDelay();
    void HideObj();
    // Puts every piece back in its rest pose, still and held, with the drag it had before a knock.
    void ResetPos();

private:
    // Releases piece i and pushes it, giving it the knocked pieces' drag.
    void Knock(size_t i, const glm::vec3& force);
    void KeepRestDrag();

    // The drag of each piece of rigidbodys as the template made it, for ResetPos to give back.
    std::vector<float> m_RestDrag;
};
