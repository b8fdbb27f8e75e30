// Probability: weights of the next element kind after kind id.
#pragma once

#include <vector>

struct Probability {
    int id = 0;
    std::vector<int> probability;
};
