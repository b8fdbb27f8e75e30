/*
 * Fills one role cell and answers taps on it. ShopMenu calls Set with the cell's role and the role
 * in use; Set asks LocalDataManager whether the role is owned and shows one of two pictures to
 * match. A tap on an owned role goes back to the menu through SelectRole, which moves the marks
 * from cell to cell.
 */
#include "game/ui/screens/ShopItem.h"

#include "engine/render/Texture.h"
#include "engine/ui/UITexture.h"
#include "engine/ui/UITweener.h"
#include "game/progress/LocalDataManager.h"
#include "game/ui/helpers/NullSafe.h"
#include "game/ui/screens/ShopMenu.h"
#include "game/ui/shell/ShellManager.h"

namespace {

using nullsafe::SetActive;

}  // namespace

std::shared_ptr<engine::Texture> ShopItem::Picture(const std::vector<std::shared_ptr<engine::Texture>>& arry,
                                                   int roleId) {
    // Ids start at 1: with 12 pictures, id 12 gives entry 11, while 0 and 13 give null.
    if (roleId < 1 || static_cast<size_t>(roleId) > arry.size()) {
        return nullptr;
    }
    return arry[static_cast<size_t>(roleId - 1)];
}

void ShopItem::Set(int roleId, int now, int index) {
    _roldId = roleId;
    _index = index;
    const bool owned = LocalDataManager::IsHaveRole(roleId);
    const ShellManager* shell = ShellManager::Instance;
    if (engine::UITexture* picture = roleObj.Get()) {
        // Without a shell the picture keeps its old texture, but its visibility still follows
        // ownership.
        if (owned && shell != nullptr) {
            picture->texture = Picture(shell->shopRoleArry, roleId);
        }
        picture->gameObject().SetActive(owned);
    }
    if (engine::UITexture* picture = lockObj.Get()) {
        if (!owned && shell != nullptr) {
            picture->texture = Picture(shell->grayRoleArry, roleId);
        }
        picture->gameObject().SetActive(!owned);
    }
    SetActive(selectObj, roleId == now);
    SetActive(checkObj, roleId == now);
}

void ShopItem::ShowRandom() {
    SetActive(selectObj, true);
}

void ShopItem::CardClick() {
    ShopMenu* menu = Shop();
    if (menu != nullptr && menu->isRandom) {
        return;  // the unlock's highlight owns the frames until it ends
    }
    // Ownership is read at the tap, not remembered from Set, so a role won since then counts.
    if (LocalDataManager::IsHaveRole(_roldId)) {
        SetActive(selectObj, true);
        if (menu != nullptr) {
            menu->SelectRole(_index, _roldId);
        }
        return;
    }
    if (engine::UITweener* shake = tweener.Get()) {
        shake->ResetToBeginning();
        shake->PlayForward();
    }
}

ShopMenu* ShopItem::Shop() const {
    if (ShopMenu* own = shop.Get()) {
        return own;
    }
    return ShellManager::Instance != nullptr ? ShellManager::Instance->GetMenu<ShopMenu>(E_MenuType::ShopMenu)
                                             : nullptr;
}
