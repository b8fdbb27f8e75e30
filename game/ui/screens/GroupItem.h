// GroupItem: one tab's grid of role cells in the shop, in cell order.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

class ShopItem;

class GroupItem : public engine::Component {
public:
    std::vector<engine::Ref<ShopItem>> shopArry;

    // The cell at `index`; null when there is none (or it is gone).
    ShopItem* Cell(int index) const;
};
