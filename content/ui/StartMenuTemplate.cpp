// The start menu, the top bar and the tutorial hand.
#include "content/ui/UiKit.h"
#include "content/ui/UiScreens.h"
#include "engine/ui/UIAtlas.h"
#include "game/ui/screens/HandItem.h"
#include "game/ui/screens/StartMenu.h"

namespace content::ui {

void BuildTopMenu(engine::GameObject& root) {
    BuildMenuFrame<ShellMenu>(root);
}

void BuildStartMenu(engine::GameObject& root) {
    BuildMenuFrame<StartMenu>(root);
}

void BuildHandItem(engine::GameObject& root) {
    root.AddComponent<HandItem>();
    root.SetActive(false);
}

void AddStartMenuSprites(engine::UIAtlas& /*atlas*/) {}

}  // namespace content::ui
