// TrackMap: a top-down drawing of a built track (road path, walls, coins, start and finish) as PNG.
#pragma once

#include <string>
#include <vector>

#include <glm/glm.hpp>

struct TrackPicture {
    std::vector<glm::vec3> path;   // the runner's curve, sampled in order
    std::vector<glm::vec3> walls;  // wall positions
    std::vector<bool> wallActive;  // per wall
    std::vector<glm::vec3> coins;
    glm::vec3 start{0.0f};
    glm::vec3 end{0.0f};
};

// Draws x to the right and z upwards, scaled to fit; false (with the reason) when it cannot be written.
bool DrawTrackMap(const TrackPicture& picture, const std::string& file, std::string* error);
