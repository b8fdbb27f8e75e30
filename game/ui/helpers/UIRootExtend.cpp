/*
 * On Awake, passes the screen size and its own design size to FitHeight and stores the result in
 * the UIRoot, if there is one.
 */
#include "game/ui/helpers/UIRootExtend.h"

#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/ui/UIRoot.h"

void UIRootExtend::Awake() {
    engine::UIRoot* root = GetComponent<engine::UIRoot>();
    _UIRoot = root;
    if (root == nullptr) {
        return;
    }
    root->manualHeight =
        UIContainer::FitHeight(engine::Screen::width(), engine::Screen::height(), ManualWidth, ManualHeight);
}
