// Role: a playable character; its model is "Actor/" + resource, modelType is its shop tab (1 or 2).
#pragma once

#include <string>

struct Role {
    int id = 0;
    std::string resource;
    int modelType = 0;
    int sexuality = 0;
};
