/*
 * Builds UI objects in code by attaching engine components to game objects and filling in their
 * fields. Small helpers add one sprite, label, tween or anchor, and the larger ones combine them:
 * a text button is a button plus a caption child, and a dialog frame is an animated root with a
 * backdrop, a safe area and a panel. Tweens are filed under the bring-in or dismiss group, which
 * the root's controller plays to show or hide the screen. Clicks go from the collider through the
 * shell's throttle to the action. The dialog component may be added after its frame is built,
 * because the close button looks it up only when clicked.
 */
#include "content/ui/UiKit.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/ui/TweenAlpha.h"
#include "engine/ui/TweenScale.h"
#include "engine/ui/UIAnchor.h"
#include "engine/ui/UIBoxCollider.h"
#include "engine/ui/UIFocusGroup.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UIPanel.h"
#include "game/ui/helpers/UIContainer.h"
#include "game/ui/shell/ControlStateController.h"
#include "game/ui/shell/ShellManager.h"
#include "game/ui/shell/UIDialog.h"

namespace content::ui {

namespace {

// Relative luminance of a screen colour (sRGB channels).
float Luminance(glm::vec4 c) {
    // Undoes the sRGB gamma curve, linear near black and a power above it, because the weights
    // below hold only for linear light.
    auto channel = [](float v) { return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f); };
    return 0.2126f * channel(c.r) + 0.7152f * channel(c.g) + 0.0722f * channel(c.b);
}

// Contrast ratio from 1 (same luminance) to 21 (black and white), the same in either argument
// order. Alpha is ignored, so a translucent plate is judged as if it were opaque.
float Contrast(glm::vec4 a, glm::vec4 b) {
    // The 0.05 also keeps the divisor above zero when a colour is pure black.
    const float la = Luminance(a) + 0.05f;
    const float lb = Luminance(b) + 0.05f;
    return std::max(la, lb) / std::min(la, lb);
}

}  // namespace

glm::vec4 colour::CaptionOn(glm::vec4 plate) {
    // On kGreen, ink gives about 5.6 and white about 2.2, so ink is chosen. A tie goes to white.
    return Contrast(kInk, plate) > Contrast(kWhite, plate) ? kInk : kWhite;
}

void AddFade(engine::GameObject& obj, int group, float from, float to, float seconds) {
    auto* tween = obj.AddComponent<engine::TweenAlpha>();
    tween->tweenGroup = group;
    tween->from = from;
    tween->to = to;
    tween->duration = seconds;
    tween->method = engine::TweenEase::EaseOut;
    tween->ignoreTimeScale = true;
}

void AddPop(engine::GameObject& obj, int group, float from, float to, float seconds) {
    auto* tween = obj.AddComponent<engine::TweenScale>();
    tween->tweenGroup = group;
    // Only x and y are scaled; z stays at 1.
    tween->from = glm::vec3(from, from, 1.0f);
    tween->to = glm::vec3(to, to, 1.0f);
    tween->duration = seconds;
    // Any group other than kBringIn gets the plain ease-in, so only an arrival bounces.
    tween->method = group == kBringIn ? engine::TweenEase::BounceOut : engine::TweenEase::EaseIn;
    tween->ignoreTimeScale = true;
}

ControlStateController* AnimatedRoot(engine::GameObject& root, int depth, bool withChildren) {
    auto* panel = root.AddComponent<engine::UIPanel>();
    panel->depth = depth;
    AddFade(root, kBringIn, 0.0f, 1.0f, 0.2f);
    AddFade(root, kDismiss, 1.0f, 0.0f, 0.15f);
    auto* controller = root.AddComponent<ControlStateController>();
    // A dialog passes true because its pop tweens sit on the panel, a child of this root; a menu
    // passes false, leaving just the root's own fades.
    controller->findTweenersInChildren = withChildren;
    controller->modifyActiveStateOfColliders = withChildren;
    return controller;
}

engine::GameObject* Place(engine::GameObject& parent, std::string_view name, glm::vec3 position) {
    engine::GameObject* obj = parent.CreateChild(std::string(name));
    obj->transform().localPosition = position;
    return obj;
}

engine::UISprite* Sprite(engine::GameObject& obj, std::string_view sprite, int w, int h, glm::vec4 colour,
                         int depth, engine::UISpriteType type) {
    auto* s = obj.AddComponent<engine::UISprite>();
    s->SetSprite(std::string(sprite));
    s->type = type;
    s->SetSize(w, h);
    s->color = colour;
    s->depth = depth;
    return s;
}

engine::UILabel* Label(engine::GameObject& obj, std::string_view text, int fontSize, int w, int h,
                       glm::vec4 colour, int depth, bool bold) {
    auto* label = obj.AddComponent<engine::UILabel>();
    label->text = std::string(text);
    label->SetSize(w, h);
    label->fontSize = fontSize;
    label->bold = bold;
    label->alignment = engine::UILabelAlignment::Center;
    label->color = colour;
    label->depth = depth;
    return label;
}

