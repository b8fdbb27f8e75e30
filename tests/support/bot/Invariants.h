// Invariants: rules of the running game that must hold after every frame, whatever the player does:
// the pose, the back-key stack, the menus, the pause, the pools, dead handles, the safe area, and the saved
// progress judged change by change against what the game was showing when it changed.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace test {

class Invariants {
public:
    // What the game offered to pay at one moment: a once-only source (a dialog's video or gift, a
    // turned coin card) and its amount.
    struct Offer {
        engine::Ref<engine::Component> source;
        int amount = 0;
    };
    // The parts of the live game the progress rules read, taken once per check.
    struct View {
        bool live = false;  // a game manager and a shell with its menus
        int money = 0;
        int level = 1;
        int cardNum = 0;
        int unlockPrice = 0;  // what the shop's unlock would take now
        int levelPay = 0;     // what winning the stored level pays (a level that is not a snow level)
        int videoCoin = 0;    // the shop's video reward
        int coinNum = 0;      // coins picked up in this run
        bool snow = false;    // the stored level is a snow (coin) level
        bool inRun = false;   // the game state is GAME
        bool hudActive = false;
        bool shopActive = false;
        std::vector<Offer> offers;
    };

    // Reads the live game (GameManager, ShellManager, the save).
    static View Observe();

    // Every rule against the live game; the first broken one, described, or nothing. The progress
    // rules compare with the previous call's view.
    std::optional<std::string> Check();

    // The rules one by one (the unit tests break each).
    static std::optional<std::string> CheckPose();
    static std::optional<std::string> CheckBackKeyStack();
    static std::optional<std::string> CheckMenus();
    // A pause holds the run still until it is resumed or quit: while one is open (its countdown
    // included) game time is held and the HUD knows it, no second pause is open, and game time is never
    // held without an open pause to release it.
    static std::optional<std::string> CheckPause();
    static std::optional<std::string> CheckCardNum(const View& now);
    static std::optional<std::string> CheckPools();
    // Every shown button, counter and text inside the screen's safe area (test::ui::OutsideSafeArea).
    static std::optional<std::string> CheckSafeArea();
    // Dead dereferences since this object was made (or since the last call that reported them).
    std::optional<std::string> CheckDeadRefs();
    // The level and the balance from `prev` to `now`; consumes the once-only offers it uses.
    std::optional<std::string> CheckProgress(const View& prev, const View& now);

private:
    bool OfferUsed(const engine::Component* source) const;

    std::uint64_t m_DeadRefs = engine::RefStats::deadDereferences();
    std::optional<View> m_Prev;
    std::vector<engine::Ref<engine::Component>> m_Used;  // once-only offers already paid
};

}  // namespace test
