/*
 * Plays the game by itself as a state machine that moves from the start menu, with an optional
 * shop visit, through a run to its judgement and back to the menu. BeforeFrame() sends the pointer
 * and key input for the current phase, and AfterFrame() reads what the game made of it, so the two
 * must bracket each tick. Both work on one result in progress, which is stored only when the start
 * menu returns, because dialogs after the run still add cards, coins and continues to it. Phase
 * changes stamp m_PhaseTime, in game time for the menu, run and judged phases but in real time for
 * the shop, so a new transition must use the clock its phase compares with.
 */
#include "tests/support/bot/RunBot.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/spline/SplineComputer.h"
#include "engine/spline/SplineFollower.h"
#include "game/data/CsvUtils.h"
#include "game/flow/GameManager.h"
#include "game/flow/ModeManager.h"
#include "game/flow/NormalMode.h"
#include "game/obstacles/Door.h"
#include "game/obstacles/Hole.h"
#include "game/platform/Platform.h"
#include "game/progress/LocalDataManager.h"
#include "game/progress/LocalDataType.h"
#include "game/runner/AnimatorController.h"
#include "game/runner/Player.h"
#include "game/track/WorldGenerator.h"
#include "game/ui/screens/CardItem.h"
#include "game/ui/screens/DialogOpenCard.h"
#include "game/ui/screens/DialogReward.h"
#include "game/ui/screens/ShopMenu.h"
#include "game/ui/shell/ShellManager.h"
#include "tests/support/bot/UiProbe.h"

