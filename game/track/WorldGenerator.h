// WorldGenerator: chooses or composes a level's layout and builds its track. The results (walls in
// track order, the end point) are read by the runner, the camera and the mode.
#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

class WorldGenerator : public engine::Component {
public:
    std::vector<engine::Ref<engine::GameObject>> doorList;
    glm::vec3 endPoint{0.0f};
    engine::Ref<engine::GameObject> endObj;
    // Level of the track built last and how many builds there were (diagnostics, tests).
    int builtLevel = 0;
    int buildCount = 0;

    void Generate(int level);
};
