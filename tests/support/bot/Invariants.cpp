/*
 * Judges the running game after a frame and describes the first broken rule in a sentence, or
 * returns nothing. Check takes one View from Observe, runs the rules in a fixed order until one
 * fails, then keeps the View for the next call. The rules mostly look at the live singletons as
 * they stand, while CheckProgress compares two Views, so that a change of level or balance is
 * judged by what the game showed and offered around it. Besides that View, two things outlive a
 * call: the dead dereferences already reported and the once-only offers already paid.
 */
#include "tests/support/bot/Invariants.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "game/data/CsvUtils.h"
#include "game/data/GlobalCsv.h"
#include "game/flow/GameManager.h"
#include "game/progress/LocalDataManager.h"
#include "game/progress/LocalDataType.h"
#include "game/runner/AnimatorController.h"
#include "game/runner/Player.h"
#include "game/track/CacheManager.h"
#include "game/track/ResourceCache.h"
#include "game/ui/screens/CardItem.h"
#include "game/ui/screens/DialogOpenCard.h"
#include "game/ui/screens/DialogPause.h"
#include "game/ui/screens/DialogResult.h"
#include "game/ui/screens/DialogReward.h"
#include "game/ui/screens/GameMenu.h"
#include "game/ui/shell/BackKeyManager.h"
#include "game/ui/shell/ControlStateController.h"
#include "game/ui/shell/ShellManager.h"
#include "game/ui/shell/UIDialog.h"
#include "tests/support/bot/UiProbe.h"

