/*
 * Turns a cell index into its ShopItem, giving null outside the grid's range.
 */
#include "game/ui/screens/GroupItem.h"

#include "game/ui/screens/ShopItem.h"

ShopItem* GroupItem::Cell(int index) const {
    if (index < 0 || static_cast<size_t>(index) >= shopArry.size()) {
        return nullptr;
    }
    return shopArry[static_cast<size_t>(index)].Get();
}
