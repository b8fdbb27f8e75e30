// Monkey: feeds pseudo-random input into the real game — presses, releases, taps anywhere and on the
// centres of the buttons on show, drags of every size and speed, back keys, bursts of taps faster than
// the click throttle, the keys and a controller's buttons (focus moves, confirms, start, held
// steering), waits, and (given an app to send them to) leaving the application and coming back — and
// checks the game's invariants after every frame. It stops at the first broken invariant, naming the
// event and the seed that led there.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/app/FocusTracker.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "tests/support/bot/Invariants.h"

namespace test {

class Monkey {
public:
    Monkey(uint32_t seed, int64_t events);

    // Before the scene's tick: this frame's input events.
    void BeforeFrame();
    // After the tick: the invariants and the session's counts.
    void AfterFrame();
    // The game asked to quit (its exit dialog); the monkey carries on with the same scene.
    void QuitRefused() { ++m_Quits; }
    // Where the focus events go (the app's tracker); without it the monkey never leaves the game.
    void SetAppEvents(std::function<void(engine::FocusTracker::Event)> send) {
        m_AppEvents = std::move(send);
    }

    bool done() const { return failed() || (m_Sent >= m_Events && m_Plan.empty()); }
    bool failed() const { return m_Failure.has_value(); }
    int64_t eventsSent() const { return m_Sent; }
    // {"events":N,"frames":F,"levelsStarted":..,"levelsWon":..,"levelsLost":..,"dialogs":{..},
    //  "menus":{..},"wallCrashes":..,"quits":..,"leaves":..,"seed":S}
    std::string ToJson() const;
    // {"failed":true,"event":N,"frame":F,"seed":S,"invariant":"..."}; empty while nothing failed.
    std::string FailureJson() const;
    const std::optional<std::string>& failure() const { return m_Failure; }

private:
    // One primitive input; a wait marks the first of its empty frames and counts once.
    struct Event {
        enum class Kind { Down, Move, Up, Back, Wait, App, Key, Steer } kind = Kind::Move;
        glm::vec2 at{0.0f};  // Key: at.x is the NavKey; Steer: at.x is the axis
        engine::FocusTracker::Event app = engine::FocusTracker::Event::FocusLost;
    };
    using Frame = std::vector<Event>;

    void Plan();
    void PlanTap(glm::vec2 at, int holdFrames);
    void PlanDrag();
    void PlanBurst();
    void PlanWait();
    // Away from the game and back: one or two ways out, a stretch away, the ways back in any order.
    void PlanLeave();
    void PlanKeys();
    void PlanKeySteer();
    // In a run: plan a stretch of steering towards the next wall's opening (the frames are made one by
    // one, from the live pose).
    void PlanSteer();
    Frame SteerFrame();
    bool InRun() const;
    std::optional<glm::vec2> PickButton();
    glm::vec2 RandomPoint();
    glm::vec2 Clamp(glm::vec2 p) const;
    float Uniform(float lo, float hi);
    int UniformInt(int lo, int hi);  // inclusive
    void Count();

    std::mt19937 m_Rng;  // its own stream: the game's draws stay the game's
    uint32_t m_Seed;
    int64_t m_Events;
    int64_t m_Sent = 0;
    int64_t m_Frames = 0;
    std::deque<Frame> m_Plan;  // the frames of the gesture in progress
    int m_SteerFrames = 0;
    bool m_Held = false;
    glm::vec2 m_Last{0.0f};

    Invariants m_Invariants;
    std::optional<std::string> m_Failure;
    int64_t m_FailedAt = 0;

    // What the session went through.
    int m_LevelsStarted = 0;
    int m_LevelsWon = 0;
    int m_LevelsLost = 0;
    int m_WallCrashes = 0;
    int m_Quits = 0;
    int m_Leaves = 0;
    std::function<void(engine::FocusTracker::Event)> m_AppEvents;
    std::map<std::string, int> m_Dialogs;
    std::map<std::string, int> m_Menus;
    std::vector<engine::Ref<engine::GameObject>> m_OpenDialogs;
    const void* m_Menu = nullptr;
    bool m_WasOver = false;
    bool m_WasCrash = false;
};

}  // namespace test
