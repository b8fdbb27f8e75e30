// The card dialog with its grand prize and its 3 x 3 grid of cards, the card item "UI/Item/cardItem",
// the gift dialog with the gift box preview, and their coin piles.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>
#include <vector>

#include "content/ui/CardFrames.h"
#include "content/ui/UiKit.h"
#include "content/ui/UiScreens.h"
#include "engine/core/Resources.h"
#include "engine/core/Transform.h"
#include "engine/render/Texture.h"
#include "engine/ui/TweenRotation.h"
#include "engine/ui/TweenScale.h"
#include "engine/ui/UIAtlas.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UITexture.h"
#include "game/ui/helpers/Plural.h"
#include "game/ui/screens/CardItem.h"
#include "game/ui/screens/DialogOpenCard.h"
#include "game/ui/screens/DialogReward.h"
#include "game/ui/screens/MoneyItem.h"
#include "game/ui/shell/ShellManager.h"

namespace content::ui {
namespace {

constexpr int kCardSize = CardFrames::kSize;
// Outside the controller's bring-in (2) and dismiss (1) groups: a card pops only when asked.
constexpr int kPopGroup = 3;

constexpr glm::vec4 kRibbon{0.93f, 0.42f, 0.22f, 1.0f};
// Zero alpha: a button with this colour takes taps over its whole area without showing a plate.
constexpr glm::vec4 kClear{1.0f, 1.0f, 1.0f, 0.0f};

const char* CounterCoin() {
    // The HUD's coin when it is in the atlas, so every counter looks alike.
    const auto atlas = engine::UIAtlas::Default();
    // The fallback is the two-row pile that AddCardSprites draws, and it also serves when there is
    // no default atlas.
    return atlas != nullptr && atlas->GetSprite("UI_coin_01") != nullptr ? "UI_coin_01" : "UI_coin_02";
}

// ---- coin piles ----

float Smooth(float edge, float d) {
    // Turns a distance into soft coverage across one pixel: 1 from half a pixel inside the edge,
    // 0.5 on it, and 0 from half a pixel outside.
    return std::clamp(edge - d + 0.5f, 0.0f, 1.0f);
}

// Pyramids of coins: `base` coins in the bottom row, one fewer in each row above.
std::vector<uint8_t> CoinPile(int base, int diameter, int& width, int& height) {
    // Neighbours in a row overlap by a fifth of a diameter and rows rise by 0.55 of one. The extra
    // 4 pixels leave a margin of 2 on each side. For base 2 and diameter 40 the steps are 32 and
    // 22, so the picture is 32 + 40 + 4 = 76 wide and 22 + 40 + 4 = 66 high.
    const float d = static_cast<float>(diameter);
    const float stepX = d * 0.8f;
    const float stepY = d * 0.55f;
    width = static_cast<int>(std::ceil(static_cast<float>(base - 1) * stepX + d)) + 4;
    height = static_cast<int>(std::ceil(static_cast<float>(base - 1) * stepY + d)) + 4;
    // Blending happens in floats and is converted to bytes once at the end, so overlapping coins
    // don't pile up rounding errors.
    std::vector<glm::vec4> image(static_cast<size_t>(width) * static_cast<size_t>(height), glm::vec4(0.0f));
    const glm::vec3 rim{0.80f, 0.50f, 0.06f};
    const glm::vec3 face{1.0f, 0.80f, 0.20f};
    const glm::vec3 shine{1.0f, 0.95f, 0.65f};
    const float r = d * 0.5f - 1.0f;
    // Bottom row first, so the coins above lie over it.
    for (int row = 0; row < base; ++row) {
        // Row 0 holds `base` coins and the top row one. Each row shifts right by half a step, so a
        // coin rests between the two below it: for base 2 and diameter 40 the bottom centres are
        // at x 22 and 54 and the upper one at 38.
        const int count = base - row;
        for (int i = 0; i < count; ++i) {
            const float cx =
                2.0f + d * 0.5f + (static_cast<float>(i) + static_cast<float>(row) * 0.5f) * stepX;
            // y grows downwards in the picture, so the bottom row has the largest cy and higher
            // rows subtract from it.
            const float cy = static_cast<float>(height) - 2.0f - d * 0.5f - static_cast<float>(row) * stepY;
            for (int y = 0; y < height; ++y) {
                for (int x = 0; x < width; ++x) {
                    const float dx = static_cast<float>(x) + 0.5f - cx;
                    const float dy = static_cast<float>(y) + 0.5f - cy;
                    const float dist = std::sqrt(dx * dx + dy * dy);
                    const float cover = Smooth(r, dist);
                    if (cover <= 0.0f) {
                        continue;
                    }
                    // Within about 74% of the radius the coin shows its face colour; outside that
                    // the darker rim remains.
                    glm::vec3 colour = glm::mix(rim, face, Smooth(r * 0.74f, dist));
                    // Moves the highlight's centre up and to the left by 0.3 of the radius on both
                    // axes.
                    const float hx = dx + r * 0.3f, hy = dy + r * 0.3f;
                    colour = glm::mix(colour, shine, 0.8f * Smooth(r * 0.18f, std::sqrt(hx * hx + hy * hy)));
                    glm::vec4& p =
                        image[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
                    const glm::vec3 under = glm::vec3(p);
                    // Lays the coin over what is already there. Alpha accumulates without passing
                    // 1: a half-covered pixel over a half-opaque one becomes 0.5 + 0.5 * 0.5 =
                    // 0.75.
                    p = glm::vec4(glm::mix(under, colour, cover), cover + p.a * (1.0f - cover));
                }
            }
        }
    }
    std::vector<uint8_t> rgba(image.size() * 4);
    for (size_t i = 0; i < image.size(); ++i) {
        for (size_t c = 0; c < 4; ++c) {
            // Adding 0.5 before the cast rounds to the nearest byte instead of cutting off.
            rgba[i * 4 + c] =
                static_cast<uint8_t>(std::clamp(image[i][static_cast<int>(c)], 0.0f, 1.0f) * 255.0f + 0.5f);
        }
    }
    return rgba;
}

void AddPile(engine::UIAtlas& atlas, std::string_view name, int base) {
    int w = 0;
    int h = 0;
    // CoinPile sets w and h, so it must run before AddPixels reads them. At diameter 40, bases 2,
    // 3 and 4 give 76 x 66, 108 x 88 and 140 x 110.
    std::vector<uint8_t> rgba = CoinPile(base, 40, w, h);
    atlas.AddPixels(name, w, h, std::move(rgba));
}

// A small card: the icon of one pick left.
float PickIcon(float x, float y, float w, float h) {
    // The inset of 9 is the corner radius of 8 plus a margin of 1, which leaves room for the soft
    // edge. At 44 wide and mid-height, x = 43 gives a distance of 0 and coverage 0.5, and x = 44
    // gives 0.
    const float qx = std::abs(x - w * 0.5f) - (w * 0.5f - 9.0f);
    const float qy = std::abs(y - h * 0.5f) - (h * 0.5f - 9.0f);
    const float outside =
        std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - 8.0f;
    return std::clamp(0.5f - outside, 0.0f, 1.0f);
}

// ---- shared parts ----

// The balance at the top of the safe area: the coin icon the coins fly to and the number.
engine::UILabel* BuildCounter(engine::GameObject& root, engine::UIWidget& safeArea, MoneyItem*& itemOut) {
    // Hangs on the dialog's root rather than its panel and takes its place from the safe area. The
    // function hands back two things: the number label as its result and the MoneyItem through
    // itemOut.
    engine::GameObject* counter = Place(root, "moneyItem", glm::vec3(0.0f));
    Anchor(*counter, engine::UIPivot::Top, glm::vec2(0.0f, -52.0f), safeArea);
    Sprite(*counter, "rounded", 280, 88, colour::kCounter, 5);
    auto* item = counter->AddComponent<MoneyItem>();
    engine::GameObject* coin = Place(*counter, "coinSprite", glm::vec3(-96.0f, 0.0f, 0.0f));
    item->coinSprite = Sprite(*coin, CounterCoin(), 68, 68, colour::kWhite, 6, engine::UISpriteType::Simple);
    engine::UILabel* money = Label(*Place(*counter, "labelMoney", glm::vec3(30.0f, 2.0f, 0.0f)), "0", 48, 170,
                                   70, colour::kWhite, 6, true);
    item->coinLabel = money;
    itemOut = item;
    return money;
}

// A coin and "X" + amount; the label's parent is the panel shown or hidden with it. `ink` reads on
// what lies under the panel (white on the ribbon, dark on the cream of the dialog).
engine::UILabel* BuildCoinPanel(engine::GameObject& parent, glm::vec3 at, int fontSize, glm::vec4 ink) {
    engine::GameObject* panel = Place(parent, "coinPanel", at);
    Sprite(*Place(*panel, "coin", glm::vec3(-70.0f, 0.0f, 0.0f)), CounterCoin(), fontSize + 8, fontSize + 8,
           colour::kWhite, 6, engine::UISpriteType::Simple);
    engine::UILabel* label = Label(*Place(*panel, "labelCardMoney", glm::vec3(40.0f, 2.0f, 0.0f)), "X0",
                                   fontSize, 170, fontSize + 20, ink, 6, true);
    return label;
}

// A video button: a play icon and a caption.
engine::GameObject* VideoButton(engine::GameObject& parent, std::string_view name, glm::vec3 at, int w, int h,
                                std::string_view caption, std::function<void()> action) {
    // The icon keeps a fixed distance of 62 from the left edge whatever the width, and the
    // caption's box is 150 narrower than the button to leave room for it.
    engine::GameObject* ad = Button(parent, name, at, w, h, "rounded", colour::kGreen, 4, std::move(action));
    engine::GameObject* play =
        Place(*ad, "play", glm::vec3(-static_cast<float>(w) * 0.5f + 62.0f, 0.0f, 0.0f));
    Sprite(*play, "circle", 76, 76, colour::kWhite, 5, engine::UISpriteType::Simple);
    Sprite(*Place(*play, "icon", glm::vec3(4.0f, 0.0f, 0.0f)), "triangle", 36, 36, colour::kGreen, 6,
           engine::UISpriteType::Simple);
    Label(*Place(*ad, "caption", glm::vec3(40.0f, 2.0f, 0.0f)), caption, 52, w - 150, h - 20,
          colour::CaptionOn(colour::kGreen), 5, true);
    return ad;
}

}  // namespace

// Splits the card in two levels. The pictures sit under the inner "root" object, which is what
// CardItem holds as its root, while the pop tween and the tap button sit on the outer object, so
// scaling the card and changing the inner object don't interfere.
void BuildCardItem(engine::GameObject& root) {
    auto* item = root.AddComponent<CardItem>();

    engine::GameObject* turning = root.CreateChild("root");
    item->root = turning;
    auto* face = turning->AddComponent<engine::UITexture>();
    face->SetSize(kCardSize, kCardSize);
    face->depth = 3;
    // The back until the card turns: the shell's first frame. A shell set up without its card frames
    // gets them here, so the turn has its pictures.
    if (ShellManager* shell = ShellManager::Instance) {
        // Must come before the index below: Install fills the list whenever it holds fewer than
        // kCount frames, so entry 0 exists afterwards.
        CardFrames::Install(*shell);
        face->texture = shell->cardArry[0];
    } else {
        // Without a shell only the back is drawn, which is enough to show a card that has not been
        // turned.
        face->texture = CardFrames::BuildFrame(0);
    }
    item->cardTex = face;

    engine::GameObject* role = Place(*turning, "roleTex", glm::vec3(0.0f, 6.0f, 0.0f));
    auto* roleTex = role->AddComponent<engine::UITexture>();
    roleTex->SetSize(150, 150);
    roleTex->depth = 5;
    item->roleTex = roleTex;
    // The role picture, the coin pile and the amount all start hidden, so a new card shows nothing
    // but its back.
    role->SetActive(false);

    engine::GameObject* pile = Place(*turning, "spriteMoney", glm::vec3(0.0f, 22.0f, 0.0f));
    // This is the pile's own pixel size (base 2, diameter 40), so it is neither stretched nor
    // squashed.
    item->spriteMoney = Sprite(*pile, "UI_coin_02", 76, 66, colour::kWhite, 5, engine::UISpriteType::Simple);
    pile->SetActive(false);

    engine::GameObject* num = Place(*turning, "labelNum", glm::vec3(0.0f, -60.0f, 0.0f));
    item->labelNum = Label(*num, "X0", 44, 170, 56, colour::kInk, 6, true);
    num->SetActive(false);

    // A bump of the scale, back to 1 at the end: the cards pop in one after another.
    auto* pop = root.AddComponent<engine::TweenScale>();
    pop->tweenGroup = kPopGroup;
    pop->from = glm::vec3(1.0f);
    pop->to = glm::vec3(1.18f, 1.18f, 1.0f);
    pop->duration = 0.35f;
    // Half a sine wave: 0 at the start, 1 in the middle and 0 again at the end, so the scale peaks
    // at 1.18 and finishes on `from`. A curve ending at 1 would leave the card enlarged.
    pop->curve = [](float t) { return std::sin(t * std::numbers::pi_v<float>); };
    // Off from the start, so the bump doesn't play just because the card was created.
    pop->SetEnabled(false);

    // Invisible and as large as the card; its depth of 7 is above every picture and label of the
    // card, which use 3 to 6.
    Button(root, "Show", glm::vec3(0.0f), kCardSize, kCardSize, "white", kClear, 7,
           Call(item, &CardItem::Show));
}

// Lays out the dialog in its choosing state: the prompt and the picks are visible, while the video
// offer and the way out start hidden. The component gets pointers to the parts it switches later.
void BuildDialogOpenCard(engine::GameObject& root) {
    DialogFrame frame = BuildDialogFrame(root, 680, 1070, "", false);
    auto* dialog = root.AddComponent<DialogOpenCard>();
    dialog->controller = frame.controller;
    engine::GameObject& panel = *frame.panel;

    MoneyItem* item = nullptr;
    dialog->labelMoney = BuildCounter(root, *frame.safeArea, item);
    dialog->moneyItem = item;

    // The grand prize: a role picture, or the big coin amount.
    engine::GameObject* prize = Place(panel, "grandPrize", glm::vec3(0.0f, 455.0f, 0.0f));
    Sprite(*prize, "rounded", 620, 120, kRibbon, 2);
    Label(*Place(*prize, "title", glm::vec3(-120.0f, 2.0f, 0.0f)), "GRAND PRIZE", 44, 340, 64, colour::kWhite,
          3, true);
    engine::GameObject* roleObj = Place(*prize, "roleTex", glm::vec3(180.0f, 0.0f, 0.0f));
    auto* roleTex = roleObj->AddComponent<engine::UITexture>();
    roleTex->SetSize(110, 110);
    roleTex->depth = 4;
    dialog->roleTex = roleTex;
    // The role picture and the coin amount share the right end of the ribbon; the coin amount is
    // the one left visible at first.
    roleObj->SetActive(false);
    dialog->labelCardMoney = BuildCoinPanel(*prize, glm::vec3(160.0f, 0.0f, 0.0f), 48, colour::kWhite);

    dialog->cardRoot = Place(panel, "cardRoot", glm::vec3(0.0f, 86.0f, 0.0f));
    // Looked up once, while the dialog is built, so the card item's template has to be registered
    // before then.
    dialog->cardItemTemplate = engine::Resources::Load(DialogOpenCard::kCardItemPath);

    // The picks left: the prompt and one small card per pick.
    engine::GameObject* choose = Place(panel, "chooseObj", glm::vec3(0.0f, -275.0f, 0.0f));
    dialog->chooseObj = choose;
    dialog->labelChoose = Label(*Place(*choose, "labelChoose", glm::vec3(-70.0f, 2.0f, 0.0f)),
                                "CHOOSE 3 CARDS", 44, 420, 64, colour::kInk, 3, true);
    // Pick i stands at x = 180 + 56 * i, so the first three are at 180, 236 and 292 with gaps of
    // 12 between the 44-wide icons. The array index follows the same left-to-right order.
    for (int i = 0; i < DialogOpenCard::kPicks; ++i) {
        engine::GameObject* pick = Place(*choose, "cardArry" + std::to_string(i),
                                         glm::vec3(180.0f + 56.0f * static_cast<float>(i), 0.0f, 0.0f));
        Sprite(*pick, "card_pick", 44, 58, colour::kWhite, 3, engine::UISpriteType::Simple);
        dialog->cardArry[static_cast<size_t>(i)] = pick;
    }

    // A video grants another round of picks.
    engine::GameObject* ad = VideoButton(panel, "AdAction", glm::vec3(0.0f, -300.0f, 0.0f), 440, 110,
                                         "+" + plural::Count(DialogOpenCard::kPicks, "CARD", "CARDS"),
                                         Call(dialog, &DialogOpenCard::AdAction));
    dialog->buttonAd = ad;
    // The button covers nearly the same spot as the prompt row (y -300 against -275), so the two
    // are not meant to be visible together.
    ad->SetActive(false);

    engine::GameObject* next =
        TextButton(panel, "CloseAction", glm::vec3(0.0f, -420.0f, 0.0f), 360, 96, colour::kOrange, 4,
                   "NO, THANKS", 44, Call(dialog, &DialogOpenCard::CloseAction));
    dialog->buttonContinue = next;
    // The label is fetched so the dialog can reach the button's text later. The lookup uses the
    // old name and so has to come before the rename.
    if (engine::GameObject* caption = next->FindChild("caption")) {
        caption->SetName("labelContinue");
        dialog->labelContinue = caption->GetComponent<engine::UILabel>();
    }
    next->SetActive(false);

    dialog->labelInfo = Label(*Place(panel, "labelInfo", glm::vec3(0.0f, -500.0f, 0.0f)), "", 36, 600, 44,
                              colour::kRed, 3, true);
}

// Builds two states on top of each other. At first the gift preview and the OPEN button show; the
// reward, its banner and both closing buttons start hidden. The reward sits at the preview's
// position, so switching states is a matter of showing and hiding.
void BuildDialogReward(engine::GameObject& root) {
    DialogFrame frame = BuildDialogFrame(root, 640, 1000, "A GIFT FOR YOU", false);
    auto* dialog = root.AddComponent<DialogReward>();
    dialog->controller = frame.controller;
    engine::GameObject& panel = *frame.panel;

    MoneyItem* item = nullptr;
    dialog->labelMoney = BuildCounter(root, *frame.safeArea, item);
    dialog->moneyItem = item;

    // A second title, not a plate: a rounded orange plate here read as a button.
    engine::GameObject* banner = Place(panel, "labelGetNewRole", glm::vec3(0.0f, 300.0f, 0.0f));
    Label(*Place(*banner, "caption", glm::vec3(0.0f, 2.0f, 0.0f)), "GET A NEW ROLE!", 52, 520, 76,
          colour::kRed, 3, true);
    dialog->labelGetNewRole = banner;
    banner->SetActive(false);

    // The gift box as the preview stage films it.
    engine::GameObject* preview = Place(panel, "giftTex", glm::vec3(0.0f, 20.0f, 0.0f));
    auto* giftTex = preview->AddComponent<engine::UITexture>();
    giftTex->SetSize(420, 420);
    giftTex->depth = 2;
    dialog->giftTex = giftTex;

    // What the box gave: the role or the coins, on a slowly turning burst.
    engine::GameObject* gift = Place(panel, "cardObj", glm::vec3(0.0f, 20.0f, 0.0f));
    engine::GameObject* glow = Place(*gift, "glow", glm::vec3(0.0f));
    Sprite(*glow, "card_rays", 460, 460, glm::vec4(1.0f, 0.72f, 0.2f, 0.5f), 3, engine::UISpriteType::Simple);
    auto* spin = glow->AddComponent<engine::TweenRotation>();
    // A full turn ends in the orientation of angle 0, so the loop restarts without a visible jump;
    // 12 seconds a turn is 30 degrees a second.
    spin->to = glm::vec3(0.0f, 0.0f, -360.0f);
    spin->duration = 12.0f;
    spin->style = engine::UITweener::Style::Loop;
    engine::GameObject* role = Place(*gift, "roleTex", glm::vec3(0.0f));
    auto* roleTex = role->AddComponent<engine::UITexture>();
    roleTex->SetSize(300, 300);
    roleTex->depth = 4;
    dialog->roleTex = roleTex;
    role->SetActive(false);
    dialog->labelCardMoney = BuildCoinPanel(*gift, glm::vec3(0.0f), 72, colour::kInk);
    dialog->cardObj = gift;
    // Hiding the group hides the glow, the role picture and the coin amount with it, whatever
    // their own state.
    gift->SetActive(false);

    engine::GameObject* ad = VideoButton(panel, "AdAction", glm::vec3(0.0f, -300.0f, 0.0f), 440, 120, "OPEN",
                                         Call(dialog, &DialogReward::AdAction));
    dialog->buttonAd = ad;

    // Same position and size as the OPEN button, which it replaces; only one of them should be
    // active at a time.
    engine::GameObject* next =
        TextButton(panel, "buttonContinue", glm::vec3(0.0f, -300.0f, 0.0f), 440, 120, colour::kOrange, 4,
                   "CONTINUE", 56, Call(dialog, &DialogReward::CloseAction));
    dialog->buttonContinue = next;
    next->SetActive(false);

    // The plate is clear, so only the faded caption shows, yet the whole 320 x 96 area reacts. It
    // closes through the same action as CONTINUE.
    engine::GameObject* no = Button(panel, "buttonNo", glm::vec3(0.0f, -430.0f, 0.0f), 320, 96, "rounded",
                                    kClear, 4, Call(dialog, &DialogReward::CloseAction));
    Label(*Place(*no, "caption", glm::vec3(0.0f)), "No, thanks", 40, 300, 70,
          glm::vec4(colour::kInk.r, colour::kInk.g, colour::kInk.b, 0.7f), 5);
    dialog->buttonNo = no;
    no->SetActive(false);
}

// Adds the drawn sprites that the builders above ask for by name, so a renamed sprite has to be
// changed in both places.
void AddCardSprites(engine::UIAtlas& atlas) {
    AddPile(atlas, "UI_coin_02", 2);
    AddPile(atlas, "UI_coin_03", 3);
    AddPile(atlas, "UI_coin_04", 4);
    // The size passed to the shape must match the one given to PickIcon, or the card would sit off
    // centre or be cut off.
    atlas.AddShape(
        "card_pick", 44, 58, [](float x, float y) { return PickIcon(x, y, 44.0f, 58.0f); },
        glm::vec4(0.22f, 0.40f, 0.85f, 1.0f));
    atlas.AddShape("card_rays", 256, 256, [](float x, float y) {
        const float dx = x - 128.0f, dy = y - 128.0f;
        const float r = std::sqrt(dx * dx + dy * dy) / 128.0f;
        // Past the circle 1 - r would turn negative, so the corners of the square end here.
        if (r > 1.0f) {
            return 0.0f;
        }
        // Ten rays, 36 degrees apart. The whole factor of 10 also makes the pattern meet cleanly
        // where atan2 jumps from pi to -pi.
        const float wedge = 0.5f + 0.5f * std::cos(std::atan2(dy, dx) * 10.0f);
        // Wedge values below 0.35 are empty and those from about 0.68 are full, which gives rays
        // with soft sides. They fade towards the rim, and the last factor dims the inner quarter
        // where they would merge into a blob: at r = 0.1 a full ray has 0.9 * 0.4 = 0.36.
        return std::clamp((wedge - 0.35f) * 3.0f, 0.0f, 1.0f) * (1.0f - r) * std::min(1.0f, r * 4.0f);
    });
}

}  // namespace content::ui
