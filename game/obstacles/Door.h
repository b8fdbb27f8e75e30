// Door: a breakable wall of rigid pieces around a shaped opening. The pieces rest kinematic until the
// runner breaks them loose; the pools reset them each time the wall is placed again.
#pragma once

#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/physics/Rigidbody.h"

class Door : public engine::Component {
public:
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

    // The creation step: doorNum and expH from the instance name and the element table.
    void Awake() override;
    // Puts every piece back in its rest pose, still and held.
    void ResetPos();
    void HideObj();
};
