/*
 * Plays the game with random input drawn from one seeded generator, and records what came of it.
 * BeforeFrame sends one frame of events into engine::Input, taken from a queue of planned frames
 * or worked out on the spot by SteerFrame; when neither has anything left, Plan draws the next
 * gesture by weight. AfterFrame then counts menus, dialogs, levels and crashes and runs the
 * invariants, so the two calls must enclose each game frame. The first broken rule is kept and
 * ends the counting, and the results are given as JSON.
 */
#include "tests/support/bot/Monkey.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include <nlohmann/json.hpp>

#include "engine/core/Input.h"
#include "engine/core/Screen.h"
#include "engine/ui/UIBoxCollider.h"
#include "engine/ui/UIEventListener.h"
#include "game/flow/GameManager.h"
#include "game/flow/ModeManager.h"
#include "game/flow/NormalMode.h"
#include "game/obstacles/Door.h"
#include "game/runner/AnimatorController.h"
#include "game/runner/Player.h"
#include "game/track/WorldGenerator.h"
#include "game/ui/shell/BackKeyManager.h"
#include "game/ui/shell/ShellManager.h"
#include "tests/support/bot/UiProbe.h"

namespace test {
namespace {

// Gesture weights: taps on buttons lead through every screen, the rest is noise around them.
constexpr int kWeightButton = 30;
// Weights are shares of their sum and need not add up to 100. These add up to 104 with the
// buttons' 30, so a button is drawn in about 29% of the gestures.
constexpr int kWeightTap = 18;
constexpr int kWeightDrag = 26;
constexpr int kWeightBurst = 7;
constexpr int kWeightBack = 7;
constexpr int kWeightWait = 6;
constexpr int kWeightLeave = 2;
constexpr int kWeightKeys = 8;
// In a run a player mostly drags: buttons (the pause) and the back key are rarer there.
constexpr int kRunWeightSteer = 30;
// The run weights add up to 112; steering and dragging together take 64 of them, about 57%.
constexpr int kRunWeightDrag = 34;
constexpr int kRunWeightTap = 10;
constexpr int kRunWeightButton = 5;
constexpr int kRunWeightBurst = 3;
constexpr int kRunWeightBack = 3;
constexpr int kRunWeightWait = 15;
constexpr int kRunWeightLeave = 3;
constexpr int kRunWeightKeys = 3;
constexpr int kRunWeightKeySteer = 6;
// A thumb covers at most this fraction of the screen width per second when steering.
constexpr float kThumbSpeed = 2.5f;
// The frame of the headless game clock.
constexpr float kFrameDt = 1.0f / 60.0f;

}  // namespace

// All randomness comes from m_Rng, so adding, removing or reordering a single draw changes
// everything that follows it for a given seed.
Monkey::Monkey(uint32_t seed, int64_t events) : m_Rng(seed), m_Seed(seed), m_Events(events) {}

float Monkey::Uniform(float lo, float hi) {
    return std::uniform_real_distribution<float>(lo, hi)(m_Rng);
}

// Both ends are included, so UniformInt(0, 3) == 0 holds one time in four.
int Monkey::UniformInt(int lo, int hi) {
    return std::uniform_int_distribution<int>(lo, hi)(m_Rng);
}

glm::vec2 Monkey::Clamp(glm::vec2 p) const {
    return {std::clamp(p.x, 0.0f, ui::ScreenWidth() - 1.0f),
            std::clamp(p.y, 0.0f, ui::ScreenHeight() - 1.0f)};
}

// The braces fix the order of the draws, x before y, which the arguments of a plain call would
// not.
glm::vec2 Monkey::RandomPoint() {
    return {Uniform(0.0f, ui::ScreenWidth() - 1.0f), Uniform(0.0f, ui::ScreenHeight() - 1.0f)};
}

// Offers only colliders that are enabled, active and not being destroyed, with a tap point on the
// screen, each with the same chance. The index follows the listeners' order, so that order is part
// of what a seed replays. Returns nothing when no button qualifies, and callers then tap somewhere
// at random or do without.
std::optional<glm::vec2> Monkey::PickButton() {
    std::vector<glm::vec2> centres;
    for (engine::UIEventListener* listener : engine::UIEventListener::allListeners()) {
        const auto* button = dynamic_cast<const engine::UIBoxCollider*>(listener);
        if (button == nullptr || !button->enabled() || button->IsDestroying() ||
            !button->gameObject().activeInHierarchy()) {
            continue;
        }
        if (const std::optional<glm::vec2> at = ui::TapPoint(*button)) {
            if (at->x >= 0.0f && at->y >= 0.0f && at->x < ui::ScreenWidth() && at->y < ui::ScreenHeight()) {
                centres.push_back(*at);
            }
        }
    }
    if (centres.empty()) {
        return std::nullopt;
    }
    return centres[static_cast<size_t>(UniformInt(0, static_cast<int>(centres.size()) - 1))];
}

// With no hold, press and release fall in the same frame. Otherwise the release comes holdFrames
// frames after the press: a hold of 3 queues the press, two empty frames and the release.
void Monkey::PlanTap(glm::vec2 at, int holdFrames) {
    if (holdFrames <= 0) {
        m_Plan.push_back({{Event::Kind::Down, at}, {Event::Kind::Up, at}});
        return;
    }
    m_Plan.push_back({{Event::Kind::Down, at}});
    for (int i = 1; i < holdFrames; ++i) {
        m_Plan.emplace_back();
    }
    m_Plan.push_back({{Event::Kind::Up, at}});
}

void Monkey::PlanDrag() {
    glm::vec2 at = RandomPoint();
    // Speeds from a slow slide to a flick, log-uniform in pixels per second.
    const float speed = std::exp(Uniform(std::log(20.0f), std::log(20000.0f)));
    // Three drags in four run close to level, within 0.4 radians (about 23 degrees) of straight
    // right or left; the rest take any direction.
    const float angle = UniformInt(0, 3) != 0 ? Uniform(-0.4f, 0.4f) + (UniformInt(0, 1) ? 3.14159f : 0.0f)
                                              : Uniform(0.0f, 6.28318f);
    glm::vec2 velocity = speed * glm::vec2(std::cos(angle), std::sin(angle));
    // The length is log-uniform too, from 1 to 150 frames: about half the drags last 12 frames or
    // fewer, yet some go on for more than two seconds.
    const int frames = static_cast<int>(std::exp(Uniform(0.0f, std::log(150.0f))));
    const int backAt = UniformInt(0, 9) == 0 ? UniformInt(0, frames) : -1;
    m_Plan.push_back({{Event::Kind::Down, at}});
    for (int f = 0; f < frames; ++f) {
        Frame frame;
        // A frame's travel is split over one to three moves, so several can arrive within a frame
        // without changing the speed: at 600 pixels a second a frame covers 10 pixels, in one step
        // or in three of 3.3.
        const int moves = UniformInt(1, 3);
        for (int m = 0; m < moves; ++m) {
            glm::vec2 next = at + velocity * (kFrameDt / static_cast<float>(moves));
            // A thumb meets the edge and comes back.
            if (next.x < 0.0f || next.x >= ui::ScreenWidth()) {
                velocity.x = -velocity.x;
            }
            if (next.y < 0.0f || next.y >= ui::ScreenHeight()) {
                velocity.y = -velocity.y;
            }
            // The point stops at the border, and the turned velocity takes effect from the next
            // move.
            at = Clamp(next);
            frame.push_back({Event::Kind::Move, at});
        }
        if (f == backAt) {
            frame.push_back({Event::Kind::Back, at});
        }
        // In about one frame in eight the thumb changes its mind: each axis is scaled on its own,
        // which may slow it, turn it round or speed it up by half. The changes build on one
        // another.
        if (UniformInt(0, 7) == 0) {
            velocity = glm::vec2(velocity.x * Uniform(-1.5f, 1.5f), velocity.y * Uniform(-1.5f, 1.5f));
        }
        m_Plan.push_back(std::move(frame));
    }
    m_Plan.push_back({{Event::Kind::Up, at}});
}

void Monkey::PlanBurst() {
    // Three to six taps inside the click throttle's 0.2 s, on one button or all over.
    const int taps = UniformInt(3, 6);
    const bool same = UniformInt(0, 1) == 0;
    std::optional<glm::vec2> button = PickButton();
    // RandomPoint is evaluated even when a button was found, so its two draws are always used up.
    // Skipping them would shift the rest of the stream.
    glm::vec2 at = button.value_or(RandomPoint());
    for (int i = 0; i < taps; ++i) {
        if (!same) {
            at = UniformInt(0, 1) == 0 ? PickButton().value_or(RandomPoint()) : RandomPoint();
        }
        m_Plan.push_back({{Event::Kind::Down, at}, {Event::Kind::Up, at}});
        // Half of the gaps get an empty frame. Even six taps with every gap filled take 11 frames,
        // about 0.18 s.
        if (i + 1 < taps && UniformInt(0, 1) == 0) {
            m_Plan.emplace_back();
        }
    }
}

void Monkey::PlanWait() {
    // Mostly a few frames, sometimes a good part of a second, rarely several seconds (game time).
    const int roll = UniformInt(0, 99);
    // Of 100 rolls, 88 wait up to a tenth of a second, 10 wait 0.2 to 1 s and 2 wait 1 to 6 s.
    const int frames = roll < 88 ? UniformInt(1, 6) : roll < 98 ? UniformInt(12, 60) : UniformInt(60, 360);
    // The Wait event sends nothing, but it counts towards the event budget, so a run made of waits
    // still comes to an end.
    m_Plan.push_back({{Event::Kind::Wait, {}}});
    for (int i = 1; i < frames; ++i) {
        m_Plan.emplace_back();
    }
}

void Monkey::PlanLeave() {
    using E = engine::FocusTracker::Event;
    struct Way {
        E out;
        E back;
    };
    constexpr Way kWays[] = {{E::FocusLost, E::FocusGained},
                             {E::Minimized, E::Restored},
                             {E::Hidden, E::Shown},
                             {E::WillEnterBackground, E::DidEnterForeground}};
    constexpr int kWayCount = static_cast<int>(std::size(kWays));
    ++m_Leaves;
    // A second way may repeat the first (the same event twice) or overlap it (focus lost, then
    // minimised); each may come in its own frame or with the other.
    const Way first = kWays[UniformInt(0, kWayCount - 1)];
    const bool two = UniformInt(0, 1) == 0;
    const Way second = kWays[UniformInt(0, kWayCount - 1)];
    auto app = [](E event) { return Event{Event::Kind::App, {}, event}; };
    m_Plan.push_back({app(first.out)});
    if (two) {
        if (UniformInt(0, 1) == 0) {
            m_Plan.back().push_back(app(second.out));
        } else {
            m_Plan.push_back({app(second.out)});
        }
    }
    // One absence in four lasts 1 to 4 s of game time, the others at most a third of a second.
    const int away = UniformInt(0, 3) == 0 ? UniformInt(60, 240) : UniformInt(1, 20);
    for (int i = 0; i < away; ++i) {
        m_Plan.emplace_back();
    }
    Frame back{app(first.back)};
    if (two) {
        // Both returns share one frame. The coin decides which comes first, so two ways out can be
        // undone in the order they began or in reverse.
        back.insert(UniformInt(0, 1) == 0 ? back.begin() : back.end(), app(second.back));
    }
    m_Plan.push_back(std::move(back));
}

void Monkey::PlanKeys() {
    // A few keys, one a frame: moving the focus most, then confirming, then the start button.
    const int keys = UniformInt(1, 4);
    for (int i = 0; i < keys; ++i) {
        const int roll = UniformInt(0, 9);
        const auto key = roll < 6   ? static_cast<engine::NavKey>(UniformInt(1, 6))  // Next .. Right
                         : roll < 9 ? engine::NavKey::Submit
                                    : engine::NavKey::Start;
        // The key travels as a float in the event's x, and BeforeFrame casts it back. Values this
        // small survive the trip exactly.
        m_Plan.push_back({{Event::Kind::Key, {static_cast<float>(key), 0.0f}}});
        if (UniformInt(0, 2) == 0) {
            m_Plan.emplace_back();
        }
    }
}

void Monkey::PlanKeySteer() {
    // An arrow key or a stick held for a moment, full or part way.
    const float axis = (UniformInt(0, 1) == 0 ? -1.0f : 1.0f) * (UniformInt(0, 2) == 0 ? 0.5f : 1.0f);
    m_Plan.push_back({{Event::Kind::Steer, {axis, 0.0f}}});
    for (int i = UniformInt(1, 60); i > 0; --i) {
        m_Plan.emplace_back();
    }
    // The axis is set once and not repeated in the empty frames between, so this closing zero is
    // what lets go of it.
    m_Plan.push_back({{Event::Kind::Steer, {0.0f, 0.0f}}});
}

// An open dialog counts as being out of the run, so a paused game gets the menu weights, with more
// taps on buttons. A true result also means that the game manager and the player exist.
bool Monkey::InRun() const {
    const GameManager* game = GameManager::Instance;
    return game != nullptr && game->State() == GameManager::E_State::GAME && game->player.Get() != nullptr &&
           ui::TopDialog() == nullptr;
}

void Monkey::PlanSteer() {
    // Only a duration is set, 0.5 to 5 s. The moves cannot be queued ahead, because each depends
    // on the pose the game has reached by then.
    m_SteerFrames = UniformInt(30, 300);
}

// Makes one frame of a feedback loop: it compares the live pose with the next wall's opening and
// moves the thumb by what is missing. BeforeFrame calls it only while no planned frames are
// queued.
Monkey::Frame Monkey::SteerFrame() {
    --m_SteerFrames;
    const glm::vec2 home{0.5f * ui::ScreenWidth(), 0.75f * ui::ScreenHeight()};
    GameManager* game = GameManager::Instance;
    Player* player = game != nullptr ? game->player.Get() : nullptr;
    const AnimatorController* pose = player != nullptr ? player->animatorController.Get() : nullptr;
    // Steering also ends early when the run does, and a thumb still down is lifted where it last
    // was. Past this point game and player cannot be null, since pose was reached through them.
    if (m_SteerFrames <= 0 || pose == nullptr || !InRun()) {
        m_SteerFrames = 0;
        return m_Held ? Frame{{Event::Kind::Up, m_Last}} : Frame{};
    }
    if (!m_Held) {
        return {{Event::Kind::Down, home}};
    }
    // The middle of the next wall's opening; holes are left to chance.
    float target = 0.5f;
    const WorldGenerator* world = game->worldGenerator;
    // The number of walls passed is the index of the next one. A negative count must be raised to
    // 0 before the cast, or it would wrap to a huge index.
    const auto next = static_cast<size_t>(std::max(0, player->passedDoor));
    if (world != nullptr && next < world->doorList.size()) {
        const engine::GameObject* wall = world->doorList[next].Get();
        if (const Door* door = wall != nullptr ? wall->GetComponent<Door>() : nullptr) {
            // The window is cut to the range a pose can have before its middle is taken: from -0.2
            // to 0.4 the aim is 0.2, where the uncut middle would be 0.1.
            target = 0.5f * (std::clamp(door->ratioMin, 0.0f, 1.0f) + std::clamp(door->ratioMax, 0.0f, 1.0f));
        }
    }
    const float gap = target - pose->ratio;
    const float perPixel = std::max(pose->RatioPerPixel(), 1e-6f);
    const float limit = kThumbSpeed * ui::ScreenWidth() * kFrameDt;
    // The missing ratio is turned into pixels and capped at the thumb's pace. On a screen 450
    // pixels wide the cap is 18.75 pixels a frame, so a gap of 0.3 at 0.004 per pixel asks for 75
    // pixels and takes four frames. The floor on perPixel keeps the division from being by zero.
    const float x = m_Last.x + std::clamp(gap / perPixel, -limit, limit);
    if (x < 0.05f * ui::ScreenWidth() || x > 0.95f * ui::ScreenWidth()) {
        return {{Event::Kind::Up, m_Last}};  // off the edge: lift, and put the thumb down again next frame
    }
    return {{Event::Kind::Move, {x, m_Last.y}}};
}

void Monkey::Plan() {
    if (InRun()) {
        constexpr int total = kRunWeightSteer + kRunWeightDrag + kRunWeightTap + kRunWeightButton +
                              kRunWeightBurst + kRunWeightBack + kRunWeightLeave + kRunWeightWait +
                              kRunWeightKeys + kRunWeightKeySteer;
        int roll = UniformInt(0, total - 1);
        // Each test takes its weight off the roll, and the branch that brings it below zero wins.
        // A roll of 35 goes to 5 after steering, 2 after the keys and -4 at the key steering,
        // which is chosen. `total` must list the same weights as the chain.
        if ((roll -= kRunWeightSteer) < 0) {
            PlanSteer();
        } else if ((roll -= kRunWeightKeys) < 0) {
            PlanKeys();
        } else if ((roll -= kRunWeightKeySteer) < 0) {
            PlanKeySteer();
        } else if ((roll -= kRunWeightDrag) < 0) {
            PlanDrag();
        } else if ((roll -= kRunWeightTap) < 0) {
            PlanTap(RandomPoint(), UniformInt(0, 20));
        } else if ((roll -= kRunWeightButton) < 0) {
            PlanTap(PickButton().value_or(RandomPoint()), 0);
        } else if ((roll -= kRunWeightBurst) < 0) {
            PlanBurst();
        } else if ((roll -= kRunWeightBack) < 0) {
            m_Plan.push_back({{Event::Kind::Back, {}}});
        } else if ((roll -= kRunWeightLeave) < 0 && m_AppEvents) {
            PlanLeave();
        } else {
            PlanWait();
        }
        return;
    }
    constexpr int total = kWeightButton + kWeightTap + kWeightDrag + kWeightBurst + kWeightBack +
                          kWeightLeave + kWeightWait + kWeightKeys;
    int roll = UniformInt(0, total - 1);
    if ((roll -= kWeightKeys) < 0) {
        if (UniformInt(0, 3) == 0) {
            PlanKeySteer();
        } else {
            PlanKeys();
        }
    } else if ((roll -= kWeightButton) < 0) {
        // With no button to press the gesture becomes a quick tap at a random point, so the draw
        // is not lost.
        if (const std::optional<glm::vec2> at = PickButton()) {
            PlanTap(*at, UniformInt(0, 3) == 0 ? UniformInt(1, 4) : 0);
            return;
        }
        PlanTap(RandomPoint(), 0);
    } else if ((roll -= kWeightTap) < 0) {
        PlanTap(RandomPoint(), UniformInt(0, 1) == 0 ? 0 : UniformInt(1, 20));
    } else if ((roll -= kWeightDrag) < 0) {
        PlanDrag();
    } else if ((roll -= kWeightBurst) < 0) {
        PlanBurst();
    } else if ((roll -= kWeightBack) < 0) {
        m_Plan.push_back({{Event::Kind::Back, {}}});
    } else if ((roll -= kWeightLeave) < 0 && m_AppEvents) {
        PlanLeave();
    } else {
        PlanWait();
    }
}

void Monkey::BeforeFrame() {
    if (done()) {
        return;
    }
    // A new gesture is drawn only once the last has fully played out, so the queue and the
    // steering are never active together.
    if (m_Plan.empty() && m_SteerFrames == 0) {
        Plan();
    }
    Frame frame;
    if (m_Plan.empty()) {
        frame = SteerFrame();
    } else {
        frame = std::move(m_Plan.front());
        m_Plan.pop_front();
    }
    for (const Event& e : frame) {
        // The budget can run out in the middle of a frame; the events left in it are then dropped.
        if (m_Sent >= m_Events) {
            break;
        }
        ++m_Sent;
        switch (e.kind) {
            case Event::Kind::Down:
                engine::Input::PointerDown(e.at);
                m_Held = true;
                break;
            case Event::Kind::Move:
                engine::Input::PointerMove(e.at);
                break;
            case Event::Kind::Up:
                engine::Input::PointerUp(e.at);
                m_Held = false;
                break;
            case Event::Kind::Back:
                engine::Input::BackKeyDown();
                engine::Input::BackKeyUp();
                break;
            case Event::Kind::Key:
                engine::Input::NavKeyDown(static_cast<engine::NavKey>(static_cast<int>(e.at.x)));
                break;
            case Event::Kind::Steer:
                engine::Input::SetSteer(e.at.x);
                break;
            case Event::Kind::Wait:
                break;
            case Event::Kind::App:
                if (m_AppEvents) {
                    m_AppEvents(e.app);
                }
                break;
        }
        // Only pointer events carry a screen position. Keys and steering keep other values in
        // `at`, and storing those would make SteerFrame move or lift the thumb from a wrong place.
        if (e.kind == Event::Kind::Down || e.kind == Event::Kind::Move || e.kind == Event::Kind::Up) {
            m_Last = e.at;
        }
    }
    if (m_Sent >= m_Events) {
        m_Plan.clear();
        m_SteerFrames = 0;
        // Clearing the queue may have thrown away the zero that ends a key steer, so the axis is
        // released here.
        engine::Input::SetSteer(0.0f);
    }
}

void Monkey::Count() {
    GameManager* game = GameManager::Instance;
    ShellManager* shell = ShellManager::Instance;
    if (game != nullptr) {
        const bool inGame = game->State() == GameManager::E_State::GAME;
        const auto* mode = game->modeManager != nullptr
                               ? dynamic_cast<const NormalMode*>(game->modeManager->current)
                               : nullptr;
        const bool over = mode != nullptr && mode->isOver;
        // The flag can stay up for many frames, so only its rise counts. If the state is still
        // GAME at that moment the level counts as lost, otherwise as won.
        if (over && !m_WasOver) {
            ++(inGame ? m_LevelsLost : m_LevelsWon);
        }
        m_WasOver = over;
        const Player* player = game->player.Get();
        const bool crash = player != nullptr && player->isCrash;
        if (crash && !m_WasCrash) {
            ++m_WallCrashes;
        }
        m_WasCrash = crash;
    }
    if (shell != nullptr) {
        const ShellMenu* menu = shell->activeMenu.Get();
        // A menu is counted when it differs from the last frame's. A frame with no active menu
        // clears the memory, so the same menu coming back after it counts again.
        if (menu != nullptr && menu != m_Menu) {
            ++m_Menus[ShellManager::MenuName(menu->menuType)];
            // Entering the HUD sets up a run.
            if (menu == shell->GetMenu(E_MenuType::GameMenu)) {
                ++m_LevelsStarted;
            }
        }
        m_Menu = menu;
    }
    std::vector<engine::Ref<engine::GameObject>> open;
    for (const BackKeyManager::PopupStruct& entry : BackKeyManager::Instance()._stack) {
        engine::GameObject* obj = entry._obj.Get();
        if (obj == nullptr) {
            continue;
        }
        // A dialog counts once for as long as it stays on the back-key stack. The list is rebuilt
        // every frame, so one that leaves and returns counts a second time.
        const bool known =
            std::any_of(m_OpenDialogs.begin(), m_OpenDialogs.end(),
                        [obj](const engine::Ref<engine::GameObject>& r) { return r.Get() == obj; });
        if (!known) {
            ++m_Dialogs[ui::BaseName(*obj)];
        }
        open.emplace_back(obj);
    }
    m_OpenDialogs = std::move(open);
}

void Monkey::AfterFrame() {
    // Returning before the frame counter moves leaves m_Frames at the frame that failed, which
    // FailureJson reports.
    if (failed()) {
        return;
    }
    ++m_Frames;
    Count();
    if (std::optional<std::string> broken = m_Invariants.Check()) {
        m_Failure = std::move(broken);
        // The count includes the events sent just before this frame, among them any that led to
        // the failure.
        m_FailedAt = m_Sent;
    }
}

std::string Monkey::ToJson() const {
    // The ordered type keeps the keys in the order they are written here instead of sorting them.
    nlohmann::ordered_json j;
    j["events"] = m_Sent;
    j["frames"] = m_Frames;
    j["levelsStarted"] = m_LevelsStarted;
    j["levelsWon"] = m_LevelsWon;
    j["levelsLost"] = m_LevelsLost;
    j["dialogs"] = m_Dialogs;
    j["menus"] = m_Menus;
    j["wallCrashes"] = m_WallCrashes;
    j["quits"] = m_Quits;
    j["leaves"] = m_Leaves;
    j["seed"] = m_Seed;
    return j.dump();
}

std::string Monkey::FailureJson() const {
    // An empty string stands for a run without a failure.
    if (!m_Failure) {
        return {};
    }
    nlohmann::ordered_json j;
    j["failed"] = true;
    j["event"] = m_FailedAt;
    j["frame"] = m_Frames;
    j["seed"] = m_Seed;
    j["invariant"] = *m_Failure;
    return j.dump();
}

}  // namespace test
