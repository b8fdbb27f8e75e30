// The lose and pause dialogs and the five query dialogs.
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

void BuildDialogLose(engine::GameObject& root) {
    PlainDialog(root);
}

void BuildDialogPause(engine::GameObject& root) {
    PlainDialog(root);
}

void BuildQueryDialog(engine::GameObject& root, std::string_view /*name*/) {
    PlainDialog(root);
}

void AddRunDialogSprites(engine::UIAtlas& /*atlas*/) {}

}  // namespace content::ui
