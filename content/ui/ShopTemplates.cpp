// The role shop. Its contents are still to come: until then the menu holds its way back.
#include "content/ui/UiKit.h"
#include "content/ui/UiScreens.h"
#include "engine/ui/UIAtlas.h"
#include "game/ui/screens/ShopMenu.h"

namespace content::ui {
void BuildShopMenu(engine::GameObject& root) {
    ShopMenu* shop = nullptr;
    engine::GameObject* content = BuildMenuFrame<ShopMenu>(root, &shop);
    // Top left of the visible frame, under the status bar.
    engine::GameObject* back = Button(*content, "BackAction", glm::vec3(0.0f), 112, 112, "circle",
                                      colour::kBlue, 5, Call(shop, &ShopMenu::BackAction));
    Anchor(*back, engine::UIPivot::TopLeft, glm::vec2(80.0f, -100.0f));
    Sprite(*back->CreateChild("icon"), "back", 64, 64, colour::kWhite, 6, engine::UISpriteType::Simple);
}

void AddShopSprites(engine::UIAtlas& /*atlas*/) {}

}  // namespace content::ui
