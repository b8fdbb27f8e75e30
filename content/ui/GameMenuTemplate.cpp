// The in-run HUD.
#include "content/ui/UiKit.h"
#include "content/ui/UiScreens.h"
#include "engine/ui/UIAtlas.h"
#include "game/ui/screens/GameMenu.h"

namespace content::ui {

void BuildGameMenu(engine::GameObject& root) {
    BuildMenuFrame<GameMenu>(root);
}

void AddHudSprites(engine::UIAtlas& /*atlas*/) {}

}  // namespace content::ui
