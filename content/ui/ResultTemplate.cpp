// The result dialog.
#include "content/ui/UiKit.h"
#include "content/ui/UiScreens.h"
#include "engine/ui/UIAtlas.h"
#include "game/ui/shell/UIDialog.h"

namespace content::ui {

void BuildDialogResult(engine::GameObject& root) {
    DialogFrame frame = BuildDialogFrame(root, 600, 720, "", true);
    root.AddComponent<UIDialog>()->controller = frame.controller;
}

void AddResultSprites(engine::UIAtlas& /*atlas*/) {}

}  // namespace content::ui
