// Slope: a final-stretch slope pattern; row 0 the segment starts plus the end, row 1 the segment kinds.
#pragma once

#include <vector>

struct Slope {
    int id = 0;
    std::vector<std::vector<int>> slope;
};
