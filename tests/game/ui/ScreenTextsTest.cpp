// The texts of every screen as a player reads them: each button's caption against its plate, in every
// look the button has (the shop's grey and bright looks, the video and continue buttons the dialogs
// swap), the game's own toast, and counts shown with their nouns.
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "content/ui/UiTemplates.h"
#include "engine/core/GameObject.h"
#include "engine/host/ScriptedHost.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UISprite.h"
#include "game/data/GlobalCsv.h"
#include "game/flow/GameManager.h"
#include "game/ui/helpers/Plural.h"
#include "game/ui/screens/DialogOpenCard.h"
#include "game/ui/screens/ShopMenu.h"
#include "game/ui/shell/ShellManager.h"
#include "game/ui/shell/UIDialog.h"
#include "tests/game/ui/LabelContrast.h"
#include "tests/support/GameHarness.h"

namespace {

struct TextsGame {
    TextsGame() : game(test::GameHarnessDef().Store(&store).Host(&host)) {
        store.SetInt("IsFirst", 1);
        store.SetInt("Rate", 1);
        for (int i = 0; i < 120 && GameManager::Instance->isFirstLogin; ++i) {
            game.Tick(1);
        }
    }
    static ShellManager& Shell() { return *ShellManager::Instance; }

    engine::PreferenceStore store = engine::PreferenceStore::OpenInMemory();
    engine::ScriptedHost host;
    test::GameHarness game;
};

// Checks the captions of the screen's buttons; returns how many there are.
size_t ExpectCaptionsRead(const engine::GameObject& screen) {
    const auto captions = uitest::ButtonCaptions(screen);
    for (const engine::UILabel* label : captions) {
        SCOPED_TRACE(label->gameObject().parent()->name() + "/" + label->gameObject().name() + " \"" +
                     label->text + "\"");
        EXPECT_NE(uitest::SpriteUnder(*label), nullptr);
        EXPECT_GE(uitest::ContrastOnBackground(*label), uitest::NeededContrast(*label));
    }
    return captions.size();
}

// Ink on the bright plates, white on the dark ones: no caption under 3:1 (4.5:1 below large bold text).
TEST(ScreenTexts, EveryButtonCaptionReadsOnItsPlateInEveryLook) {
    TextsGame b;
    for (E_MenuType type :
         {E_MenuType::TopMenu, E_MenuType::StartMenu, E_MenuType::GameMenu, E_MenuType::ShopMenu}) {
        SCOPED_TRACE(ShellManager::MenuName(type));
        const ShellMenu* menu = TextsGame::Shell().GetMenu(type);
        ASSERT_NE(menu, nullptr);
        const size_t captions = ExpectCaptionsRead(menu->gameObject());
        if (type == E_MenuType::ShopMenu) {
            // The video's (two looks), the unlock's caption and price (two looks), the tabs' (both states).
            EXPECT_EQ(captions, 10u);
        }
    }
    for (std::string_view name : content::UiTemplates::kDialogNames) {
        SCOPED_TRACE(std::string(name));
        UIDialog* dialog = TextsGame::Shell().CreateDialog<UIDialog>(name);
        ASSERT_NE(dialog, nullptr);
        EXPECT_GT(ExpectCaptionsRead(dialog->gameObject()), 0u);
        dialog->CloseImmediate();
    }
}

TEST(ScreenTexts, TheGamesToastReadsOverAnyScreen) {
    TextsGame b;
    TextsGame::Shell().ShowToast("Not Enough Money!", 2.0f);
    b.game.Tick(12);
    const engine::GameObject* obj = TextsGame::Shell().gameObject().FindDeep("labelToast");
    ASSERT_NE(obj, nullptr);
    EXPECT_TRUE(obj->activeInHierarchy());
    const auto* label = obj->GetComponent<engine::UILabel>();
    EXPECT_EQ(label->text, "Not Enough Money!");
    EXPECT_GE(uitest::ContrastOnBackground(*label), uitest::kTextContrast);
    // The plate fits round the text.
    const auto* plate = uitest::SpriteUnder(*label);
    EXPECT_GT(static_cast<float>(plate->width), label->printedSize().x);
    EXPECT_LT(static_cast<float>(plate->width), label->printedSize().x + 120.0f);
}

TEST(ScreenTexts, CountsTakeTheirNounsPlural) {
    EXPECT_EQ(plural::Count(1, "CARD", "CARDS"), "1 CARD");
    EXPECT_EQ(plural::Count(2, "CARD", "CARDS"), "2 CARDS");
    EXPECT_EQ(plural::Count(0, "CARD", "CARDS"), "0 CARDS");

    TextsGame b;
    TextsGame::Shell().SetActiveMenu(E_MenuType::ShopMenu);
    b.game.Tick(1);
    const ShopMenu* shop = TextsGame::Shell().GetMenu<ShopMenu>(E_MenuType::ShopMenu);
    EXPECT_EQ(shop->labelAdNum[0]->text, "+" + plural::Count(GlobalCsv::Get().videoCoin, "COIN", "COINS"));
    auto* cards = TextsGame::Shell().CreateDialog<DialogOpenCard>("DialogOpenCard");
    ASSERT_NE(cards, nullptr);
    const engine::GameObject* video = cards->buttonAd->FindChild("caption");
    ASSERT_NE(video, nullptr);
    EXPECT_EQ(video->GetComponent<engine::UILabel>()->text, "+3 CARDS");
    cards->CloseImmediate();
}

}  // namespace
