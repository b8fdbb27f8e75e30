// The result dialog: the finished level as a title, the role on a turning burst of rays, the coins won,
// the three card slots, the video and continue buttons, and the coin counter the won coins fly into.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "content/ui/UiKit.h"
#include "content/ui/UiScreens.h"
#include "engine/ui/TweenRotation.h"
#include "engine/ui/TweenScale.h"
#include "engine/ui/UIAtlas.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UITexture.h"
#include "game/ui/helpers/PanelRow.h"
#include "game/ui/screens/DialogResult.h"
#include "game/ui/screens/MoneyItem.h"

namespace content::ui {
namespace {

constexpr int kPanelW = 640;
constexpr int kPanelH = 1080;
// Outside the controller's bring-in (2) and dismiss (1) groups: the card pop plays only when asked.
constexpr int kCardGroup = 3;

constexpr glm::vec4 kSlot{0.85f, 0.82f, 0.78f, 1.0f};

// The HUD's coin, so the counter and its flying coins match.
constexpr const char* kCoin = "UI_coin_01";

// Twelve wedges that fade towards the rim.
float Rays(float x, float y, float size) {
    const float c = size * 0.5f;
    const float dx = x - c, dy = y - c;
    const float r = std::sqrt(dx * dx + dy * dy) / c;
    if (r > 1.0f) {
        return 0.0f;
    }
    const float angle = std::atan2(dy, dx);
    const float wedge = 0.5f + 0.5f * std::cos(angle * 12.0f);
    return std::clamp((wedge - 0.35f) * 3.0f, 0.0f, 1.0f) * (1.0f - r) * std::min(1.0f, r * 4.0f);
}

// A soft ellipse.
float Shadow(float x, float y, float w, float h) {
    const float dx = (x - w * 0.5f) / (w * 0.5f), dy = (y - h * 0.5f) / (h * 0.5f);
    const float d = std::sqrt(dx * dx + dy * dy);
    return std::clamp(1.0f - d, 0.0f, 1.0f) * 1.5f;
}

// A rotating burst behind the role with four twinkling stars.
engine::GameObject* BuildCelebration(engine::GameObject& panel, glm::vec3 at) {
    engine::GameObject* fx = Place(panel, "fxObj", at);
    engine::GameObject* rays = Place(*fx, "rays", glm::vec3(0.0f));
    Sprite(*rays, "result_rays", 600, 600, glm::vec4(1.0f, 0.72f, 0.2f, 0.55f), 2,
           engine::UISpriteType::Simple);
    auto* spin = rays->AddComponent<engine::TweenRotation>();
    spin->from = glm::vec3(0.0f);
    spin->to = glm::vec3(0.0f, 0.0f, -360.0f);
    spin->duration = 12.0f;
    spin->style = engine::UITweener::Style::Loop;
    const glm::vec2 stars[] = {{-210.0f, 130.0f}, {220.0f, 90.0f}, {-180.0f, -120.0f}, {200.0f, -150.0f}};
    for (size_t i = 0; i < std::size(stars); ++i) {
        engine::GameObject* star = Place(*fx, "star" + std::to_string(i), glm::vec3(stars[i], 0.0f));
        Sprite(*star, "star", 56, 56, colour::kAmber, 3, engine::UISpriteType::Simple);
        auto* twinkle = star->AddComponent<engine::TweenScale>();
        twinkle->from = glm::vec3(0.6f, 0.6f, 1.0f);
        twinkle->to = glm::vec3(1.1f, 1.1f, 1.0f);
        twinkle->duration = 0.6f + 0.15f * static_cast<float>(i);
        twinkle->style = engine::UITweener::Style::PingPong;
        twinkle->method = engine::TweenEase::EaseInOut;
    }
    return fx;
}

// The coins won: the coin the flight starts from, "+", and the number.
void BuildRewardRow(engine::GameObject& panel, glm::vec3 at, DialogResult& dialog) {
    engine::GameObject* row = Place(panel, "rewardRow", at);
    engine::GameObject* coin = Place(*row, "moneyTs", glm::vec3(-90.0f, 0.0f, 0.0f));
    Sprite(*coin, kCoin, 84, 84, colour::kWhite, 5, engine::UISpriteType::Simple);
    dialog.moneyTs = coin;
    Label(*Place(*row, "plus", glm::vec3(-20.0f, 4.0f, 0.0f)), "+", 72, 50, 90, colour::kInk, 5, true);
    engine::UILabel* reward = Label(*Place(*row, "labelReward", glm::vec3(115.0f, 4.0f, 0.0f)), "0", 80, 220,
                                    96, colour::kInk, 5, true);
    reward->alignment = engine::UILabelAlignment::Left;
    dialog.labelReward = reward;
    row->SetActive(false);  // revealed with the role
}

// Three slots; a card sits in each slot and pops when it has just been won.
void BuildCards(engine::GameObject& panel, glm::vec3 at, DialogResult& dialog) {
    engine::GameObject* row = Place(panel, "cards", at);
    // A coin level has no cards: the row goes and the panel closes up by its slots and their gaps.
    row->AddComponent<PanelRow>()->height = 150;
    for (int i = 0; i < DialogResult::kCards; ++i) {
        const auto index = static_cast<size_t>(i);
        engine::GameObject* slot = Place(*row, "cardObjBg" + std::to_string(i),
                                         glm::vec3(static_cast<float>(i - 1) * 150.0f, 0.0f, 0.0f));
        Sprite(*slot, "rounded", 124, 164, kSlot, 3);
        Sprite(*Place(*slot, "hollow", glm::vec3(0.0f)), "star", 64, 64, glm::vec4(1.0f, 1.0f, 1.0f, 0.6f), 4,
               engine::UISpriteType::Simple);
        engine::GameObject* card = Place(*slot, "cardObj" + std::to_string(i), glm::vec3(0.0f));
        Sprite(*card, "rounded", 116, 156, colour::kBlue, 5);
        Sprite(*Place(*card, "face", glm::vec3(0.0f)), "star", 72, 72, colour::kAmber, 6,
               engine::UISpriteType::Simple);
        auto* pop = card->AddComponent<engine::TweenScale>();
        pop->tweenGroup = kCardGroup;
        pop->from = glm::vec3(1.0f);
        pop->to = glm::vec3(1.4f, 1.4f, 1.0f);
        pop->duration = 0.5f;
        pop->curve = [](float t) { return std::sin(t * std::numbers::pi_v<float>); };
        pop->SetEnabled(false);
        dialog.cardObjBg[index] = slot;
        dialog.cardObj[index] = card;
        card->SetActive(false);
    }
}

// The counter at the top: the coin icon the coins fly to and the balance before the win.
void BuildCounter(engine::GameObject& root, engine::UIWidget& safeArea, DialogResult& dialog) {
    engine::GameObject* counter = Place(root, "moneyItem", glm::vec3(0.0f));
    Anchor(*counter, engine::UIPivot::Top, glm::vec2(0.0f, -52.0f), safeArea);
    Sprite(*counter, "rounded", 280, 88, colour::kCounter, 5);
    auto* item = counter->AddComponent<MoneyItem>();
    engine::GameObject* coin = Place(*counter, "coinSprite", glm::vec3(-96.0f, 0.0f, 0.0f));
    item->coinSprite = Sprite(*coin, kCoin, 68, 68, colour::kWhite, 6, engine::UISpriteType::Simple);
    engine::UILabel* money = Label(*Place(*counter, "labelMoney", glm::vec3(30.0f, 2.0f, 0.0f)), "0", 48, 170,
                                   70, colour::kWhite, 6, true);
    item->coinLabel = money;
    dialog.moneyItem = item;
    dialog.labelMoney = money;
}

}  // namespace

void BuildDialogResult(engine::GameObject& root) {
    DialogFrame frame = BuildDialogFrame(root, kPanelW, kPanelH, "", false);
    auto* dialog = root.AddComponent<DialogResult>();
    dialog->controller = frame.controller;
    engine::GameObject& panel = *frame.panel;

    BuildCounter(root, *frame.safeArea, *dialog);

    // The finished level is the dialog's title, ink on the cream as the other dialogs' titles are: on an
    // orange plate it read as a second button, like the continue below it.
    engine::GameObject* banner = Place(panel, "banner", glm::vec3(0.0f, 450.0f, 0.0f));
    dialog->labelLevel = Label(*Place(*banner, "labelLevel", glm::vec3(0.0f, 2.0f, 0.0f)), "LEVEL:1", 64, 460,
                               96, colour::kInk, 3, true);

    const glm::vec3 stage(0.0f, 185.0f, 0.0f);
    dialog->fxObj = BuildCelebration(panel, stage);
    engine::GameObject* picture = Place(panel, "rewardTex", stage);
    auto* tex = picture->AddComponent<engine::UITexture>();
    tex->SetSize(300, 300);
    tex->depth = 4;
    dialog->rewardTex = tex;
    engine::GameObject* shadow = Place(*picture, "shadowObj", glm::vec3(0.0f, -160.0f, 0.0f));
    Sprite(*shadow, "result_shadow", 200, 44, glm::vec4(0.0f, 0.0f, 0.0f, 0.3f), 3,
           engine::UISpriteType::Simple);
    dialog->shadowObj = shadow;
    picture->SetActive(false);  // revealed by the show routine

    BuildRewardRow(panel, glm::vec3(0.0f, -45.0f, 0.0f), *dialog);
    BuildCards(panel, glm::vec3(0.0f, -195.0f, 0.0f), *dialog);

    // The buttons are offered by the show routine: the video button (with a small continue under it
    // 3 s later) when a video is ready, the big continue otherwise.
    engine::GameObject* ad = Button(panel, "DoubleAction", glm::vec3(0.0f, -375.0f, 0.0f), 440, 124,
                                    "rounded", colour::kGreen, 4, Call(dialog, &DialogResult::DoubleAction));
    engine::GameObject* play = Place(*ad, "play", glm::vec3(-90.0f, 0.0f, 0.0f));
    Sprite(*play, "circle", 84, 84, colour::kWhite, 5, engine::UISpriteType::Simple);
    Sprite(*Place(*play, "icon", glm::vec3(4.0f, 0.0f, 0.0f)), "triangle", 40, 40, colour::kGreen, 6,
           engine::UISpriteType::Simple);
    Label(*Place(*ad, "caption", glm::vec3(40.0f, 2.0f, 0.0f)), "x3", 64, 160, 90,
          colour::CaptionOn(colour::kGreen), 5, true);
    dialog->buttonAd = ad;
    ad->SetActive(false);

    engine::GameObject* next =
        TextButton(panel, "CloseAction", glm::vec3(0.0f, -375.0f, 0.0f), 440, 124, colour::kOrange, 4,
                   "CONTINUE", 56, Call(dialog, &DialogResult::CloseAction));
    dialog->buttonContinue = next;
    next->SetActive(false);

    engine::GameObject* skip =
        Button(panel, "CloseAction", glm::vec3(0.0f, -482.0f, 0.0f), 320, 96, "rounded",
               glm::vec4(1.0f, 1.0f, 1.0f, 0.0f), 4, Call(dialog, &DialogResult::CloseAction));
    Label(*Place(*skip, "labelNo", glm::vec3(0.0f)), "No, thanks", 40, 300, 70,
          glm::vec4(colour::kInk.r, colour::kInk.g, colour::kInk.b, 0.7f), 5);
    dialog->buttonAdContinue = skip;
    skip->SetActive(false);
}

void AddResultSprites(engine::UIAtlas& atlas) {
    atlas.AddShape("result_rays", 256, 256, [](float x, float y) { return Rays(x, y, 256.0f); });
    atlas.AddShape("result_shadow", 128, 32, [](float x, float y) { return Shadow(x, y, 128.0f, 32.0f); });
}

}  // namespace content::ui
