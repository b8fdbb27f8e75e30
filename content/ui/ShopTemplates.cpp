// The shop menu, the card dialog and the gift dialog. Their screens' contents are still to come: until
// then the menu is an empty frame and the dialogs are the standard frame with a close button.
#include "content/ui/UiKit.h"
#include "content/ui/UiScreens.h"
#include "engine/ui/UIAtlas.h"
#include "game/ui/shell/UIDialog.h"

namespace content::ui {
namespace {

void PlainDialog(engine::GameObject& root) {
    DialogFrame frame = BuildDialogFrame(root, 600, 720, "", true);
    root.AddComponent<UIDialog>()->controller = frame.controller;
}

}  // namespace

void BuildShopMenu(engine::GameObject& root) {
    BuildMenuFrame<ShellMenu>(root);
}

void BuildDialogReward(engine::GameObject& root) {
    PlainDialog(root);
}

void BuildDialogOpenCard(engine::GameObject& root) {
    PlainDialog(root);
}

void AddShopSprites(engine::UIAtlas& /*atlas*/) {}

}  // namespace content::ui
