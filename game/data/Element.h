// Element: one track element (wall, road piece, bridge, corner, coin, slope piece) and its tuning.
#pragma once

#include <string>

struct Element {
    int id = 0;
    std::string resourceName;     // template name, also the name its scene objects carry
    int type = 0;                 // 0 wall, 1 road, 2/3/4 level/up/down bridge, 5 corner, 6/7 slope, 100 coin
    int random = 0;               // random-part group; for road pieces their length
    float explosionPoint = 0.0f;  // burst height of a breakable wall
    int pro = 0;                  // weight in weighted picks
};