namespace test {
namespace {

// A human waits a moment on the menu before tapping, and reads a dialog before answering it.
constexpr double kMenuPause = 0.6;
// Compared against realtimeSinceStartup(), as is kDialogGiveUp, whereas kMenuPause is compared
// against the game's Time::time().
constexpr double kDialogPause = 0.8;
// A dialog that shows none of the bot's buttons this long is answered with the back key.
constexpr double kDialogGiveUp = 4.0;

// What the bot taps on each dialog, first choice first (the lose dialog's video comes before these when
// the bot takes videos).
struct DialogChoice {
    std::string_view dialog;
    // Tried from left to right; unused slots hold an empty name, which AnswerDialog() skips.
    std::array<std::string_view, 3> buttons;
};
// A dialog with no row here gets no button tap from this table, only the back key after
// kDialogGiveUp. DialogOpenCard has no row because AnswerCards() handles it.
constexpr DialogChoice kDialogChoices[] = {
    {"DialogResult", {"buttonContinue", "buttonAdContinue", ""}},
    {"DialogReward", {"buttonContinue", "buttonNo", ""}},
    {"DialogLose", {"buttonContinue", "CloseAction", ""}},
    {"DialogLikeGame", {"NoAction", "", ""}},
    {"DialogThanks", {"YesAction", "CloseAction", "NoAction"}},
    {"DialogRate", {"NoAction", "", ""}},
    {"DialogPause", {"CloseAction", "", ""}},
    {"DialogExit", {"NoAction", "", ""}},
};
// Walls count as passed this far (in path units) behind their plane; holes over their whole walkway.
constexpr double kWallDepth = 1.0;
// Steering aims this far inside an opening's admitted range, and stops within this much of the aim.
constexpr float kAimTolerance = 0.01f;

GameManager* Manager() {
    return GameManager::Instance;
}

// Null while there is no manager or no player, so callers test the result each time instead of
// keeping it.
Player* Runner() {
    GameManager* manager = Manager();
    return manager != nullptr ? manager->player.Get() : nullptr;
}

AnimatorController* Pose() {
    Player* player = Runner();
    return player != nullptr ? player->animatorController.Get() : nullptr;
}

}  // namespace

// The ordered JSON type keeps the keys in the order they are assigned here; the plain one would
// sort them by name.
std::string RunBot::LevelResult::ToJson() const {
    nlohmann::ordered_json j;
    j["level"] = level;
    j["result"] = win ? "win" : "lose";
    j["coins"] = coins;
    j["crashes"] = crashes;
    j["falls"] = falls;
    j["perfect"] = perfect;
    j["sprints"] = sprints;
    j["continues"] = continues;
    j["unlocks"] = unlocks;
    j["cards"] = cards;
    j["cardCoins"] = cardCoins;
    j["giftCoins"] = giftCoins;
    j["spent"] = spent;
    // Kept to two decimals: 12.3456 becomes 1234.56, rounds to 1235 and is written as 12.35.
    j["seconds"] = std::round(seconds * 100.0) / 100.0;
    j["walls"] = walls;
    j["passed"] = passed;
    j["sprintWalls"] = sprintWalls;
    j["hitTop"] = hitTop;
    j["hitSide"] = hitSide;
    return j.dump();
}

// Matches the exact lower-case names; any other text gives nullopt, which leaves the caller to
// decide what to do with it.
std::optional<RunBot::Mode> RunBot::ParseMode(std::string_view name) {
    if (name == "perfect") {
        return Mode::Perfect;
    }
    if (name == "idle") {
        return Mode::Idle;
    }
    if (name == "random") {
        return Mode::Random;
    }
    if (name == "human") {
        return Mode::Human;
    }
    return std::nullopt;
}

// The trace switch is read once, and the variable merely has to exist, whatever its value. m_Human
// is filled in Human mode only, and the rest of the code tests m_Human to tell that mode apart. It
// gets the same seed as the bot's own generator, so one number fixes both.
RunBot::RunBot(Mode mode, uint32_t seed, int levels, bool takeVideos, HumanPlayer::Limits human)
    : m_Mode(mode),
      m_Trace(std::getenv("CONTOUR_BOT_TRACE") != nullptr),
      m_Rng(seed),
      m_Levels(levels),
      m_TakeVideos(takeVideos) {
    if (mode == Mode::Human) {
        m_Human.emplace(human, seed);
    }
}

// Builds the session's totals from the stored level results and from the tallies by kind that
// ScoreWalls() and AfterFrame() keep while playing. A level still in progress is missing from the
// levels, but its walls and holes are already in the tallies.
std::string RunBot::SummaryJson() const {
    // The share of walls passed without a crash, to four decimals: 2 clean of 3 gives 6666.67,
    // then 6667, then 0.6667. Without any walls it is null, which avoids a division by zero and
    // keeps "none met" apart from "none clean". The return type is spelled out because the two
    // returns differ in type.
    auto share = [](const WallTally& t) -> nlohmann::ordered_json {
        if (t.walls == 0) {
            return nullptr;
        }
        return std::round(10000.0 * t.clean / t.walls) / 10000.0;
    };
    nlohmann::ordered_json j;
    j["levels"] = m_Results.size();
    j["won"] = std::count_if(m_Results.begin(), m_Results.end(), [](const LevelResult& r) { return r.win; });
    nlohmann::ordered_json lost = nlohmann::ordered_json::array();
    for (const LevelResult& r : m_Results) {
        if (!r.win) {
            nlohmann::ordered_json l;
            l["level"] = r.level;
            // Null when fellKind is negative, so a loss with no known hole kind isn't mistaken for
            // kind 0.
            l["fell"] =
                r.fellKind >= 0 ? nlohmann::ordered_json(r.fellKind) : nlohmann::ordered_json(nullptr);
            lost.push_back(l);
        }
    }
    j["lost"] = lost;
    // Summed over the kinds, so a wall whose kind WallKind() rejects is missing here although it
    // counts in its level's own result. Sprint walls are kept apart in m_SprintWalls and don't
    // affect the share.
    WallTally all;
    for (const WallTally& t : m_Kinds) {
        all.walls += t.walls;
        all.clean += t.clean;
        all.hitTop += t.hitTop;
        all.hitSide += t.hitSide;
    }
    j["walls"] = all.walls;
    j["clean"] = all.clean;
    j["share"] = share(all);
    j["hitTop"] = all.hitTop;
    j["hitSide"] = all.hitSide;
    j["sprintWalls"] = m_SprintWalls;
    nlohmann::ordered_json kinds = nlohmann::ordered_json::array();
    for (size_t k = 0; k < m_Kinds.size(); ++k) {
        const WallTally& t = m_Kinds[k];
        nlohmann::ordered_json e;
        e["kind"] = k;
        e["walls"] = t.walls;
        e["clean"] = t.clean;
        e["share"] = share(t);
        e["hitTop"] = t.hitTop;
        e["hitSide"] = t.hitSide;
        kinds.push_back(e);
    }
    j["kinds"] = kinds;
    nlohmann::ordered_json holes = nlohmann::ordered_json::array();
    for (size_t k = 0; k < m_HolesCrossed.size(); ++k) {
        nlohmann::ordered_json e;
        e["kind"] = k;
        e["crossed"] = m_HolesCrossed[k];
        e["fell"] = m_HoleFalls[k];
        holes.push_back(e);
    }
    j["holes"] = holes;
    return j.dump();
}

// m_Taken is the index of the first result not yet handed out. With three results and m_Taken at
// 1, this returns the last two and moves it to 3; a second call then returns nothing. The results
// themselves stay, since SummaryJson() needs them all.
std::vector<RunBot::LevelResult> RunBot::TakeNewResults() {
    std::vector<LevelResult> fresh(m_Results.begin() + static_cast<std::ptrdiff_t>(m_Taken), m_Results.end());
    m_Taken = m_Results.size();
    return fresh;
}

// The active menu is tested for null before the comparison, otherwise a missing active menu would
// equal a start menu that is also missing. A first login doesn't count as being in the menu.
bool RunBot::InStartMenu() const {
    ShellManager* shell = ShellManager::Instance;
    GameManager* manager = Manager();
    return shell != nullptr && manager != nullptr && !manager->isFirstLogin &&
           shell->activeMenu.Get() != nullptr &&
           shell->activeMenu.Get() == shell->GetMenu(E_MenuType::StartMenu);
}

bool RunBot::RunActive() const {
    GameManager* manager = Manager();
    return manager != nullptr && manager->State() == GameManager::E_State::GAME && Runner() != nullptr;
}

// Rebuilds the list of walls and holes as stretches of the path, each with the pose range it
// admits. Positions are fractions of the path's length, the same measure as the follower's
// percent. If the world or path isn't ready the list stays empty, and BeforeFrame() calls again on
// the next frame of the run.
void RunBot::ReadTrack() {
    m_Track.clear();
    GameManager* manager = Manager();
    WorldGenerator* world = manager != nullptr ? manager->worldGenerator : nullptr;
    engine::SplineComputer* path = manager != nullptr ? manager->splineComputer.Get() : nullptr;
    if (world == nullptr || path == nullptr || path->CalculateLength() <= 0.0) {
        return;
    }
    // Turns path units into fractions: on a path 200 long a unit is 0.005, so a wall at 0.25
    // covers 0.245 to 0.255.
    const double unit = 1.0 / path->CalculateLength();
    for (size_t i = 0; i < world->doorList.size(); ++i) {
        engine::GameObject* wall = world->doorList[i].Get();
        Door* door = wall != nullptr ? wall->GetComponent<Door>() : nullptr;
        // doorRatio runs parallel to doorList, so an entry without its ratio can't be placed and
        // is left out.
        if (door == nullptr || i >= world->doorRatio.size()) {
            continue;
        }
        const double at = world->doorRatio[i];
        m_Track.push_back(
            {at - kWallDepth * unit, at + kWallDepth * unit, door->ratioMin, door->ratioMax, true});
    }
    // Bridges are pooled: the placed ones are the active holes anywhere under the game manager.
    std::vector<Hole*> holes;
    manager->gameObject().GetComponentsInChildren<Hole>(holes);
    for (Hole* hole : holes) {
        // A hole without a start or end marker falls back to its own position for that side, and
        // the margin added below still gives it some length.
        engine::GameObject* start = hole->start.Get();
        engine::GameObject* end = hole->end.Get();
        const glm::vec3 a = start ? start->transform().position() : hole->transform().position();
        const glm::vec3 b = end ? end->transform().position() : hole->transform().position();
        m_Track.push_back({path->Project(a) - kWallDepth * unit, path->Project(b) + kWallDepth * unit,
                           hole->ratioMin, hole->ratioMax, false});
    }
    // Printed before the sort, so the trace lists all walls first and then the holes.
    if (m_Trace) {
        for (const Obstacle& o : m_Track) {
            std::fprintf(stderr, "[bot] %s at %.3f-%.3f admits %.2f-%.2f\n", o.wall ? "wall" : "hole", o.from,
                         o.to, o.ratioMin, o.ratioMax);
        }
    }
    // TargetRatio() numbers the walls in this order to compare them with the player's passedDoor,
    // so the list has to run from the start of the path to its end.
    std::sort(m_Track.begin(), m_Track.end(),
              [](const Obstacle& x, const Obstacle& y) { return x.from < y.from; });
}

// Decides which pose ratio to steer to. Idle and Human give no target, Random holds a drawn one
// for a while, and the remaining mode looks up the next obstacle in m_Track.
std::optional<float> RunBot::TargetRatio() {
    if (m_Mode == Mode::Idle || m_Mode == Mode::Human) {
        return std::nullopt;
    }
    if (m_Mode == Mode::Random) {
        // A drawn pose is held for 0.4 to 1.6 seconds of game time. Target and duration come from
        // the seeded generator in this order, so swapping the two draws would change the run a
        // seed gives.
        if (engine::Time::time() >= m_NextRandomAt) {
            m_RandomTarget = std::uniform_real_distribution<float>(0.0f, 1.0f)(m_Rng);
            m_NextRandomAt = engine::Time::time() + std::uniform_real_distribution<double>(0.4, 1.6)(m_Rng);
        }
        return m_RandomTarget;
    }
    Player* player = Runner();
    engine::SplineFollower* follower = player != nullptr ? player->follower.Get() : nullptr;
    if (follower == nullptr) {
        return std::nullopt;
    }
    // The next wall the runner has not passed (the game's own count) and the next hole it has not
    // left; of the two, the nearer one.
    const double here = follower->GetPercent();
    const Obstacle* next = nullptr;
    int wall = 0;
    for (const Obstacle& o : m_Track) {
        // The counter must step on every wall, also on those behind the runner. With passedDoor at
        // 2, walls 0 and 1 are skipped and wall 2 is the first one ahead. Holes have no such count
        // and go by position, staying current until their far end is behind the runner.
        const bool ahead = o.wall ? wall++ >= player->passedDoor : o.to >= here;
        if (ahead && (next == nullptr || o.from < next->from)) {
            next = &o;
        }
    }
    // The bounds are clamped first so that the middle is a pose between 0 and 1: a range of 0.3 to
    // 1.4 becomes 0.3 to 1.0 and gives 0.65.
    if (next != nullptr) {
        // The middle of the admitted range, the safest pose for the whole passage.
        return 0.5f * (std::clamp(next->ratioMin, 0.0f, 1.0f) + std::clamp(next->ratioMax, 0.0f, 1.0f));
    }
    // With nothing left ahead, the middle pose is held.
    return 0.5f;
}

// Ends a steering drag. It does nothing when no thumb is down, so it can be called every frame and
// still sends a single release. Taps are released separately, through m_Tapping.
void RunBot::Lift() {
    if (m_Touching) {
        engine::Input::PointerUp(m_Touch);
        m_Touching = false;
    }
}

// Moves the held thumb towards the target one frame at a time, measuring the remaining gap afresh
// from the live pose on each call. The first call only puts the thumb down; movement starts with
// the next one.
void RunBot::Steer(float target) {
    AnimatorController* pose = Pose();
    if (pose == nullptr) {
        return;
    }
    // The floors on dt and, below, on the ratio per pixel keep the thumb's limit above zero and
    // the division finite.
    const float dt = std::max(engine::Time::deltaTime(), 1e-4f);
    const float gap = target - pose->ratio;
    if (std::abs(gap) <= kAimTolerance) {
        return;
    }
    // Pixels that would close the gap this frame, limited to what a thumb covers in a frame.
    const float perPixel = std::max(pose->RatioPerPixel(), 1e-6f);
    const float limit = kThumbSpeed * ui::ScreenWidth() * dt;
    // With a gap of 0.2 and 0.001 ratio per pixel, 200 pixels are wanted; if the limit is 30, the
    // thumb goes 30 now and the rest in later frames.
    const float dx = std::clamp(gap / perPixel, -limit, limit);
    const float nextX = m_Touch.x + dx;
    // On a screen 1000 wide the thumb stays between 50 and 950. At 940 with a step of 20 it would
    // reach 960, so it is put down again at 500 and the step is worked out anew next frame.
    if (!m_Touching || nextX < 0.05f * ui::ScreenWidth() || nextX > 0.95f * ui::ScreenWidth()) {
        // Off the edge: lift the thumb and put it down again in the middle (a press on the HUD's free
        // screen changes nothing).
        Lift();
        m_Touch = {0.5f * ui::ScreenWidth(), 0.75f * ui::ScreenHeight()};
        engine::Input::PointerDown(m_Touch);
        m_Touching = true;
        return;
    }
    m_Touch.x = nextX;
    engine::Input::PointerMove(m_Touch);
}

// Sends the input for one frame, before the game's tick. A tap takes two calls: the press in one
// and the release at the top of the next, which returns before any phase code can send something
// else.
void RunBot::BeforeFrame() {
    if (done()) {
        Lift();
        return;
    }
    if (m_Tapping) {  // the release of last frame's tap
        engine::Input::PointerUp(m_Touch);
        m_Tapping = false;
        return;
    }
    switch (m_Phase) {
        case Phase::Menu:
            // TapButton() comes last because it presses the button as a side effect, so everything
            // else must hold first. m_Bought is cleared only when a run starts, which allows one
            // unlock between two runs. If the button can't be tapped, control falls to the next
            // branch and a run starts instead.
            if (InStartMenu() && engine::Time::time() - m_PhaseTime >= kMenuPause && !m_Bought &&
                CsvUtils::CanBuyRole() &&
                LocalDataManager::GetLocalData(LocalDataType::Money, 0) >= CsvUtils::GetRandomNum() &&
                TapButton("ShopAction", nullptr)) {
                m_Phase = Phase::Shop;
                // Real time, because Shop() compares m_PhaseTime with that clock.
                m_PhaseTime = engine::Time::realtimeSinceStartup();
            } else if (InStartMenu() && engine::Time::time() - m_PhaseTime >= kMenuPause) {
                m_Current = LevelResult{};
                m_Current.level = LocalDataManager::GetLocalData(LocalDataType::Level, 1);
                // Shop purchases happen before the level's result exists, so they are gathered in
                // m_Unlocks and m_Spent and charged to the level that starts now.
                m_Current.unlocks = m_Unlocks;
                m_Current.spent = m_Spent;
                m_Unlocks = m_Spent = 0;
                m_Bought = false;
                // A press on the free part of the screen starts the run. m_Tapping makes the next
                // call release it.
                m_Touch = {0.5f * ui::ScreenWidth(), 0.75f * ui::ScreenHeight()};
                engine::Input::PointerDown(m_Touch);
                m_Tapping = true;
                m_Phase = Phase::Run;
                m_PhaseTime = m_StartTime = engine::Time::time();
                // An empty list makes the run phase read the track anew. The resets that follow
                // clear what AfterFrame() and ScoreWalls() remember; anything left over would be
                // credited to the new level.
                m_Track.clear();
                if (m_Human) {
                    m_Human->BeginRun();
                }
                m_WasCrash = m_WasRagdoll = m_WasRun = m_CrashSinceLastPass = false;
                m_LastPassed = 0;
                m_LastEntered = 0;
                m_WallState.clear();
                m_WallCrashed.clear();
                m_Holes.clear();
                m_HoleMet.clear();
                m_HolesRead = false;
                m_CoinBaseTaken = false;
                m_VideoTaken = false;
                m_RunSeen = false;
            } else if (!InStartMenu()) {
                // Restarts the wait while another screen is up, so kMenuPause counts from the
                // moment the menu is back.
                m_PhaseTime = engine::Time::time();
            }
            break;
        case Phase::Shop:
            Shop();
            break;
        case Phase::Run:
            // Once set, this stays set for the run. Until then AfterFrame() doesn't look at the
            // run at all, so a start tap that had no effect is never scored or judged.
            if (!m_RunSeen) {
                // The start tap may have met something over the free screen (an advertisement's
                // cover): without a run after a moment, tap again from the menu.
                m_RunSeen = RunActive();
                if (!m_RunSeen && engine::Time::time() - m_PhaseTime > kMenuPause && InStartMenu()) {
                    m_Phase = Phase::Menu;
                    m_PhaseTime = engine::Time::time();
                }
            }
            if (RunActive()) {
                // The human player steers by itself with the same touch point and flag that Lift()
                // uses, so the track list and TargetRatio() aren't needed.
                if (m_Human) {
                    m_Human->Play(m_Touch, m_Touching);
                    break;
                }
                if (m_Track.empty()) {
                    ReadTrack();
                }
                if (const std::optional<float> target = TargetRatio()) {
                    Steer(*target);
                }
            }
            break;
        case Phase::Judged:
            // The thumb may still be down from steering and has to be released before a dialog
            // button can be pressed.
            Lift();
            if (!AnswerDialog()) {
                // A continue by video leaves the runner waiting for a press on the free screen.
                GameManager* manager = Manager();
                if (manager != nullptr && manager->isRetry && ui::TopDialog() == nullptr &&
                    engine::Time::time() - m_PhaseTime >= kMenuPause) {
                    Tap({0.5f * ui::ScreenWidth(), 0.75f * ui::ScreenHeight()});
                    // A continue goes on with the same level result. m_StartTime isn't touched, so
                    // the level's seconds and the kStuckSeconds limit include the time before it.
                    ++m_Current.continues;
                    if (m_Human) {
                        m_Human->BeginRun();
                    }
                    m_Phase = Phase::Run;
                    m_PhaseTime = engine::Time::time();
                    m_RunSeen = true;
                    // Only the crash and fall flags are cleared, so that the next crash or fall
                    // counts as a new one. The wall and hole records stay, as the level is the
                    // same.
                    m_WasCrash = m_WasRagdoll = m_CrashSinceLastPass = false;
                }
            }
            break;
    }
}

// Returns true only if a press was really sent, so callers can use it as the last term of a
// condition or try another button. The release follows in the next BeforeFrame().
bool RunBot::TapButton(std::string_view name, const engine::GameObject* under) {
    const engine::UIBoxCollider* button = ui::FindButton(name, under);
    const std::optional<glm::vec2> at = button != nullptr ? ui::TapPoint(*button) : std::nullopt;
    if (at) {
        Tap(*at);
    }
    return at.has_value();
}

// Works through the card dialog one tap per call: first turn the cards that may be turned, then
// take the video if wanted, then continue. It returns false when nothing could be tapped, and
// AnswerDialog() then falls through to its back key timeout.
bool RunBot::AnswerCards(engine::GameObject& dialog) {
    const DialogOpenCard* cards = dialog.GetComponent<DialogOpenCard>();
    if (cards == nullptr) {
        return false;
    }
    // What each turned card shows is what it pays.
    for (const engine::Ref<CardItem>& item : cards->itemArry) {
        const CardItem* card = item.Get();
        if (card != nullptr && card->isShow &&
            std::find(m_CountedCards.begin(), m_CountedCards.end(), card) == m_CountedCards.end()) {
            // The dialog is visited again for every tap, so counted cards are remembered by
            // address and each pays once.
            m_CountedCards.push_back(card);
            // For a coin card _id is the amount; other types add no coins.
            if (card->_type == CardItem::kCoins) {
                m_Current.cardCoins += card->_id;
            }
        }
    }
    if (cards->CanShow()) {
        for (const engine::Ref<CardItem>& item : cards->itemArry) {
            if (const CardItem* card = item.Get(); card != nullptr && !card->isShow) {
                if (TapButton("Show", &card->gameObject())) {
                    ++m_Current.cards;
                    return true;
                }
            }
        }
        return false;
    }
    const engine::GameObject* video = cards->buttonAd.Get();
    // Offered only when the bot takes videos and one is ready. It doesn't set m_VideoTaken, so it
    // doesn't use up the run's one video on the lose or reward dialog.
    if (m_TakeVideos && video != nullptr && video->activeInHierarchy() && Platform::IsVideoAdsReady() &&
        TapButton("AdAction", video)) {
        return true;
    }
    const engine::GameObject* next = cards->buttonContinue.Get();
    return next != nullptr && next->activeInHierarchy() && TapButton("CloseAction", next);
}

// Takes one step per visit: switch to the first tab, unlock, or go back. Each step restarts the
// pause, so two taps are at least kDialogPause apart. After a purchase the only step left is going
// back.
void RunBot::Shop() {
    ShellManager* shell = ShellManager::Instance;
    ShopMenu* shop = shell != nullptr ? shell->GetMenu<ShopMenu>(E_MenuType::ShopMenu) : nullptr;
    const double now = engine::Time::realtimeSinceStartup();
    if (shop == nullptr || shell->activeMenu.Get() != shop) {
        if (InStartMenu() && now - m_PhaseTime > kDialogGiveUp) {
            m_Phase = Phase::Menu;  // the shop never opened (or has been left)
            m_PhaseTime = engine::Time::time();
        }
        return;
    }
    if (now - m_PhaseTime < kDialogPause || shop->isRandom) {
        return;  // reading the shop, or watching the unlock's highlight
    }
    m_PhaseTime = now;
    const engine::GameObject* unlock = shop->buttonWhiteRight.Get();
    // The unlock is pressed only on tab 0. On another tab the branch below switches there first,
    // and the unlock follows after the next pause.
    if (!m_Bought && shop->currentIndex == 0 && unlock != nullptr && unlock->activeInHierarchy() &&
        TapButton("UnlockRandom", unlock)) {
        m_Bought = true;
        ++m_Unlocks;
        // The same price the menu phase compared with the money before it came here.
        m_Spent += CsvUtils::GetRandomNum();
        return;
    }
    if (!m_Bought && shop->currentIndex != 0 && TapButton("Tab0Click", nullptr)) {
        return;
    }
    if (TapButton("BackAction", &shop->gameObject())) {
        m_Phase = Phase::Menu;
        // Back to game time, the clock the menu phase compares with.
        m_PhaseTime = engine::Time::time();
    }
}

// Only presses; BeforeFrame() sends the release at the same point one frame later, because
// m_Tapping is set.
void RunBot::Tap(glm::vec2 at) {
    m_Touch = at;
    engine::Input::PointerDown(m_Touch);
    m_Tapping = true;
}

bool RunBot::AnswerDialog() {
    engine::GameObject* dialog = ui::TopDialog();
    const double now = engine::Time::realtimeSinceStartup();
    if (dialog != m_Dialog) {
        m_Dialog = dialog;
        m_DialogSince = now;
    }
    if (dialog == nullptr || now - m_DialogSince < kDialogPause) {
        return false;
    }
    const std::string name = ui::BaseName(*dialog);
    // Another dialog on top means the card dialog was left, so its cards are forgotten and a later
    // one can be counted from scratch.
    if (name != "DialogOpenCard") {
        m_CountedCards.clear();
    }
    // A gift is counted once, when it is open, and its address is kept because the dialog is seen
    // again on many frames. A role as a gift adds no coins.
    if (const DialogReward* gift = dialog->GetComponent<DialogReward>();
        gift != nullptr && gift->isOpen && m_CountedGift != gift) {
        m_CountedGift = gift;
        if (!gift->isRole) {
            m_Current.giftCoins += gift->rewardNum;
        }
    }
    if (name == "DialogOpenCard" && AnswerCards(*dialog)) {
        m_DialogSince = now;
        return true;
    }
    std::vector<std::string_view> choices;
    // At most one video per run from these two dialogs. The video goes in first, so the table's
    // buttons serve as a fallback if it can't be tapped.
    if ((name == "DialogLose" || name == "DialogReward") && m_TakeVideos && !m_VideoTaken &&
        Platform::IsVideoAdsReady()) {
        choices.push_back(name == "DialogLose" ? "RetryAction" : "AdAction");
    }
    for (const DialogChoice& c : kDialogChoices) {
        if (c.dialog == name) {
            for (std::string_view b : c.buttons) {
                if (!b.empty()) {
                    choices.push_back(b);
                }
            }
        }
    }
    for (std::string_view choice : choices) {
        const engine::UIBoxCollider* button = ui::FindButton(choice, dialog);
        const std::optional<glm::vec2> at = button != nullptr ? ui::TapPoint(*button) : std::nullopt;
        if (at) {
            // Marked only when the press is really sent, so a video button that isn't there
            // doesn't use up the run's one video.
            if (choice == "RetryAction" || choice == "AdAction") {
                m_VideoTaken = true;
            }
            Tap(*at);
            m_DialogSince = now;  // the next answer waits again (a tap may open another dialog)
            return true;
        }
    }
    if (now - m_DialogSince >= kDialogGiveUp) {
        engine::Input::BackKeyDown();
        engine::Input::BackKeyUp();
        m_DialogSince = now;
        return true;
    }
    return false;
}

// Returns a value that can index m_Kinds directly, or -1 for a bad index, a missing wall or a kind
// outside 0 to kWallKinds - 1. Callers must check for -1 first.
int RunBot::WallKind(const Player& player, int index) const {
    if (player.doorList == nullptr || index < 0 || static_cast<size_t>(index) >= player.doorList->size()) {
        return -1;
    }
    const engine::GameObject* wall = (*player.doorList)[static_cast<size_t>(index)].Get();
    const Door* door = wall != nullptr ? wall->GetComponent<Door>() : nullptr;
    return door != nullptr && door->doorNum >= 0 && door->doorNum < kWallKinds ? door->doorNum : -1;
}

// Sorts each wall by how it was entered and counts hole crossings and crashes. It compares the
// player with m_WasRun and m_WasCrash from the previous frame, so AfterFrame() must call it before
// updating them.
void RunBot::ScoreWalls(Player& player) {
    const size_t count = static_cast<size_t>(std::max(player.doorAllNum, 0));
    // Both lists grow together and never shrink here, so walls already classified keep their state
    // when doorAllNum rises during a run.
    if (m_WallState.size() < count) {
        m_WallState.resize(count, WallState::Ahead);
        m_WallCrashed.resize(count, false);
    }
    // A wall entered in the sprint (or by the entry that ends it) bursts whatever the pose; one that is
    // not drawn (a paragraph's hidden last wall) is not met at all.
    while (m_LastEntered < player.enterDoor && static_cast<size_t>(m_LastEntered) < count) {
        // The loop catches up when several walls are entered between two frames: with enterDoor
        // going from 2 to 4, walls 2 and 3 are both classified now.
        const size_t k = static_cast<size_t>(m_LastEntered++);
        const engine::GameObject* wall =
            player.doorList != nullptr && k < player.doorList->size() ? (*player.doorList)[k].Get() : nullptr;
        m_WallState[k] = wall == nullptr || !wall->activeInHierarchy() ? WallState::Hidden
                         : m_WasRun || player.isRun                    ? WallState::Sprint
                                                                       : WallState::Met;
    }
    // A crossing has begun once the hole has seen the runner pass its start (a continued run crosses
    // the hole it fell from again, and counts again).
    if (!m_HolesRead) {
        // The holes are gathered once per run, and m_HoleMet gets one flag for each, at the same
        // index.
        m_HolesRead = true;
        std::vector<Hole*> holes;
        if (GameManager* manager = Manager()) {
            manager->gameObject().GetComponentsInChildren<Hole>(holes);
        }
        for (Hole* hole : holes) {
            m_Holes.emplace_back(hole);
        }
        m_HoleMet.assign(m_Holes.size(), false);
    }
    for (size_t i = 0; i < m_Holes.size(); ++i) {
        const Hole* hole = m_Holes[i].Get();
        const bool crossing = hole != nullptr && hole->isStart;
        // Counts only the change from not crossing to crossing; without the stored flag every
        // frame over the hole would add one.
        if (crossing && !m_HoleMet[i]) {
            if (const int kind = HumanPlayer::HoleKind(*hole); kind >= 0 && kind < kWallKinds) {
                ++m_HolesCrossed[static_cast<size_t>(kind)];
            }
        }
        m_HoleMet[i] = crossing;
    }
    // A crash is into the wall the runner has not passed yet.
    if (player.isCrash && !m_WasCrash) {
        // passedDoor is the number of walls passed and so also the index of the next one: after 3
        // passes the crash belongs to wall 3.
        const int k = player.passedDoor;
        if (k >= 0 && static_cast<size_t>(k) < count) {
            m_WallCrashed[static_cast<size_t>(k)] = true;
        }
        const bool top = player.crashEdge == HitEdge::Top;
        ++(top ? m_Current.hitTop : m_Current.hitSide);
        // The level's own hit counts above take every crash, while the tally by kind needs a known
        // kind.
        if (const int kind = WallKind(player, k); kind >= 0) {
            WallTally& t = m_Kinds[static_cast<size_t>(kind)];
            ++(top ? t.hitTop : t.hitSide);
        }
    }
}

// Reads the game's state after the tick, updates the current result and decides when a run or a
// level is over. Most counts come from comparing the player with the previous frame's flags, so
// each flag is updated only after everything that needs its old value.
void RunBot::AfterFrame() {
    if (done()) {
        return;
    }
    GameManager* manager = Manager();
    Player* player = Runner();
    const double now = engine::Time::time();
    if (m_Phase == Phase::Run && player != nullptr && m_RunSeen) {
        if (!m_CoinBaseTaken && manager != nullptr) {
            // Counted from the run's first frame: composed levels keep the count of earlier runs.
            m_CoinBase = manager->coinNum;
            m_CoinBaseTaken = true;
        }
        if (m_Trace && now >= m_NextTraceAt) {
            // At most one trace for every half second of game time.
            m_NextTraceAt = now + 0.5;
            AnimatorController* p = Pose();
            engine::SplineFollower* f = player->follower.Get();
            const glm::vec3 toe =
                player->leftToe
                    ? player->transform().InverseTransformPoint(player->leftToe->transform().position())
                    : glm::vec3(0.0f);
            std::fprintf(stderr,
                         "[bot] t=%.2f at=%.4f speed=%.2f ratio=%.2f crash=%d start=%d sprint=%d entered=%d "
                         "passed=%d/%d inHole=%d toe=%.2f,%.2f\n",
                         now - m_StartTime, f ? f->GetPercent() : -1.0, player->Speed(), p ? p->ratio : -1.0f,
                         player->isCrash, player->isStartMove, player->isRun, player->enterDoor,
                         player->passedDoor, player->doorAllNum, manager != nullptr && manager->isInHole,
                         toe.x, toe.y);
            if (m_Human) {
                std::fprintf(stderr, "[bot]   human %s\n", m_Human->Describe().c_str());
            }
        }
        ScoreWalls(*player);
        if (player->isCrash && !m_WasCrash) {
            ++m_Current.crashes;
            m_CrashSinceLastPass = true;
        }
        m_WasCrash = player->isCrash;
        AnimatorController* pose = Pose();
        const bool ragdoll = pose != nullptr && pose->IsRagdoll();
        if (ragdoll && !m_WasRagdoll) {
            ++m_Current.falls;
            const Hole* hole = manager != nullptr ? manager->hole.Get() : nullptr;
            // The manager's current hole is taken as the cause of the fall; without one the kind
            // is -1, which the summary shows as null.
            m_Current.fellKind = hole != nullptr ? HumanPlayer::HoleKind(*hole) : -1;
            if (m_Current.fellKind >= 0 && m_Current.fellKind < kWallKinds) {
                ++m_HoleFalls[static_cast<size_t>(m_Current.fellKind)];
            }
        }
        m_WasRagdoll = ragdoll;
        if (player->isRun && !m_WasRun) {
            ++m_Current.sprints;
        }
        m_WasRun = player->isRun;
        // Handles several passes in one frame one by one. After a crash the first wall passed
        // isn't perfect, and clearing the flag lets the next one be.
        while (m_LastPassed < player->passedDoor) {
            const int k = m_LastPassed++;
            if (!m_CrashSinceLastPass) {
                ++m_Current.perfect;
            }
            m_CrashSinceLastPass = false;
            const WallState state = static_cast<size_t>(k) < m_WallState.size()
                                        ? m_WallState[static_cast<size_t>(k)]
                                        : WallState::Ahead;
            // Sprint walls have their own count because the pose plays no part in them. Hidden or
            // still unclassified walls enter neither count.
            if (state == WallState::Sprint) {
                ++m_Current.sprintWalls;
                ++m_SprintWalls;
            } else if (state == WallState::Met) {
                // A wall marked Met has an entry in m_WallCrashed too, since both lists are
                // resized together.
                const bool clean = !m_WallCrashed[static_cast<size_t>(k)];
                ++m_Current.walls;
                m_Current.passed += clean ? 1 : 0;
                if (const int kind = WallKind(*player, k); kind >= 0) {
                    ++m_Kinds[static_cast<size_t>(kind)].walls;
                    m_Kinds[static_cast<size_t>(kind)].clean += clean ? 1 : 0;
                }
            }
        }
        auto* mode = manager != nullptr && manager->modeManager != nullptr
                         ? dynamic_cast<NormalMode*>(manager->modeManager->current)
                         : nullptr;
        // The run needs some game time behind it before isOver counts. In a mode other than
        // NormalMode the cast gives null, and only the time limit below ends the run.
        if (mode != nullptr && mode->isOver && now > m_StartTime) {
            // The state at this moment decides: UI is a win, anything else a loss. After a
            // continue these fields are written again, so the last judgement stands.
            m_Current.win = manager->State() == GameManager::E_State::UI;
            m_Current.coins = manager->coinNum - m_CoinBase;
            m_Current.seconds = now - m_StartTime;
            m_Phase = Phase::Judged;
            m_PhaseTime = now;
        } else if (now - m_StartTime > kStuckSeconds) {
            m_Stuck = true;
            m_StuckReason = "level " + std::to_string(m_Current.level) + " was not judged after " +
                            std::to_string(static_cast<int>(kStuckSeconds)) + " s of play";
        }
    } else if (m_Phase == Phase::Judged) {
        // The level is over once the start menu is back (after the end-of-run screens).
        if (InStartMenu()) {
            // Stored only now, because the card, gift and continue counts may still change while
            // the dialogs after the run are answered.
            m_Results.push_back(m_Current);
            m_Phase = Phase::Menu;
            m_PhaseTime = now;
        } else if (now - m_PhaseTime > kStuckSeconds) {
            // The limit runs from the judgement, so dialogs that never lead back to the menu are
            // reported instead of waited on forever.
            m_Stuck = true;
            m_StuckReason = "the start menu did not come back after level " + std::to_string(m_Current.level);
        }
    }
}

}  // namespace test