engine::GameObject* Button(engine::GameObject& parent, std::string_view name, glm::vec3 position, int w,
                           int h, std::string_view sprite, glm::vec4 colour, int depth,
                           std::function<void()> action) {
    engine::GameObject* obj = parent.CreateChild(std::string(name));
    obj->transform().localPosition = position;
    Sprite(*obj, sprite, w, h, colour, depth,
           sprite == "rounded" ? engine::UISpriteType::Sliced : engine::UISpriteType::Simple);
    auto* collider = obj->AddComponent<engine::UIBoxCollider>();
    collider->focusable = true;
    // The handler holds a Ref and resolves it at click time instead of keeping the raw collider
    // pointer.
    engine::Ref<engine::UIBoxCollider> ref(collider);
    collider->onClick.push_back([ref, action = std::move(action)](engine::GameObject*) {
        ShellManager* shell = ShellManager::Instance;
        // Without a shell instance the throttle is skipped and the action runs directly.
        if (shell != nullptr && !shell->ProposeClick(ref.Get())) {
            return;
        }
        // Calling an empty std::function would throw, so a button may be built without an action;
        // its clicks are still proposed to the shell first.
        if (action) {
            action();
        }
    });
    return obj;
}

engine::GameObject* TextButton(engine::GameObject& parent, std::string_view name, glm::vec3 position, int w,
                               int h, glm::vec4 colour, int depth, std::string_view caption, int fontSize,
                               std::function<void()> action) {
    engine::GameObject* button =
        Button(parent, name, position, w, h, "rounded", colour, depth, std::move(action));
    // The caption box is smaller than the plate, 284 x 92 on a 300 x 100 button, and sits one
    // depth above it so that it draws over the plate.
    Label(*button->CreateChild("caption"), caption, fontSize, w - 16, h - 8, colour::CaptionOn(colour),
          depth + 1, true);
    return button;
}

void Anchor(engine::GameObject& obj, engine::UIPivot side, glm::vec2 offset) {
    auto* anchor = obj.AddComponent<engine::UIAnchor>();
    anchor->side = side;
    anchor->offset = offset;
}

void Anchor(engine::GameObject& obj, engine::UIPivot side, glm::vec2 offset, engine::UIWidget& container) {
    auto* anchor = obj.AddComponent<engine::UIAnchor>();
    anchor->side = side;
    anchor->offset = offset;
    anchor->container = &container;
}

engine::UIWidget* SafeArea(engine::GameObject& parent) {
    engine::GameObject* obj = parent.CreateChild("safeArea");
    // Added before the container, which takes it up when it wakes (a template's objects wake later).
    auto* widget = obj->AddComponent<engine::UIWidget>();
    obj->AddComponent<UIContainer>()->area = UIContainer::Area::Safe;
    return widget;
}

DialogFrame BuildDialogFrame(engine::GameObject& root, int w, int h, std::string_view title,
                             bool closeButton) {
    DialogFrame frame;
    // True is needed here so that the controller also plays the panel's pops and switches the
    // colliders of the backdrop and buttons.
    frame.controller = AnimatedRoot(root, kDialogDepth, true);
    frame.focus = root.AddComponent<engine::UIFocusGroup>();

    // Dims the screen and takes the touches meant for what lies below.
    engine::GameObject* bg = root.CreateChild("bg");
    Sprite(*bg, "white", 720, 1280, colour::kShade, 0);
    bg->AddComponent<UIContainer>();
    bg->AddComponent<engine::UIBoxCollider>();

    frame.safeArea = SafeArea(root);
    frame.panel = root.CreateChild("panel");
    Sprite(*frame.panel, "rounded", w, h, colour::kPaper, 1);
    // The panel is a sibling of the safe area, not its child, so the container has to be named
    // explicitly.
    Anchor(*frame.panel, engine::UIPivot::Center, glm::vec2(0.0f), *frame.safeArea);
    AddPop(*frame.panel, kBringIn, 0.7f, 1.0f, 0.3f);
    // Lasts 0.15 s like the root's dismiss fade, so the shrinking and the fading end together.
    AddPop(*frame.panel, kDismiss, 1.0f, 0.7f, 0.15f);

    engine::GameObject* titleObj = frame.panel->CreateChild("title");
    // Offsets are measured from the panel's centre: with h = 800 the title sits at y = 320, 80
    // below the top edge.
    titleObj->transform().localPosition = glm::vec3(0.0f, static_cast<float>(h) * 0.5f - 80.0f, 0.0f);
    frame.title = Label(*titleObj, title, 56, w - 180, 80, colour::kInk, 2, true);

    if (closeButton) {
        // The click can come after the root is gone, so the handler checks the Ref for null, and
        // then checks that a UIDialog was found.
        engine::Ref<engine::GameObject> dialogRoot(&root);
        frame.close = Button(
            *frame.panel, "CloseAction",
            glm::vec3(static_cast<float>(w) * 0.5f - 50.0f, static_cast<float>(h) * 0.5f - 50.0f, 0.0f), 88,
            88, "circle", colour::kRed, 3, [dialogRoot] {
                engine::GameObject* obj = dialogRoot.Get();
                if (UIDialog* dialog = obj != nullptr ? obj->GetComponent<UIDialog>() : nullptr) {
                    dialog->CloseAction();
                }
            });
        // Frame depths run backdrop 0, panel 1, title 2, close button 3 and this icon 4; content
        // added to the panel needs a depth above 1 to show over it.
        Sprite(*frame.close->CreateChild("icon"), "cross", 48, 48, colour::kWhite, 4,
               engine::UISpriteType::Simple);
    }
    return frame;
}

}  // namespace content::ui