namespace test {
namespace {

// A menu with a controller counts as entered while it comes in or stands in place. In any other
// controller state it does not count, even if its object is still active, so a menu on its way out
// does not clash with the one replacing it. Without a controller the object's own active flag
// decides.
bool MenuEntered(const ShellMenu& menu) {
    if (const ControlStateController* controller = menu.Controller()) {
        const auto state = controller->State();
        return state == ControlStateController::ControlState::BringIn ||
               state == ControlStateController::ControlState::Active;
    }
    return menu.gameObject().activeSelf();
}

std::string MenuLabel(const ShellMenu* menu) {
    return menu != nullptr ? std::string(ShellManager::MenuName(menu->menuType)) : std::string("none");
}

// Keeps one entry per source, told apart by identity and not by amount: two cards worth the same
// stay two offers, while one dialog seen in two views stays one. The amount added first wins.
void AddOffer(std::vector<Invariants::Offer>& offers, engine::Component* source, int amount) {
    for (const Invariants::Offer& o : offers) {
        if (o.source.Get() == source) {
            return;
        }
    }
    offers.push_back({engine::Ref<engine::Component>(source), amount});
}

}  // namespace

Invariants::View Invariants::Observe() {
    View v;
    GameManager* game = GameManager::Instance;
    ShellManager* shell = ShellManager::Instance;
    if (game == nullptr || shell == nullptr || LocalDataManager::Store() == nullptr) {
        // The default View has `live` false. CheckCardNum and CheckProgress then pass, and Check
        // skips the menu, pause and safe area rules, so a game still starting up is not reported.
        return v;
    }
    v.live = !shell->menuMap.empty();
    // The values as stored: the game's own reads would repair a broken one (and write it back), which
    // is what the checks must see first.
    const engine::PreferenceStore& store = *LocalDataManager::Store();
    v.money = store.GetInt(LocalDataTypeName(LocalDataType::Money), 0);
    v.level = store.GetInt(LocalDataTypeName(LocalDataType::Level), 1);
    v.cardNum = store.GetInt(LocalDataTypeName(LocalDataType::CardNum), 0);
    v.unlockPrice = CsvUtils::GetRandomNum();
    v.levelPay = GlobalCsv::GetMoneyByLevel(v.level);
    v.videoCoin = GlobalCsv::Get().videoCoin;
    v.coinNum = game->coinNum;
    v.snow = game->IsSnowScene(false);
    v.inRun = game->State() == GameManager::E_State::GAME;
    const ShellMenu* active = shell->activeMenu.Get();
    v.hudActive = active != nullptr && active == shell->GetMenu(E_MenuType::GameMenu);
    v.shopActive = active != nullptr && active == shell->GetMenu(E_MenuType::ShopMenu);
    // What the end-of-run dialogs could pay from here: the result's video (two more times the pay),
    // the gift's coins, and every coin card already face up.
    engine::GameObject* popups =
        shell->popupsRoot.Get() != nullptr ? shell->popupsRoot.Get() : &shell->gameObject();
    std::vector<DialogResult*> results;
    popups->GetComponentsInChildren<DialogResult>(results, true);
    for (DialogResult* d : results) {
        AddOffer(v.offers, d, 2 * d->addMoneyNum);
    }
    std::vector<DialogReward*> gifts;
    popups->GetComponentsInChildren<DialogReward>(gifts, true);
    for (DialogReward* d : gifts) {
        // A gift with `isRole` set adds no offer, so it can never explain a rise in the balance.
        if (!d->isRole) {
            AddOffer(v.offers, d, d->rewardNum);
        }
    }
    std::vector<DialogOpenCard*> cards;
    popups->GetComponentsInChildren<DialogOpenCard>(cards, true);
    for (DialogOpenCard* d : cards) {
        for (const engine::Ref<CardItem>& ref : d->itemArry) {
            CardItem* card = ref.Get();
            // For a coin card `_id` is the amount. The card and not its dialog is the source, so
            // each card of one dialog can pay once on its own.
            if (card != nullptr && card->isShow && card->_type == CardItem::kCoins) {
                AddOffer(v.offers, card, card->_id);
            }
        }
    }
    return v;
}

std::optional<std::string> Invariants::CheckPose() {
    const GameManager* game = GameManager::Instance;
    const Player* player = game != nullptr ? game->player.Get() : nullptr;
    const AnimatorController* pose = player != nullptr ? player->animatorController.Get() : nullptr;
    // With no runner there is no pose to judge, and the rule passes.
    if (pose == nullptr) {
        return std::nullopt;
    }
    if (!(pose->ratio >= 0.0f && pose->ratio <= 1.0f)) {  // NaN fails too
        return fmt::format("pose ratio {} is outside [0, 1]", pose->ratio);
    }
    return std::nullopt;
}

std::optional<std::string> Invariants::CheckBackKeyStack() {
    const BackKeyManager& keys = BackKeyManager::Instance();
    for (size_t i = 0; i < keys._stack.size(); ++i) {
        const BackKeyManager::PopupStruct& entry = keys._stack[i];
        const engine::GameObject* obj = entry._obj.Get();
        // The null test must come first, since the tests below use the object. With no object left
        // to name, the message falls back on the type stored in the entry.
        if (obj == nullptr) {
            return fmt::format("back-key stack entry {} ({}) holds a destroyed object", i,
                               entry._type.empty() ? std::string("no dialog") : entry._type);
        }
        if (obj->IsDestroying()) {
            return fmt::format("back-key stack entry {} ({}) is being destroyed", i, ui::BaseName(*obj));
        }
        if (obj->GetComponent<UIDialog>() == nullptr) {
            return fmt::format("back-key stack entry {} ({}) has no dialog", i, ui::BaseName(*obj));
        }
        if (!obj->activeInHierarchy()) {
            return fmt::format("back-key stack entry {} ({}) is inactive", i, ui::BaseName(*obj));
        }
    }
    return std::nullopt;
}

std::optional<std::string> Invariants::CheckMenus() {
    const ShellManager* shell = ShellManager::Instance;
    if (shell == nullptr || shell->menuMap.empty()) {
        return std::nullopt;
    }
    const ShellMenu* active = shell->activeMenu.Get();
    if (active == nullptr) {
        return std::string("the shell has no active menu");
    }
    std::string entered;
    int count = 0;
    bool activeEntered = false;
    for (const auto& [type, ref] : shell->menuMap) {
        const ShellMenu* menu = ref.Get();
        if (menu == nullptr || !MenuEntered(*menu)) {
            continue;
        }
        ++count;
        activeEntered = activeEntered || menu == active;
        entered += (entered.empty() ? "" : ", ") + MenuLabel(menu);
    }
    // Exactly one menu must be entered, and it must be the active one. The count alone would miss
    // a shell whose active menu is the shop while only the HUD is entered: the count is 1, but
    // activeEntered stays false.
    if (count != 1 || !activeEntered) {
        return fmt::format("{} menus entered ({}) while the active menu is {}", count,
                           entered.empty() ? std::string("none") : entered, MenuLabel(active));
    }
    return std::nullopt;
}

std::optional<std::string> Invariants::CheckPause() {
    const ShellManager* shell = ShellManager::Instance;
    if (shell == nullptr) {
        return std::nullopt;
    }
    engine::GameObject* popups =
        shell->popupsRoot.Get() != nullptr ? shell->popupsRoot.Get() : &shell->gameObject();
    std::vector<DialogPause*> pauses;
    popups->GetComponentsInChildren<DialogPause>(pauses, true);
    // A pause that is done or being destroyed no longer has to hold the game. Dropping it here
    // keeps a closing pause from being counted beside a newly opened one, or from demanding a held
    // time scale after its release.
    std::erase_if(pauses, [](const DialogPause* p) { return p->done() || p->IsDestroying(); });
    const float scale = engine::Time::timeScale;
    if (pauses.size() > 1) {
        return fmt::format("{} pauses are open at once", pauses.size());
    }
    if (pauses.empty()) {
        // The comparison is exact: with no pause open, any scale other than 1 is reported, a
        // slowed game as well as a stopped one.
        if (scale != 1.0f) {
            return fmt::format("game time is held at {} with no pause open to release it", scale);
        }
        return std::nullopt;
    }
    const DialogPause& pause = *pauses.front();
    const char* step = pause.countingDown() ? "counting down" : "paused";
    // The countdown is held to the same scale as the pause itself; `step` only tells the two apart
    // in the message.
    if (scale != DialogPause::kPausedTimeScale) {
        return fmt::format("a pause is open ({}) but the time scale is {}", step, scale);
    }
    const GameManager* game = GameManager::Instance;
    if (game != nullptr && !game->isStopCheck) {
        return fmt::format("a pause is open ({}) but the game manager does not stop its checks", step);
    }
    const auto* hud = shell->GetMenu<GameMenu>(E_MenuType::GameMenu);
    if (hud != nullptr && !hud->isPause) {
        return fmt::format("a pause is open ({}) but the HUD does not know it", step);
    }
    return std::nullopt;
}

std::optional<std::string> Invariants::CheckCardNum(const View& now) {
    if (now.live && (now.cardNum < 0 || now.cardNum > 3)) {
        return fmt::format("saved CardNum {} is outside 0 to 3", now.cardNum);
    }
    return std::nullopt;
}

std::optional<std::string> Invariants::CheckPools() {
    const GameManager* game = GameManager::Instance;
    const CacheManager* cache = game != nullptr ? game->cacheManager : nullptr;
    if (cache == nullptr) {
        return std::nullopt;
    }
    // Every live pooled object with where it sits; the same object twice is the fault.
    struct Place {
        const engine::GameObject* obj;
        int id;
        bool idle;
        bool door;
    };
    // The list keeps its capacity between calls, so a check made every frame seldom allocates. It
    // must be cleared first, because it still holds raw pointers from the previous call.
    static thread_local std::vector<Place> places;
    places.clear();
    // Gathers the objects of one cache and checks on the way that idle ones are inactive. Objects
    // handed out may be active or not. Empty handles are skipped.
    auto collect = [](const std::map<int, ResourceCache>& pools, bool door) -> std::optional<std::string> {
        for (const auto& [id, pool] : pools) {
            for (const engine::Ref<engine::GameObject>& ref : pool._Cache) {
                if (const engine::GameObject* obj = ref.Get()) {
                    if (obj->activeSelf()) {
                        return fmt::format("idle object {} of {} pool {} is active in the scene",
                                           ui::BaseName(*obj), door ? "wall" : "part", id);
                    }
                    places.push_back({obj, id, true, door});
                }
            }
            for (const engine::Ref<engine::GameObject>& ref : pool._ItemInScene) {
                if (const engine::GameObject* obj = ref.Get()) {
                    places.push_back({obj, id, false, door});
                }
            }
        }
        return std::nullopt;
    };
    if (auto broken = collect(cache->fxCache, false)) {
        return broken;
    }
    if (auto broken = collect(cache->doorCache, true)) {
        return broken;
    }
    // Sorting by address brings entries for the same object side by side, so comparing neighbours
    // finds any repeat without testing every pair. Parts and walls share the list, so an object
    // held by one pool of each kind is found too, as is one listed twice in the same pool.
    std::sort(places.begin(), places.end(), [](const Place& a, const Place& b) { return a.obj < b.obj; });
    for (size_t i = 1; i < places.size(); ++i) {
        const Place& a = places[i - 1];
        const Place& b = places[i];
        if (a.obj == b.obj) {
            auto where = [](const Place& p) {
                return fmt::format("{} pool {} {}", p.door ? "wall" : "part", p.id,
                                   p.idle ? "idle" : "handed out");
            };
            return fmt::format("pooled object {} is both {} and {}", ui::BaseName(*a.obj), where(a),
                               where(b));
        }
    }
    return std::nullopt;
}

std::optional<std::string> Invariants::CheckDeadRefs() {
    // The counter is a running total, so only its growth since the last report counts. Moving
    // m_DeadRefs up reports each dereference once: with 3 already seen and 5 now, the message says
    // 2, and the next call starts from 5.
    const std::uint64_t now = engine::RefStats::deadDereferences();
    if (now != m_DeadRefs) {
        const std::uint64_t added = now - m_DeadRefs;
        m_DeadRefs = now;
        return fmt::format("{} dereference(s) of a Ref whose object was destroyed", added);
    }
    return std::nullopt;
}

// Expects a live source. A null one would match a used entry whose object has since gone, which is
// why CheckProgress tests for null before asking.
bool Invariants::OfferUsed(const engine::Component* source) const {
    return std::any_of(m_Used.begin(), m_Used.end(),
                       [source](const engine::Ref<engine::Component>& u) { return u.Get() == source; });
}

// Settles the level first, because a win decides which pay the balance must show. A fall in the
// balance is then checked against the shop's price, and a rise must be made up exactly from win
// pay, offers, the shop's video and picked up coins. Both views must be live, or there is nothing
// to compare.
std::optional<std::string> Invariants::CheckProgress(const View& prev, const View& now) {
    if (!prev.live || !now.live) {
        return std::nullopt;
    }
    if (now.money < 0) {
        return fmt::format("saved balance {} is below 0", now.money);
    }
    if (now.level < prev.level) {
        return fmt::format("saved level fell from {} to {}", prev.level, now.level);
    }
    if (now.level > prev.level + 1) {
        return fmt::format("saved level rose from {} to {} at once", prev.level, now.level);
    }
    const bool levelRose = now.level == prev.level + 1;
    // Only a win (the run's end) or a declined snow level moves the level on.
    const bool win = levelRose && prev.inRun;
    if (levelRose && !win && !prev.snow) {
        return fmt::format("saved level rose from {} outside a run on a level that is not a snow level",
                           prev.level);
    }
    const int delta = now.money - prev.money;
    // A win always pays: its level's pay, or on a snow level the coins of the run.
    const int pay = win ? (prev.snow ? now.coinNum : prev.levelPay) : 0;
    // An unchanged balance ends the check only when no pay was due. A win that should have paid
    // goes on with a delta of 0, finds no match below and is reported.
    if (delta == 0 && pay == 0) {
        return std::nullopt;
    }
    if (delta < 0) {
        // Either view may show the shop, so a purchase in the frame that opens or closes it is
        // accepted. The price is the one that stood before the purchase.
        if (!prev.shopActive && !now.shopActive) {
            return fmt::format("saved balance fell from {} to {} outside the shop", prev.money, now.money);
        }
        if (-delta != prev.unlockPrice) {
            return fmt::format("saved balance fell by {} in the shop; the unlock price is {}", -delta,
                               prev.unlockPrice);
        }
        return std::nullopt;
    }
    // Coins picked up in a run that is not a snow run: one each, exactly while the HUD shows them.
    int coinsMin = 0;
    int coinsMax = 0;
    if ((prev.inRun || now.inRun) && !prev.snow) {
        // A counter that went down was reset for a new run, so all it holds now is new: 7 to 9
        // means 2 coins, 7 to 1 means 1.
        coinsMax = now.coinNum >= prev.coinNum ? now.coinNum - prev.coinNum : now.coinNum;
        // With the HUD active in both views the balance must have taken every coin, so the range
        // shrinks to one value. Otherwise any number from 0 to coinsMax will do.
        coinsMin = prev.hudActive && now.hudActive ? coinsMax : 0;
    }
    // Once-only offers seen before or at the change, and the shop's video (any number of times).
    std::vector<Offer> offers;
    for (const View* v : {&prev, &now}) {
        for (const Offer& o : v->offers) {
            engine::Component* source = o.source.Get();
            if (source != nullptr && !OfferUsed(source)) {
                AddOffer(offers, source, o.amount);
            }
        }
    }
    const bool shopVideo = prev.shopActive || now.shopActive;
    // The search doubles with each offer, so 16 bounds it to 65536 subsets.
    const size_t n = std::min<size_t>(offers.size(), 16);
    // Each bit of the mask takes one offer. For a rise of 130 with offers of 100 and 30 and no
    // coins, masks 0, 1 and 2 leave 130, 30 and 100 unexplained, and mask 3 leaves 0 and matches.
    // The empty mask goes first, so a rise that pay, coins or the video explain uses up no offer.
    for (uint32_t mask = 0; mask < (1u << n); ++mask) {
        int sum = pay;
        for (size_t i = 0; i < n; ++i) {
            if ((mask & (1u << i)) != 0) {
                sum += offers[i].amount;
            }
        }
        for (int videos = 0; videos <= (shopVideo ? 1 : 0); ++videos) {
            const int rest = delta - sum - videos * prev.videoCoin;
            if (rest >= coinsMin && rest <= coinsMax) {
                for (size_t i = 0; i < n; ++i) {
                    if ((mask & (1u << i)) != 0) {
                        // Only the offers of the matching subset are spent; the others can still
                        // pay later. The shop's video is never marked, which is what lets it pay
                        // again.
                        m_Used.push_back(offers[i].source);
                    }
                }
                // Entries whose object has gone can match no live source, so they are dropped to
                // keep the list short.
                std::erase_if(m_Used, [](const engine::Ref<engine::Component>& u) { return !u; });
                return std::nullopt;
            }
        }
    }
    std::string context =
        fmt::format("run {}, hud {}, shop {}, coins picked up {}, win pay {}, offers [",
                    prev.inRun || now.inRun, prev.hudActive && now.hudActive, shopVideo, coinsMax, pay);
    for (size_t i = 0; i < offers.size(); ++i) {
        context += fmt::format("{}{}", i ? " " : "", offers[i].amount);
    }
    // The bracket opened in the context string is closed by this format string, so the two must
    // change together.
    return fmt::format("saved balance changed from {} to {} (level {} to {}) by no pay rule ({}])",
                       prev.money, now.money, prev.level, now.level, context);
}

std::optional<std::string> Invariants::CheckSafeArea() {
    const std::vector<std::string> outside = test::ui::OutsideSafeArea();
    if (outside.empty()) {
        return std::nullopt;
    }
    // One line is reported per failure, so only the first element found outside is named.
    return outside.front() + " reaches out of the safe area";
}

// Runs once per frame. The rules are not free of side effects: CheckDeadRefs moves its counter and
// CheckProgress spends offers, so a second call in the same frame can answer differently.
std::optional<std::string> Invariants::Check() {
    View now = Observe();
    std::optional<std::string> broken;
    if (!broken) {
        broken = CheckDeadRefs();
    }
    if (!broken) {
        broken = CheckPose();
    }
    if (!broken) {
        broken = CheckBackKeyStack();
    }
    if (!broken && now.live) {
        broken = CheckMenus();
    }
    if (!broken && now.live) {
        broken = CheckPause();
    }
    if (!broken) {
        broken = CheckCardNum(now);
    }
    if (!broken) {
        broken = CheckPools();
    }
    if (!broken && now.live) {
        broken = CheckSafeArea();
    }
    // The first call has no earlier view, so progress is judged from the second call on.
    if (!broken && m_Prev) {
        broken = CheckProgress(*m_Prev, now);
    }
    // The view is stored even after a failure, so the next call compares with this frame and not
    // with an older one.
    m_Prev = std::move(now);
    return broken;
}

}  // namespace test
