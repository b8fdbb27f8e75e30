// The card dialog, its card item and the gift dialog. Their contents are still to come: until then the
// dialogs are the standard frame with a close button.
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

void BuildDialogReward(engine::GameObject& root) {
    PlainDialog(root);
}

void BuildDialogOpenCard(engine::GameObject& root) {
    PlainDialog(root);
}

void BuildCardItem(engine::GameObject& /*root*/) {}

void AddCardSprites(engine::UIAtlas& /*atlas*/) {}

}  // namespace content::ui
