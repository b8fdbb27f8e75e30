// UiTemplates: the shell's templates: the four menus under "UI/Menu/", the dialogs under "UI/Dialog/"
// (panel, dimmed background, title and close button, brought in and out by their controller), the card
// item "UI/Item/cardItem", the curtain "UI/ChangeUI" and the game's own toast "UI/Toast".
#pragma once

#include <array>
#include <string_view>

namespace engine {
class GameObject;
}

namespace content {

class UiTemplates {
public:
    UiTemplates() = delete;
    static void Register();
    // Builds the curtain (a ChangeUI with its two panels) on an object, for a scene that places it.
    static void BuildCurtain(engine::GameObject& root);
    // Builds the tutorial hand on an object, for the scene's shell.
    static void BuildHandItem(engine::GameObject& root);
    // Builds the game's toast (a GameToast on a dark plate low on the visible frame, over the curtain).
    static void BuildToast(engine::GameObject& root);

    static constexpr std::string_view kCurtainPath = "UI/ChangeUI";
    static constexpr std::string_view kCardItemPath = "UI/Item/cardItem";
    static constexpr std::array<std::string_view, 10> kDialogNames = {
        "DialogLose",     "DialogPause",  "DialogExit",   "DialogQuitGame", "DialogRate",
        "DialogLikeGame", "DialogThanks", "DialogReward", "DialogOpenCard", "DialogResult"};
    // One phase of the curtain (covering, and again uncovering), seconds.
    static constexpr float kCurtainSeconds = 0.25f;
};

}  // namespace content
