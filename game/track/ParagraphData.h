// ParagraphData: the markers of a hand-made track section. A marker's name selects the element that the
// builder puts there; the lists are in running order.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

class ParagraphData : public engine::Component {
public:
    std::vector<engine::Ref<engine::GameObject>> road;
    std::vector<engine::Ref<engine::GameObject>> door;
};
