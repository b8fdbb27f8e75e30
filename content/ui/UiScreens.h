// UiScreens: the builders of the screens' templates, one source file per screen family, and the sprites
// each family adds to the shared atlas. UiTemplates registers them under their resource paths.
#pragma once

#include <string_view>

namespace engine {
class GameObject;
class UIAtlas;
}  // namespace engine

namespace content::ui {

// Start menu, top bar and tutorial hand (StartMenuTemplate.cpp).
void BuildTopMenu(engine::GameObject& root);
void BuildStartMenu(engine::GameObject& root);
void BuildHandItem(engine::GameObject& root);
void AddStartMenuSprites(engine::UIAtlas& atlas);

// The in-run HUD and its coin counter (GameMenuTemplate.cpp).
void BuildGameMenu(engine::GameObject& root);
void AddHudSprites(engine::UIAtlas& atlas);

// The result dialog (ResultTemplate.cpp).
void BuildDialogResult(engine::GameObject& root);
void AddResultSprites(engine::UIAtlas& atlas);

// The lose and pause dialogs and the five query dialogs (RunDialogTemplates.cpp); `name` is the query
// resource's name ("DialogExit", "DialogQuitGame", "DialogLikeGame", "DialogRate", "DialogThanks").
void BuildDialogLose(engine::GameObject& root);
void BuildDialogPause(engine::GameObject& root);
void BuildQueryDialog(engine::GameObject& root, std::string_view name);
void AddRunDialogSprites(engine::UIAtlas& atlas);

// The role shop (ShopTemplates.cpp).
void BuildShopMenu(engine::GameObject& root);
void AddShopSprites(engine::UIAtlas& atlas);

// The card and the gift dialogs and the card item "UI/Item/cardItem" (CardTemplates.cpp).
void BuildDialogReward(engine::GameObject& root);
void BuildDialogOpenCard(engine::GameObject& root);
void BuildCardItem(engine::GameObject& root);
void AddCardSprites(engine::UIAtlas& atlas);

}  // namespace content::ui
