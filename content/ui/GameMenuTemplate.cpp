// The in-run HUD: pause button and coin balance in the top corners, the progress bar under them, the
// streak gauge and the level below; the middle and bottom of the screen stay free for the drag.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

#include "content/ui/UiKit.h"
#include "content/ui/UiScreens.h"
#include "engine/ui/TweenAlpha.h"
#include "engine/ui/TweenScale.h"
#include "engine/ui/UIAtlas.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UISprite.h"
#include "engine/ui/UIWidget.h"
#include "game/ui/helpers/UIContainer.h"
#include "game/ui/screens/GameMenu.h"
#include "game/ui/screens/MoneyItem.h"

namespace content::ui {
namespace {

constexpr glm::vec4 kBackdrop{0.08f, 0.10f, 0.20f, 0.55f};
constexpr glm::vec4 kTrack{0.05f, 0.06f, 0.12f, 0.55f};
constexpr glm::vec4 kBar{0.45f, 0.92f, 0.55f, 1.0f};
constexpr int kGaugeWidth = 280;
constexpr int kGaugeHeight = 44;
constexpr float kGaugeX = -70.0f;
constexpr float kCounterX = 150.0f;  // the streak label and the snow coin count, right of the gauge

// A colour function drawn with 4 x 4 samples per pixel.
void AddPainted(engine::UIAtlas& atlas, std::string_view name, int w, int h,
                const std::function<glm::vec4(float, float)>& paint) {
    std::vector<uint8_t> rgba(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            glm::vec4 sum(0.0f);
            for (int sy = 0; sy < 4; ++sy) {
                for (int sx = 0; sx < 4; ++sx) {
                    glm::vec4 c = paint(static_cast<float>(x) + (static_cast<float>(sx) + 0.5f) / 4.0f,
                                        static_cast<float>(y) + (static_cast<float>(sy) + 0.5f) / 4.0f);
                    sum += glm::vec4(glm::vec3(c) * c.a, c.a);  // premultiplied, so edges blend cleanly
                }
            }
            sum /= 16.0f;
            const glm::vec3 colour = sum.a > 0.0f ? glm::vec3(sum) / sum.a : glm::vec3(0.0f);
            const size_t at = (static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4;
            for (int k = 0; k < 3; ++k) {
                rgba[at + static_cast<size_t>(k)] = static_cast<uint8_t>(std::lround(colour[k] * 255.0f));
            }
            rgba[at + 3] = static_cast<uint8_t>(std::lround(sum.a * 255.0f));
        }
    }
    atlas.AddPixels(name, w, h, std::move(rgba));
}

// A gold coin seen face on: dark rim, bright face with a raised inner ring, a bar and a shine.
glm::vec4 Coin(float x, float y) {
    const float c = 32.0f;
    const float d = std::hypot(x - c, y - c);
    if (d > 31.0f) {
        return glm::vec4(0.0f);
    }
    const glm::vec4 rim{0.72f, 0.45f, 0.05f, 1.0f};
    const glm::vec4 face{1.0f, 0.80f, 0.16f, 1.0f};
    const glm::vec4 ring{0.90f, 0.60f, 0.08f, 1.0f};
    const glm::vec4 shine{1.0f, 0.96f, 0.70f, 1.0f};
    if (d > 27.0f) {
        return rim;
    }
    if (d > 19.5f && d < 22.5f) {
        return ring;
    }
    if (std::abs(x - c) < 3.5f && std::abs(y - c) < 11.0f) {
        return ring;
    }
    // A crescent of light at the top left.
    const float dl = std::hypot(x - c + 8.0f, y - c + 8.0f);
    if (d < 19.5f && dl < 14.0f && std::hypot(x - c + 4.0f, y - c + 4.0f) > 14.0f) {
        return shine;
    }
    return face;
}

// A chequered finish flag on a pole.
glm::vec4 Flag(float x, float y) {
    const glm::vec4 pole{0.95f, 0.95f, 0.98f, 1.0f};
    if (x >= 6.0f && x < 10.0f && y >= 4.0f && y < 46.0f) {
        return pole;
    }
    if (x >= 10.0f && x < 44.0f && y >= 6.0f && y < 30.0f) {
        const int cx = static_cast<int>((x - 10.0f) / 8.5f);
        const int cy = static_cast<int>((y - 6.0f) / 8.0f);
        return (cx + cy) % 2 == 0 ? glm::vec4(0.1f, 0.1f, 0.12f, 1.0f) : pole;
    }
    return glm::vec4(0.0f);
}

// Tweens that the menu's code plays; they wait disabled until then.
template <class T>
T* IdleTween(engine::GameObject& obj, float seconds, engine::TweenEase ease) {
    auto* tween = obj.AddComponent<T>();
    tween->duration = seconds;
    tween->method = ease;
    tween->SetEnabled(false);
    return tween;
}

void BuildCorners(GameMenu& menu, engine::GameObject& content) {
    // Pause in the top left corner, the balance in the top right one.
    engine::GameObject* pause = Button(content, "PauseAction", glm::vec3(0.0f), 104, 104, "rounded",
                                       kBackdrop, 2, Call(&menu, &GameMenu::PauseAction));
    Anchor(*pause, engine::UIPivot::TopLeft, glm::vec2(80.0f, -100.0f));
    Sprite(*pause->CreateChild("icon"), "pause", 52, 52, colour::kWhite, 3, engine::UISpriteType::Simple);

    engine::GameObject* money = content.CreateChild("moneyItem");
    Anchor(*money, engine::UIPivot::TopRight, glm::vec2(-140.0f, -100.0f));
    auto* item = money->AddComponent<MoneyItem>();
    Sprite(*money, "rounded", 240, 80, kBackdrop, 1);
    engine::GameObject* icon = Place(*money, "coinSprite", glm::vec3(-78.0f, 0.0f, 0.0f));
    icon->transform().localScale = glm::vec3(0.885f);  // where each arrival's pop settles
    item->coinSprite = Sprite(*icon, "UI_coin_01", 64, 64, colour::kWhite, 2, engine::UISpriteType::Simple);
    engine::GameObject* number = Place(*money, "coinLabel", glm::vec3(28.0f, 0.0f, 0.0f));
    item->coinLabel = Label(*number, "0", 44, 150, 60, colour::kWhite, 3, true);
    menu.moneyItem = item;
    menu.labelMoney = item->coinLabel;
}

void BuildProgress(GameMenu& menu, engine::GameObject& progress) {
    const float half = static_cast<float>(menu.len) * 0.5f;
    Sprite(*progress.CreateChild("track"), "rounded", menu.len + 24, GameMenu::kProgressHeight + 16, kTrack,
           1);
    engine::GameObject* fill = Place(progress, "spriteProgress", glm::vec3(-half, 0.0f, 0.0f));
    auto* bar = Sprite(*fill, "hud_pill", GameMenu::kProgressMinWidth, GameMenu::kProgressHeight, kBar, 2);
    bar->pivot = engine::UIPivot::Left;  // grows to the right from the start of the track
    menu.spriteProgress = bar;
    // The finish at the end of the track.
    engine::GameObject* flag = Place(progress, "midObj", glm::vec3(half + 42.0f, 6.0f, 0.0f));
    Sprite(*flag, "hud_flag", 48, 48, colour::kWhite, 3, engine::UISpriteType::Simple);
    menu.midObj = flag;
}

void BuildGauge(GameMenu& menu, engine::GameObject& parent) {
    engine::GameObject* gauge = Place(parent, "gauge", glm::vec3(0.0f));
    Sprite(*gauge->CreateChild("bg"), "rounded", 460, 64, kBackdrop, 1);
    Sprite(*Place(*gauge, "track", glm::vec3(kGaugeX, 0.0f, 0.0f)), "hud_gauge", kGaugeWidth, kGaugeHeight,
           kTrack, 2, engine::UISpriteType::Simple);

    engine::GameObject* left = Place(*gauge, "spriteLeft", glm::vec3(kGaugeX, 0.0f, 0.0f));
    auto* fill =
        Sprite(*left, "hud_gauge", kGaugeWidth, kGaugeHeight, GameMenu::C1, 3, engine::UISpriteType::Filled);
    fill->fillDirection = engine::UIFillDirection::Horizontal;
    fill->fillAmount = menu.fillSt;
    menu.spriteLeft = fill;

    // Marks between the five steps of the streak.
    for (int k = 1; k < 5; ++k) {
        const float at = menu.fillSt + (menu.fillEnd - menu.fillSt) * static_cast<float>(k) / 5.0f;
        const float x = kGaugeX + (at - 0.5f) * static_cast<float>(kGaugeWidth);
        Sprite(*Place(*gauge, "mark", glm::vec3(x, 0.0f, 0.0f)), "white", 4, kGaugeHeight - 12,
               glm::vec4(1.0f, 1.0f, 1.0f, 0.7f), 4, engine::UISpriteType::Simple);
    }

    engine::GameObject* flash = Place(*gauge, "flash", glm::vec3(kGaugeX, 0.0f, 0.0f));
    Sprite(*flash, "hud_gauge", kGaugeWidth, kGaugeHeight, glm::vec4(1.0f, 1.0f, 1.0f, 0.0f), 5,
           engine::UISpriteType::Simple);
    auto* fade = IdleTween<engine::TweenAlpha>(*flash, 0.4f, engine::TweenEase::EaseOut);
    fade->from = 0.8f;
    fade->to = 0.0f;
    auto* grow = IdleTween<engine::TweenScale>(*flash, 0.4f, engine::TweenEase::EaseOut);
    grow->from = glm::vec3(1.0f);
    grow->to = glm::vec3(1.12f, 1.3f, 1.0f);
    flash->SetActive(false);
    menu.tween0 = fade;
    menu.tween1 = grow;

    // The streak label and, on snow levels, the coins collected share the place right of the gauge.
    engine::GameObject* counter = Place(*gauge, "counter", glm::vec3(kCounterX, 0.0f, 0.0f));
    auto* pop = IdleTween<engine::TweenScale>(*counter, 0.25f, engine::TweenEase::BounceOut);
    pop->from = glm::vec3(1.4f, 1.4f, 1.0f);
    pop->to = glm::vec3(1.0f);
    menu.tweenScale = pop;
    menu.labelNum = Label(*counter->CreateChild("labelNum"), "X0", 52, 130, 64, GameMenu::C1, 6, true);

    engine::GameObject* coins = counter->CreateChild("coinObj");
    Sprite(*Place(*coins, "icon", glm::vec3(-50.0f, 0.0f, 0.0f)), "UI_coin_01", 44, 44, colour::kWhite, 6,
           engine::UISpriteType::Simple);
    menu.labelCoin = Label(*Place(*coins, "labelCoin", glm::vec3(22.0f, 0.0f, 0.0f)), "0/0", 36, 100, 50,
                           colour::kWhite, 6, true);
    coins->SetActive(false);
    menu.coinObj = coins;
}

}  // namespace

void BuildGameMenu(engine::GameObject& root) {
    GameMenu* menu = nullptr;
    engine::GameObject* frame = BuildMenuFrame<GameMenu>(root, &menu);
    // Kept on the safe area like rootObj, so the rows anchored to it follow the screen's shape.
    engine::GameObject* content = frame->CreateChild("root");
    content->AddComponent<UIContainer>()->area = UIContainer::Area::Safe;
    menu->root = content;

    // The coins picked up fly from about where the runner is on the screen.
    engine::GameObject* start = Place(*content, "rootObj0", glm::vec3(0.0f, -120.0f, 0.0f));
    menu->rootObj0 = start;

    BuildCorners(*menu, *content);
    engine::GameObject* progress = content->CreateChild("rootObj1");
    Anchor(*progress, engine::UIPivot::Top, glm::vec2(0.0f, -196.0f));
    menu->rootObj1 = progress;
    BuildProgress(*menu, *progress);

    // The gauge row; the level sits under it, or in its place on the first level.
    engine::GameObject* levelObj = content->CreateChild("levelObj");
    Anchor(*levelObj, engine::UIPivot::Top, glm::vec2(0.0f, -292.0f));
    BuildGauge(*menu, *levelObj);
    engine::GameObject* labelObj = Place(*levelObj, "label", glm::vec3(0.0f, -63.0f, 0.0f));
    Sprite(*labelObj->CreateChild("bg"), "rounded", 250, 48, kBackdrop, 1);
    menu->label = Label(*labelObj, "level: 1", 40, 240, 52, colour::kWhite, 6, true);
}

void AddHudSprites(engine::UIAtlas& atlas) {
    AddPainted(atlas, "UI_coin_01", 64, 64, Coin);
    AddPainted(atlas, "hud_flag", 48, 48, Flag);
    // Drawn at its widget's size so the filled part keeps its rounded ends.
    atlas.AddRoundedRect("hud_gauge", kGaugeWidth, kGaugeHeight, kGaugeHeight * 0.5f);
    // Small enough to slice at the bar's 20-unit minimum width.
    atlas.AddRoundedRect("hud_pill", 20, 20, 10.0f);
}

}  // namespace content::ui
