// The dialogs around a run: the lose dialog with its video offer, the pause with its countdown, and the
// five yes/no questions. All of them animate on real time, so they move while the pause holds game time
// still.
#include <array>
#include <cmath>
#include <string>

#include "content/ui/UiKit.h"
#include "content/ui/UiScreens.h"
#include "engine/ui/TweenScale.h"
#include "engine/ui/UIAtlas.h"
#include "engine/ui/UIFocusGroup.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UIPanel.h"
#include "engine/ui/UISprite.h"
#include "game/ui/helpers/PanelRow.h"
#include "game/ui/screens/DialogLose.h"
#include "game/ui/screens/DialogPause.h"
#include "game/ui/screens/DialogQuery.h"
#include "game/ui/screens/ResumeCountdown.h"

namespace content::ui {
namespace {

constexpr int kQuestionDepth = kDialogDepth + 2;
constexpr int kCountdownPop = 3;
constexpr glm::vec4 kLightGold{1.0f, 0.82f, 0.2f, 1.0f};

// A button with a caption object of the given name (a screen field points at it).
engine::UILabel* CaptionButton(engine::GameObject& parent, std::string_view name, glm::vec2 position, int w,
                               int h, glm::vec4 colour, std::string_view captionName,
                               std::string_view caption, int fontSize, std::function<void()> action,
                               engine::GameObject** buttonOut) {
    engine::GameObject* button =
        Button(parent, name, glm::vec3(position, 0.0f), w, h, "rounded", colour, 3, std::move(action));
    if (buttonOut != nullptr) {
        *buttonOut = button;
    }
    return Label(*button->CreateChild(std::string(captionName)), caption, fontSize, w - 24, h - 16,
                 colour::CaptionOn(colour), 4, true);
}

// One row of the question table. The views point at string literals, so they stay valid for the
// whole run.
struct Question {
    std::string_view name;
    std::string_view text;
    std::string_view yes;
    std::string_view no;  // empty: a note with one button
};

// BuildQueryDialog looks rows up by name and falls back to the first one, so the order matters
// only for that entry.
constexpr std::array<Question, 5> kQuestions = {{
    {"DialogExit", "Quit the game?", "QUIT", "STAY"},
    {"DialogQuitGame", "Quit this level?", "QUIT", "PLAY ON"},
    {"DialogLikeGame", "Do you like this game?", "YES", "NOT REALLY"},
    {"DialogRate", "Rate us 5 stars?", "RATE", "LATER"},
    {"DialogThanks", "Thank you!", "", ""},
}};

}  // namespace

void BuildDialogLose(engine::GameObject& root) {
    DialogFrame frame = BuildDialogFrame(root, 640, 960, "YOU FELL!", false);
    frame.focus->roundSprites.emplace_back("RD_disc");
    auto* dialog = root.AddComponent<DialogLose>();
    dialog->controller = frame.controller;
    engine::GameObject& panel = *frame.panel;

    // The progress line on a dark strip, where its green number reads clearly.
    engine::GameObject* best = Place(panel, "bestBg", {0.0f, 290.0f, 0.0f});
    Sprite(*best, "rounded", 460, 92, colour::kInk, 2);
    dialog->labelBest = Label(*Place(*best, "labelBest", {0.0f, 0.0f, 0.0f}), "BEST: [0bff00]0%[-]", 52, 420,
                              72, colour::kWhite, 3, true);

    // The video button: a glow behind it, the draining ring around it, the attract lights below it.
    engine::GameObject* ad = Button(panel, "RetryAction", glm::vec3(0.0f, 40.0f, 0.0f), 230, 230, "RD_disc",
                                    colour::kGreen, 5, Call(dialog, &DialogLose::RetryAction));
    dialog->buttonAd = ad;
    // Without a video (or once the offer expires) this row goes: the panel closes up from the progress
    // line's bottom to a gap of 80 above the retry (960 high with the offer, 472 without).
    ad->AddComponent<PanelRow>()->height = 488;
    const glm::vec4 onGreen = colour::CaptionOn(colour::kGreen);
    engine::GameObject* glow = Place(*ad, "adLight", {0.0f, 0.0f, 0.0f});
    Sprite(*glow, "RD_glow", 400, 400, kLightGold, 2, engine::UISpriteType::Simple);
    dialog->adLight = glow;
    engine::GameObject* ringBack = Place(*ad, "ringBack", {0.0f, 0.0f, 0.0f});
    Sprite(*ringBack, "RD_ring", 300, 300, glm::vec4(0.85f, 0.83f, 0.8f, 1.0f), 3,
           engine::UISpriteType::Simple);
    engine::UISprite* ring = Sprite(*Place(*ad, "spriteAd", {0.0f, 0.0f, 0.0f}), "RD_ring", 300, 300,
                                    colour::kOrange, 4, engine::UISpriteType::Filled);
    ring->fillDirection = engine::UIFillDirection::Radial360;
    dialog->spriteAd = ring;
    Sprite(*Place(*ad, "icon", {10.0f, 28.0f, 0.0f}), "RD_play", 96, 96, onGreen, 6,
           engine::UISpriteType::Simple);
    Label(*Place(*ad, "caption", {0.0f, -56.0f, 0.0f}), "CONTINUE", 34, 200, 44, onGreen, 6, true);
    for (size_t i = 0; i < dialog->adArry.size(); ++i) {
        const float x = (static_cast<float>(i) - 2.0f) * 64.0f;
        engine::GameObject* light = Place(*ad, "adArry" + std::to_string(i), {x, -190.0f, 0.0f});
        Sprite(*light, "RD_dot", 34, 34, kLightGold, 6, engine::UISpriteType::Simple);
        dialog->adArry[i] = light;
    }
    Label(*Place(*ad, "hint", {0.0f, -255.0f, 0.0f}), "Watch a video to run on", 36, 560, 50, colour::kInk,
          6);

    engine::GameObject* decline = nullptr;
    dialog->labelNo =
        CaptionButton(panel, "CloseAction", {0.0f, -380.0f}, 380, 112, colour::kMuted, "labelNo",
                      "NO, THANKS", 42, Call(dialog, &DialogLose::CloseAction), &decline);
    dialog->buttonContinue = decline;
}

void BuildDialogPause(engine::GameObject& root) {
    DialogFrame frame = BuildDialogFrame(root, 600, 720, "PAUSED", false);
    auto* dialog = root.AddComponent<DialogPause>();
    dialog->controller = frame.controller;
    engine::GameObject& panel = *frame.panel;

    dialog->labelLevel =
        Label(*Place(panel, "labelLevel", {0.0f, 170.0f, 0.0f}), "level: 1", 48, 500, 64, colour::kInk, 2);
    engine::GameObject* resume = nullptr;
    CaptionButton(panel, "CloseAction", {0.0f, -10.0f}, 440, 150, colour::kGreen, "caption", "RESUME", 60,
                  Call(dialog, &DialogPause::CloseAction), &resume);
    dialog->defaultButton = resume;
    CaptionButton(panel, "BackAction", {0.0f, -215.0f}, 440, 112, colour::kDeepRed, "caption", "QUIT LEVEL",
                  44, Call(dialog, &DialogPause::BackAction), nullptr);
    dialog->panel = frame.panel;

    // The countdown in place of the panel: a large white number on a dark disc, which reads over any
    // part of the track at phone size, a little above the middle so the runner stays in sight.
    engine::GameObject* count = Place(root, "countdown", {0.0f, 100.0f, 0.0f});
    Anchor(*count, engine::UIPivot::Center, {0.0f, 100.0f}, *frame.safeArea);
    auto* countdown = count->AddComponent<ResumeCountdown>();
    dialog->countdown = countdown;
    Sprite(*Place(*count, "disc", {0.0f, 0.0f, 0.0f}), "RD_disc", 380, 380,
           glm::vec4(0.08f, 0.1f, 0.18f, 0.85f), 2, engine::UISpriteType::Simple);
    engine::GameObject* number = Place(*count, "labelCount", {0.0f, 0.0f, 0.0f});
    countdown->labelCount = Label(*number, "3", 300, 340, 340, colour::kWhite, 3, true);
    // Not a bring-in or dismiss group: the dialog's controller leaves it to the countdown.
    auto* pop = number->AddComponent<engine::TweenScale>();
    pop->tweenGroup = kCountdownPop;
    pop->from = glm::vec3(1.6f, 1.6f, 1.0f);
    pop->to = glm::vec3(1.0f);
    pop->duration = 0.3f;
    pop->method = engine::TweenEase::EaseOut;
    pop->ignoreTimeScale = true;
    pop->SetEnabled(false);
    countdown->tweenPop = pop;
    count->SetActive(false);
}

void BuildQueryDialog(engine::GameObject& root, std::string_view name) {
    const Question* question = &kQuestions[0];
    for (const Question& q : kQuestions) {
        if (q.name == name) {
            question = &q;
        }
    }
    const bool note = question->no.empty();
    const bool stars = name == "DialogRate";
    // A question has its two answers and the frame's close button (the same as no); the note one button.
    DialogFrame frame = BuildDialogFrame(root, 600, stars ? 600 : 520, "", !note);
    // A question is asked over another dialog (the pause, the result): it draws and takes touches above.
    root.GetComponent<engine::UIPanel>()->depth = kQuestionDepth;
    auto* dialog = root.AddComponent<DialogQuery>();
    dialog->controller = frame.controller;
    engine::GameObject& panel = *frame.panel;
    const float top = stars ? 300.0f : 260.0f;

    Label(*Place(panel, "labelQuestion", {0.0f, stars ? top - 150.0f : 50.0f, 0.0f}), question->text, 56, 480,
          150, colour::kInk, 2, true);
    if (stars) {
        for (int i = 0; i < 5; ++i) {
            Sprite(*Place(panel, "star" + std::to_string(i),
                          {(static_cast<float>(i) - 2.0f) * 84.0f, 20.0f, 0.0f}),
                   "star", 72, 72, kLightGold, 2, engine::UISpriteType::Simple);
        }
    }
    const float buttons = -top + 100.0f;
    engine::GameObject* button = nullptr;
    if (note) {
        CaptionButton(panel, "CloseAction", {0.0f, buttons}, 300, 112, colour::kGreen, "caption", "OK", 48,
                      Call(dialog, &DialogQuery::CloseAction), &button);
        dialog->defaultButton = button;
        return;
    }
    CaptionButton(panel, "NoAction", {-135.0f, buttons}, 240, 112, colour::kMuted, "caption", question->no,
                  40, Call(dialog, &DialogQuery::NoAction), &button);
    dialog->buttonNo = button;
    CaptionButton(panel, "YesAction", {135.0f, buttons}, 240, 112, colour::kGreen, "caption", question->yes,
                  44, Call(dialog, &DialogQuery::YesAction), &button);
    dialog->buttonYes = button;
}

// These names are the ones BuildDialogLose asks for, so a rename has to be made in both places.
void AddRunDialogSprites(engine::UIAtlas& atlas) {
    atlas.AddCircle("RD_disc", 256);
    atlas.AddRing("RD_ring", 300, 26.0f);
    atlas.AddCircle("RD_dot", 48);
    atlas.AddTriangleIcon("RD_play", 128);
    // A soft halo: full in the middle, fading to nothing at the rim.
    constexpr int kGlow = 128;
    atlas.AddShape("RD_glow", kGlow, kGlow, [](float x, float y) {
        const float r = std::hypot(x - kGlow * 0.5f, y - kGlow * 0.5f) / (kGlow * 0.5f);
        // Corner pixels lie further out than the rim, where r passes 1; the floor at 0 stops the
        // square below from making them bright again.
        const float t = std::fmax(0.0f, 1.0f - r);
        // Squaring makes the fade steep near the centre: 0.8 in the middle, 0.2 halfway out and 0
        // at the rim.
        return t * t * 0.8f;
    });
}

}  // namespace content::ui
