// The role shop: back button and balance in the top corners, the live preview of the selected role,
// the two tabs, the grids of role cells, and the video and random-unlock buttons at the bottom.
#include <cmath>
#include <memory>
#include <string>

#include <fmt/format.h>

#include "content/ui/UiKit.h"
#include "content/ui/UiScreens.h"
#include "engine/core/Transform.h"
#include "engine/ui/TweenRotation.h"
#include "engine/ui/UIAtlas.h"
#include "engine/ui/UIBoxCollider.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UITexture.h"
#include "game/ui/screens/GroupItem.h"
#include "game/ui/screens/MoneyItem.h"
#include "game/ui/screens/ShopItem.h"
#include "game/ui/screens/ShopMenu.h"

namespace content::ui {
namespace {

using engine::GameObject;
using engine::UIPivot;
using engine::UISpriteType;

// Builds the shop's widget tree under one root and hands the widgets that change later to the
// ShopMenu component through its fields. BuildShopMenu makes the frame and the backdrop first,
// then calls one builder per region; these receive the content frame and the shop pointer, anchor
// a container of their own and bind their buttons to ShopMenu methods. Cells differ: their buttons
// reach a ShopItem, which also gets the shop pointer. Where a widget has two looks, both are built
// as whole objects, so a change of state is a matter of which object is active. AddShopSprites
// draws the padlock and camera pictures that the widgets name.
constexpr glm::vec4 kShopBackdrop{0.22f, 0.36f, 0.58f, 1.0f};
constexpr glm::vec4 kCell{0.96f, 0.94f, 0.90f, 1.0f};
// Backing of the locked look, at depth 4 over the cell's own plate at depth 3, so hiding lockObj
// brings the light plate back.
constexpr glm::vec4 kLockedCell{0.62f, 0.64f, 0.70f, 1.0f};
// The tab not shown: a slate plate, opaque (it was 85 % of this over the backdrop, which looks the same).
constexpr glm::vec4 kUntab{0.29f, 0.34f, 0.44f, 1.0f};

// Cells per tab: the first tab holds the coin roles, the second the roles won with cards and gifts.
constexpr int kColumns = 4;
// Cell numbers run on across the tabs and tab 1 starts at this count, so a change here also
// renames the cells of the second tab.
constexpr int kCellsTab0 = 8;
constexpr int kCellsTab1 = 4;
// With the gap this gives a step of 166, so four columns span 3 * 166 + 152 = 650 of the 720 wide
// backdrop.
constexpr int kCellSize = 152;
constexpr int kCellGap = 14;
// Leaves 8 units of the plate showing at the left and right of a picture.
constexpr int kPictureSize = 136;
constexpr int kPreviewSize = 360;

// Adds a square texture widget without a texture. The callers keep the returned widget in a
// component field, through which a picture can be given to it later.
engine::UITexture* Picture(GameObject& obj, int size, int depth) {
    auto* picture = obj.AddComponent<engine::UITexture>();
    picture->SetSize(size, size);
    picture->depth = depth;
    return picture;
}

void BuildTopBar(GameObject& content, ShopMenu* shop) {
    // Top left of the visible frame, under the status bar.
    GameObject* back = Button(content, "BackAction", glm::vec3(0.0f), 112, 112, "circle", colour::kBlue, 5,
                              Call(shop, &ShopMenu::BackAction));
    Anchor(*back, UIPivot::TopLeft, glm::vec2(80.0f, -100.0f));
    Sprite(*back->CreateChild("icon"), "back", 64, 64, colour::kWhite, 6, UISpriteType::Simple);

    GameObject* money = Place(content, "moneyItem", glm::vec3(0.0f));
    Anchor(*money, UIPivot::TopRight, glm::vec2(-150.0f, -100.0f));
    auto* item = money->AddComponent<MoneyItem>();
    Sprite(*money, "rounded", 250, 88, colour::kPlate, 1);
    // The coin has an object of its own so that its scale, which the pop changes, leaves the plate
    // and the number alone.
    GameObject* icon = Place(*money, "coinSprite", glm::vec3(-80.0f, 0.0f, 0.0f));
    icon->transform().localScale = glm::vec3(0.885f);  // where each arrival's pop settles
    item->coinSprite = Sprite(*icon, "UI_coin_01", 64, 64, colour::kWhite, 2, UISpriteType::Simple);
    // The number spans -52 to 108 and the coin at its resting scale about -108 to -52, so they
    // meet without covering each other on the 250 wide plate.
    engine::UILabel* label = Label(*Place(*money, "labelMoney", glm::vec3(28.0f, 0.0f, 0.0f)), "0", 46, 160,
                                   64, colour::kWhite, 3, true);
    // The money item and the shop hold the same label, so a write by either shows in the one
    // balance on screen.
    item->coinLabel = label;
    shop->moneyItem = item;
    shop->labelMoney = label;
}

void BuildPreview(GameObject& content, ShopMenu* shop) {
    GameObject* preview = Place(content, "preview", glm::vec3(0.0f));
    Anchor(*preview, UIPivot::Top, glm::vec2(0.0f, -345.0f));
    // A faint white disc, 20 smaller than the picture and one depth below it, so the role stands
    // out from the backdrop.
    Sprite(*preview, "circle", 340, 340, glm::vec4(1.0f, 1.0f, 1.0f, 0.35f), 1, UISpriteType::Simple);
    shop->rewardTex = Picture(*preview->CreateChild("rewardTex"), kPreviewSize, 2);
}

// Builds each tab as one button carrying two full faces. Neither face is hidden here; the shop
// gets both under the tab's index.
void BuildTabs(GameObject& content, ShopMenu* shop) {
    GameObject* tabs = Place(content, "tabs", glm::vec3(0.0f));
    Anchor(*tabs, UIPivot::Top, glm::vec2(0.0f, -600.0f));
    const char* names[2] = {"Tab0Click", "Tab1Click"};
    const char* captions[2] = {"COINS", "CARDS"};
    // Pointers to member functions let the loop bind a different handler per tab while sharing the
    // rest of the code.
    void (ShopMenu::*clicks[2])() = {&ShopMenu::Tab0Click, &ShopMenu::Tab1Click};
    for (int i = 0; i < 2; ++i) {
        // The button's own plate has zero alpha, so only the faces on it show and the handler is
        // bound once for both. Centres at -165 and 165 with a width of 310 leave a gap of 20.
        GameObject* button = Button(*tabs, names[i], glm::vec3(i == 0 ? -165.0f : 165.0f, 0.0f, 0.0f), 310,
                                    104, "rounded", glm::vec4(0.0f), 2, Call(shop, clicks[i]));
        GameObject* on = button->CreateChild("tab");
        Sprite(*on, "rounded", 310, 104, colour::kOrange, 3);
        Label(*on->CreateChild("caption"), captions[i], 50, 290, 80, colour::CaptionOn(colour::kOrange), 4,
              true);
        GameObject* off = button->CreateChild("untab");
        Sprite(*off, "rounded", 310, 104, kUntab, 3);
        Label(*off->CreateChild("caption"), captions[i], 50, 290, 80, glm::vec4(0.85f, 0.87f, 0.92f, 1.0f), 4,
              true);
        shop->tab[static_cast<size_t>(i)] = on;
        shop->untab[static_cast<size_t>(i)] = off;
    }
}

// A shake of a locked cell: a few swings about its centre, dying out.
void AddShake(GameObject& cell, ShopItem& item) {
    auto* shake = cell.AddComponent<engine::TweenRotation>();
    shake->from = glm::vec3(0.0f);
    shake->to = glm::vec3(0.0f, 0.0f, 10.0f);
    shake->duration = 0.45f;
    // Three full sine swings, scaled by what is left of the time. The first peak, at t = 1/12, is
    // 11/12 of the angle, about 9.2 of 10; negative values swing the other way. At t = 1 the
    // result is 0, so the cell ends upright.
    shake->curve = [](float t) { return std::sin(t * 6.0f * 3.14159265f) * (1.0f - t); };
    // Off until something enables it through item.tweener, so a new cell lies still.
    shake->SetEnabled(false);
    item.tweener = shake;
}

// Stacks one cell by depth: plate 3, role picture 4, silhouette 5, padlock 6, selection frame 7,
// tick 8 and 9. The frame and the tick start hidden, while the owned and the locked look are both
// left active for the ShopItem to sort out.
void BuildCell(GameObject& grid, ShopMenu* shop, GroupItem& group, int tabIndex, int n, glm::vec3 at) {
    // The cell's component is made after its button, so the action reaches it through a shared handle.
    auto handle = std::make_shared<engine::Ref<ShopItem>>();
    // The first cell of tab 1 is 1 * 8 + 0, so its name is ShopItem8. The action captures the
    // handle by value, which keeps it alive for as long as the button holds the action.
    GameObject* cell = Button(grid, fmt::format("ShopItem{}", tabIndex * kCellsTab0 + n), at, kCellSize,
                              kCellSize, "rounded", kCell, 3, [handle] {
                                  // The handle is filled only after Button returns, and it can be
                                  // empty later too, so a press without a target does nothing.
                                  if (ShopItem* target = handle->Get()) {
                                      target->CardClick();
                                  }
                              });
    ShopItem* item = cell->AddComponent<ShopItem>();
    *handle = item;
    item->shop = shop;
    GameObject* owned = Place(*cell, "roleObj", glm::vec3(0.0f, 4.0f, 0.0f));
    item->roleObj = Picture(*owned, kPictureSize, 4);
    // The locked look as a whole (grey backing, silhouette, padlock) hides with lockObj.
    GameObject* locked = Place(*cell, "lockObj", glm::vec3(0.0f));
    item->lockObj = Picture(*locked, kPictureSize, 5);
    // As large as the cell itself, so the grey covers the light plate up to its rounded edge.
    Sprite(*Place(*locked, "back", glm::vec3(0.0f)), "rounded", kCellSize, kCellSize, kLockedCell, 4);
    Sprite(*Place(*locked, "lock", glm::vec3(44.0f, -44.0f, 0.0f)), "Shop_lock", 48, 48, colour::kWhite, 6,
           UISpriteType::Simple);
    GameObject* frame = Place(*cell, "selectObj", glm::vec3(0.0f));
    // Stands out 6 on each side of the cell. Two framed neighbours would still leave 2 of the 14
    // gap between them.
    Sprite(*frame, "frame", kCellSize + 12, kCellSize + 12, colour::kOrange, 7);
    frame->SetActive(false);
    GameObject* check = Place(*cell, "checkObj", glm::vec3(52.0f, 52.0f, 0.0f));
    Sprite(*check, "circle", 52, 52, colour::kGreen, 8, UISpriteType::Simple);
    Sprite(*check->CreateChild("icon"), "check", 36, 36, colour::kWhite, 9, UISpriteType::Simple);
    check->SetActive(false);
    item->selectObj = frame;
    item->checkObj = check;
    AddShake(*cell, *item);
    // Cells are added in the order of n, so the index in shopArry is the place within the tab, not
    // the number in the cell's name.
    group.shopArry.emplace_back(item);
}

// Both grids are anchored at the same spot and overlap when both are active. The grid is returned
// so that the caller can hide it.
GameObject* BuildGrid(GameObject& content, ShopMenu* shop, int tabIndex, int cells) {
    GameObject* grid = Place(content, fmt::format("group{}", tabIndex), glm::vec3(0.0f));
    Anchor(*grid, UIPivot::Top, glm::vec2(0.0f, -775.0f));
    auto* group = grid->AddComponent<GroupItem>();
    const float step = static_cast<float>(kCellSize + kCellGap);
    for (int n = 0; n < cells; ++n) {
        const int column = n % kColumns;
        const int row = n / kColumns;
        // Columns are centred about the grid's origin, at -249, -83, 83 and 249; rows go down from
        // it. Cell 5 is column 1, row 1, so it lies at (-83, -166).
        const glm::vec3 at((static_cast<float>(column) - (kColumns - 1) * 0.5f) * step,
                           -static_cast<float>(row) * step, 0.0f);
        BuildCell(*grid, shop, *group, tabIndex, n, at);
    }
    shop->groupArry[static_cast<size_t>(tabIndex)] = grid;
    return grid;
}

// One look of a bottom button: a container named after the shop's field with the button inside,
// named after its action. The disabled look runs the action too (a short balance gets its toast).
GameObject* ButtonLook(GameObject& parent, const char* field, const char* action, glm::vec3 at,
                       glm::vec4 colour, std::function<void()> run) {
    GameObject* look = Place(parent, field, at);
    // Callers find this button again by its action name to put captions on it. It sits at the
    // container's origin, so hiding the container takes the button and its captions along.
    Button(*look, action, glm::vec3(0.0f), 320, 124, "rounded", colour, 3, std::move(run));
    return look;
}

void BuildVideoButton(GameObject& bottom, ShopMenu* shop) {
    // With a width of 320 this button spans -332 to -12; the unlock button mirrors it, which
    // leaves 24 between them.
    const glm::vec3 at(-172.0f, 0.0f, 0.0f);
    GameObject* looks[2] = {ButtonLook(bottom, "buttonWhiteLeft", "AdAction", at, colour::kGreen,
                                       Call(shop, &ShopMenu::AdAction)),
                            ButtonLook(bottom, "buttonGrayLeft", "AdAction", at, colour::kDisabled,
                                       Call(shop, &ShopMenu::AdAction))};
    for (int i = 0; i < 2; ++i) {
        // The result is used without a test, so the name has to match the one passed to ButtonLook
        // above.
        GameObject* button = looks[i]->FindChild("AdAction");
        const glm::vec4 ink = colour::CaptionOn(i == 0 ? colour::kGreen : colour::kDisabled);
        Sprite(*Place(*button, "play", glm::vec3(-116.0f, 0.0f, 0.0f)), "Shop_video", 64, 64, ink, 4,
               UISpriteType::Simple);
        engine::UILabel* label = Label(*Place(*button, "labelAdNum", glm::vec3(30.0f, 0.0f, 0.0f)),
                                       "+0 COINS", 38, 220, 60, ink, 4, true);
        // Index 0 is the label of the enabled look and 1 that of the disabled one. They are
        // separate widgets, so an amount has to be written to both to stay right when the looks
        // change places.
        shop->labelAdNum[static_cast<size_t>(i)] = label;
    }
    shop->buttonWhiteLeft = looks[0];
    shop->buttonGrayLeft = looks[1];
    // Both looks lie at the same spot, so the disabled one starts hidden.
    looks[1]->SetActive(false);
}

void BuildUnlockButton(GameObject& bottom, ShopMenu* shop) {
    const glm::vec3 at(172.0f, 0.0f, 0.0f);
    GameObject* looks[2] = {ButtonLook(bottom, "buttonWhiteRight", "UnlockRandom", at, colour::kOrange,
                                       Call(shop, &ShopMenu::UnlockRandom)),
                            ButtonLook(bottom, "buttonGrayRight", "UnlockRandom", at, colour::kDisabled,
                                       Call(shop, &ShopMenu::UnlockRandom))};
    for (int i = 0; i < 2; ++i) {
        GameObject* button = looks[i]->FindChild("UnlockRandom");
        const glm::vec4 ink = colour::CaptionOn(i == 0 ? colour::kOrange : colour::kDisabled);
        Label(*Place(*button, "caption", glm::vec3(0.0f, 28.0f, 0.0f)), "UNLOCK", 36, 280, 48, ink, 4, true);
        Sprite(*Place(*button, "coin", glm::vec3(-50.0f, -24.0f, 0.0f)), "UI_coin_01", 44, 44, colour::kWhite,
               4, UISpriteType::Simple);
        engine::UILabel* label = Label(*Place(*button, "labelUnlockNum", glm::vec3(40.0f, -24.0f, 0.0f)), "0",
                                       40, 120, 52, ink, 4, true);
        // The price starts at 40 - 60 = -20, just right of the coin's edge at -28, and longer
        // numbers grow away from the coin.
        label->alignment = engine::UILabelAlignment::Left;
        shop->labelUnlockNum[static_cast<size_t>(i)] = label;
    }
    shop->buttonWhiteRight = looks[0];
    shop->buttonGrayRight = looks[1];
    looks[1]->SetActive(false);
}

void BuildBottom(GameObject& content, ShopMenu* shop) {
    GameObject* bottom = Place(content, "bottom", glm::vec3(0.0f));
    Anchor(*bottom, UIPivot::Bottom, glm::vec2(0.0f, 160.0f));
    BuildVideoButton(*bottom, shop);
    BuildUnlockButton(*bottom, shop);
    // Takes nearly the same space as the two buttons, 660 against 664 wide, but at a lower depth:
    // it is meant to be seen while they are hidden.
    GameObject* info = Place(*bottom, "labelInfo", glm::vec3(0.0f));
    Sprite(*info, "rounded", 660, 140, colour::kPlate, 1);
    Label(*info->CreateChild("text"), "Win these roles with cards and gifts", 38, 600, 120, colour::kWhite, 2,
          true);
    info->SetActive(false);
    shop->labelInfo = info;
}

// A padlock: shackle ring over a body, keyhole cut out.
float Lock(float x, float y) {
    const float body = (x > 14.0f && x < 82.0f && y > 42.0f && y < 88.0f) ? 1.0f : 0.0f;
    const float d = std::hypot(x - 48.0f, y - 42.0f);
    // The ring is cut at y 46 while the body starts at 42, so the two overlap by 4 and no gap
    // opens between them. Here y grows downwards.
    const float shackle = (y < 46.0f && d > 17.0f && d < 27.0f) ? 1.0f : 0.0f;
    const bool hole =
        std::hypot(x - 48.0f, y - 60.0f) < 7.0f || (std::abs(x - 48.0f) < 3.0f && y > 60.0f && y < 76.0f);
    // The keyhole is tested first because it lies within the body: (48, 60) is inside both and has
    // to come out empty.
    return hole ? 0.0f : std::max(body, shackle);
}

// A video camera: body and lens.
float Video(float x, float y) {
    const bool body = x > 8.0f && x < 62.0f && y > 26.0f && y < 70.0f;
    // The lens starts where the body ends and flares out, from a half height of 6 at x 62 to
    // nearly 23 at x 90.
    const bool lens = x >= 62.0f && x < 90.0f && std::abs(y - 48.0f) < 6.0f + (x - 62.0f) * 0.6f;
    return body || lens ? 1.0f : 0.0f;
}

}  // namespace

void BuildShopMenu(engine::GameObject& root) {
    ShopMenu* shop = nullptr;
    // Comes first because it sets the shop pointer, which the builders below store into and bind
    // their actions to.
    engine::GameObject* content = BuildMenuFrame<ShopMenu>(root, &shop);
    // The shop covers the run's view and takes the touches meant for the free screen below.
    GameObject* bg = content->CreateChild("bg");
    Sprite(*bg, "white", 720, 1280, kShopBackdrop, 0, UISpriteType::Simple);
    bg->AddComponent<UIContainer>();
    bg->AddComponent<engine::UIBoxCollider>();
    BuildTopBar(*content, shop);
    BuildPreview(*content, shop);
    BuildTabs(*content, shop);
    BuildGrid(*content, shop, 0, kCellsTab0);
    // The coin tab is the one open at the start.
    BuildGrid(*content, shop, 1, kCellsTab1)->SetActive(false);
    BuildBottom(*content, shop);
}

void AddShopSprites(engine::UIAtlas& atlas) {
    // Both shape functions use fixed pixel bounds on a 96 x 96 field, so another size here would
    // crop the drawing or leave it in a corner instead of scaling it.
    atlas.AddShape("Shop_lock", 96, 96, Lock);
    atlas.AddShape("Shop_video", 96, 96, Video);
}

}  // namespace content::ui
