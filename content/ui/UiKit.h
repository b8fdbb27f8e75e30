// UiKit: the pieces every screen template is made of: the animated root a controller brings in and out,
// sprites and labels from the shared atlas and fonts, buttons that run their action behind the shell's
// click throttle, and the standard dialog frame.
#pragma once

#include <functional>
#include <string_view>

#include <glm/glm.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/WeakCall.h"
#include "engine/ui/UISprite.h"
#include "game/ui/helpers/UIContainer.h"
#include "game/ui/shell/ShellMenu.h"

namespace engine {
class UILabel;
class UIBoxCollider;
class UIFocusGroup;
class UIWidget;
}  // namespace engine

namespace content::ui {

// Panel depths: menus under dialogs, the curtain over them, and a toast over everything.
constexpr int kMenuDepth = 0;
constexpr int kDialogDepth = 10;
constexpr int kCurtainDepth = 100;
constexpr int kToastDepth = 200;

// Bring-in group 2 and dismiss group 1, both Once, as the controller expects.
constexpr int kBringIn = 2;
constexpr int kDismiss = 1;

// The palette the screens share.
namespace colour {
constexpr glm::vec4 kInk{0.2f, 0.2f, 0.3f, 1.0f};
constexpr glm::vec4 kPaper{1.0f, 0.97f, 0.92f, 1.0f};
constexpr glm::vec4 kWhite{1.0f};
constexpr glm::vec4 kGreen{0.30f, 0.78f, 0.35f, 1.0f};
constexpr glm::vec4 kOrange{1.0f, 0.62f, 0.15f, 1.0f};
constexpr glm::vec4 kRed{0.9f, 0.35f, 0.3f, 1.0f};
constexpr glm::vec4 kBlue{0.25f, 0.55f, 0.95f, 1.0f};
constexpr glm::vec4 kShade{0.0f, 0.0f, 0.0f, 0.6f};
constexpr glm::vec4 kGold{1.0f, 0.80f, 0.22f, 1.0f};   // titles and prices of the menus
constexpr glm::vec4 kAmber{1.0f, 0.78f, 0.18f, 1.0f};  // rewards: the result's and the cards' coins
constexpr glm::vec4 kPlate{0.08f, 0.10f, 0.18f, 0.45f};
constexpr glm::vec4 kCounter{0.15f, 0.17f, 0.25f, 0.85f};
// Button plates besides the bright green and orange: a secondary choice (decline, no), a button that
// cannot act now (the shop's grey looks) and one that leaves a level. White reads on each (about 5:1).
constexpr glm::vec4 kMuted{0.40f, 0.44f, 0.52f, 1.0f};
constexpr glm::vec4 kDisabled{0.42f, 0.44f, 0.48f, 1.0f};
constexpr glm::vec4 kDeepRed{0.78f, 0.25f, 0.22f, 1.0f};

// A button's caption (and its icon) on `plate`: ink or white, whichever stands out more. Ink on the
// bright green and orange (white there gives about 2:1), white on the darker plates.
glm::vec4 CaptionOn(glm::vec4 plate);
}  // namespace colour

// A child placed at `position` in its parent.
engine::GameObject* Place(engine::GameObject& parent, std::string_view name, glm::vec3 position);

// An alpha or scale tween in `group`, on real time (dialogs open over a paused game).
void AddFade(engine::GameObject& obj, int group, float from, float to, float seconds);
void AddPop(engine::GameObject& obj, int group, float from, float to, float seconds);

// The root every menu and dialog shares: a panel that fades in and out under its controller.
// `withChildren`: the controller also plays the children's tweens and switches their colliders.
ControlStateController* AnimatedRoot(engine::GameObject& root, int depth, bool withChildren);

engine::UISprite* Sprite(engine::GameObject& obj, std::string_view sprite, int w, int h, glm::vec4 colour,
                         int depth, engine::UISpriteType type = engine::UISpriteType::Sliced);
engine::UILabel* Label(engine::GameObject& obj, std::string_view text, int fontSize, int w, int h,
                       glm::vec4 colour, int depth, bool bold = false);

// A button named after the action it runs: a child of `parent` at `position` with a background
// sprite and a collider the keys can focus; a click that the shell's throttle accepts runs `action`.
engine::GameObject* Button(engine::GameObject& parent, std::string_view name, glm::vec3 position, int w,
                           int h, std::string_view sprite, glm::vec4 colour, int depth,
                           std::function<void()> action);
// The same with a caption centred on it, in the colour that reads on the plate (colour::CaptionOn).
engine::GameObject* TextButton(engine::GameObject& parent, std::string_view name, glm::vec3 position, int w,
                               int h, glm::vec4 colour, int depth, std::string_view caption, int fontSize,
                               std::function<void()> action);

// Keeps obj at `side` of the safe frame (the widget on its parent, e.g. a menu's rootObj) plus
// `offset`, whatever the screen's shape and insets.
void Anchor(engine::GameObject& obj, engine::UIPivot side, glm::vec2 offset);
// The same against `container`, which need not be the parent (e.g. a dialog's safeArea).
void Anchor(engine::GameObject& obj, engine::UIPivot side, glm::vec2 offset, engine::UIWidget& container);

// A child "safeArea" of `parent` kept on the screen's safe area: the frame that a screen's buttons,
// counters and texts anchor to when they are not its children.
engine::UIWidget* SafeArea(engine::GameObject& parent);

// An action that calls target->method() while the target lives (templates bind buttons with it).
template <class T>
std::function<void()> Call(T* target, void (T::*method)()) {
    return engine::WeakCall(target, method);
}

// The standard dialog: dimmed full screen that takes the touches below, a panel of w x h centred on
// the safe area that pops in and out, a title at its top and, when `closeButton`, a round "CloseAction"
// button at its top right that runs the dialog's CloseAction. The dialog component itself is added by the
// caller.
struct DialogFrame {
    ControlStateController* controller = nullptr;
    // The keys' focus over the dialog's buttons (the dialog component takes it up).
    engine::UIFocusGroup* focus = nullptr;
    // The safe area; the panel keeps to its centre, and whatever the dialog puts beside the panel
    // anchors to it.
    engine::UIWidget* safeArea = nullptr;
    engine::GameObject* panel = nullptr;
    engine::UILabel* title = nullptr;
    engine::GameObject* close = nullptr;
};
DialogFrame BuildDialogFrame(engine::GameObject& root, int w, int h, std::string_view title,
                             bool closeButton);

// A menu's frame: the animated root, the menu component with its controller, and the content root
// "rootObj" kept on the safe area, which is returned. Its full-screen backgrounds take
// UIContainer's visible area.
template <class Menu>
engine::GameObject* BuildMenuFrame(engine::GameObject& root, Menu** menuOut = nullptr) {
    ControlStateController* controller = AnimatedRoot(root, kMenuDepth, false);
    engine::GameObject* content = root.CreateChild("rootObj");
    content->AddComponent<UIContainer>()->area = UIContainer::Area::Safe;
    auto* menu = root.AddComponent<Menu>();
    menu->mainController = controller;
    if (menuOut != nullptr) {
        *menuOut = menu;
    }
    return content;
}

}  // namespace content::ui
