// Level: a designed level, the Paragraph ids of its track in order.
#pragma once

#include <vector>

struct Level {
    int id = 0;
    std::vector<int> level;
};
