// RoleModels: the runner models, one template per role at "Actor/RoleNN".
#pragma once

namespace content {

class RoleModels {
public:
    static constexpr int kRoleCount = 12;
    static void Register();
};

}  // namespace content
