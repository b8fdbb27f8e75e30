// ShopItem: one role cell of the shop. It shows the role's picture (coloured when owned, a grey
// silhouette when not), the selection frame and check mark, and shakes when a locked role is tapped.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace engine {
class Texture;
class UITexture;
class UITweener;
}  // namespace engine

class ShopMenu;

class ShopItem : public engine::Component {
public:
    engine::Ref<engine::UITexture> lockObj;
    engine::Ref<engine::GameObject> selectObj;
    engine::Ref<engine::UITexture> roleObj;
    engine::Ref<engine::GameObject> checkObj;
    int _roldId = 0;
    int _index = 0;
    engine::Ref<engine::UITweener> tweener;
    // The shop the cell belongs to; when unset, the shell's shop menu.
    engine::Ref<ShopMenu> shop;

    // Shows role `roleId` in cell `index`, selected when it is `now`.
    void Set(int roleId, int now, int index);
    // The running highlight of a random unlock: the frame only.
    void ShowRandom();
    // A tap: an owned role is selected, a locked one shakes.
    void CardClick();

    // Entry id - 1 of a picture table; null when the table does not reach that far.
    static std::shared_ptr<engine::Texture> Picture(const std::vector<std::shared_ptr<engine::Texture>>& arry,
                                                    int roleId);

private:
    ShopMenu* Shop() const;
};
