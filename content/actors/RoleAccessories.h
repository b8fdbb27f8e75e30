// RoleAccessories: the parts that carry a role's character, above all from behind: hair (on the head
// bone), beard, headwear, and the back piece (on the chest bone, or the pelvis for a tail).
#pragma once

#include "content/actors/RoleBodyMesh.h"

namespace content {

class RoleMeshBuilder;
struct RoleLook;

class RoleAccessories {
public:
    RoleAccessories() = delete;

    // Adds everything the look names beyond the body itself, fitted to the body's frame.
    static void Add(RoleMeshBuilder& builder, const RoleLook& look, const RoleBodyMesh::Frame& frame);
};

}  // namespace content
