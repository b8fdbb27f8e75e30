// HelpUtil: the game's shared constants (physics layers, the coin element) and three small helpers.
#pragma once

#include <glm/vec3.hpp>
#include <string_view>

namespace engine {
class GameObject;
}

class HelpUtil {
public:
    HelpUtil() = delete;

    static constexpr int doorMax = 5;
    // The runner's own volumes: its pose box, and the parts of its ragdoll.
    static constexpr int playerLayer = 8;
    static constexpr int ragdollLayer = 17;
    static constexpr int smallLayer = 9;
    static constexpr int bigLayer = 10;
    static constexpr int doorLayer = 11;
    static constexpr int dressLayer = 12;
    static constexpr int coinLayer = 13;
    static constexpr int bridgeLayer = 14;
    static constexpr int upLayer = 15;
    static constexpr int downLayer = 16;
    static constexpr int coinIndex = 27;  // Element id of the coin
    static constexpr float downCamHight = 1.0f;

    // The number made of all the digits of a name ("Door3(Clone)" gives 3, "a1b2" gives 12). A text
    // without digits, or with more than an int holds, gives 0 and a warning.
    static int GetStrNum(std::string_view str);
    // True when dirB turns right of dirA on the track (+x is right of +z): the y of dirA x dirB is
    // positive.
    static bool isRight(glm::vec3 dirA, glm::vec3 dirB);
    // Depth-first search for an active object named childName, the parent included; inactive objects
    // and their subtrees are never entered. Null when nothing matches.
    static engine::GameObject* FindActiveChild(engine::GameObject* parent, std::string_view childName);
};
