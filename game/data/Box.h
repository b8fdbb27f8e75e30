// Box: one pose box of the runner's silhouette; rows 1 to 11 stand for drag ratios 0.0 to 1.0.
#pragma once

struct Box {
    int id = 0;
    float height = 0.0f;
    float width = 0.0f;
};
