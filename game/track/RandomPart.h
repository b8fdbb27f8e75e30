// RandomPart: a tag a paragraph marker may carry. The builder goes by the marker's name, not by `id`.
#pragma once

#include "engine/core/Component.h"

class RandomPart : public engine::Component {
public:
    int id = 0;
};
