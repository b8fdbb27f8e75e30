// RunBot: plays the game through the pointer, as a player's thumb would. Before every frame it feeds
// engine::Input: a tap on the free screen of the start menu to begin a level, and during the run a
// held touch that slides sideways at a thumb's pace. The perfect bot reads the next wall or hole ahead
// and steers the pose into the middle of the ratios its opening admits; the idle bot never drags; the
// random bot drags to random poses; the human bot steers with a person's limits from what the screen
// shows (HumanPlayer). On the end-of-run dialogs it taps what a player would: continue
// after a win, turn its cards, decline after a loss (or the video, when allowed, and the gift's video),
// no to the questions; when the start menu shows the shop's red dot it buys a role. After every level
// it reports one result.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Ref.h"
#include "tests/support/bot/HumanPlayer.h"

class Hole;
class Player;

namespace engine {
class GameObject;
}

namespace test {

class RunBot {
public:
    enum class Mode { Perfect, Idle, Random, Human };

    struct LevelResult {
        int level = 0;
        bool win = false;
        int coins = 0;
        int crashes = 0;
        int falls = 0;
        int perfect = 0;  // walls passed without a crash
        int sprints = 0;
        int continues = 0;     // runs resumed by a video on the lose dialog
        int unlocks = 0;       // roles bought in the shop before this level
        int cards = 0;         // cards turned after this level
        int cardCoins = 0;     // what the turned cards showed in coins
        int giftCoins = 0;     // what an opened gift paid in coins
        int spent = 0;         // the unlock prices paid in the shop before this level
        double seconds = 0.0;  // game time from the start tap to the judgement
        // The walls whose opening the pose had to fit: met outside the sprint (a sprint bursts every
        // wall whatever the pose), and of those the ones passed without a crash. A wall that crashed
        // the runner counts once, when it is finally passed.
        int walls = 0;
        int passed = 0;
        int sprintWalls = 0;  // walls burst by the sprint (in neither count above)
        // Crashes by the edge of the opening they hit (Player::crashEdge).
        int hitTop = 0;
        int hitSide = 0;
        int fellKind = -1;  // the wall kind of the hole whose walkway the runner fell from, -1: none
        // {"level":L,"result":"win"|"lose","coins":C,...}
        std::string ToJson() const;
    };

    // A human thumb: at most this fraction of the screen width per second.
    static constexpr float kThumbSpeed = 2.5f;
    // A level that has not been judged after this much game time counts as stuck.
    static constexpr double kStuckSeconds = 300.0;

    // Walls met, passed clean and crashes by edge, for one wall kind or for all.
    struct WallTally {
        int walls = 0;
        int clean = 0;
        int hitTop = 0;
        int hitSide = 0;
    };
    static constexpr int kWallKinds = 5;

    static std::optional<Mode> ParseMode(std::string_view name);

    // `takeVideos`: on the lose dialog the bot continues by video (once per level) when one is ready.
    // `human`: the human bot's reaction time and aiming error.
    RunBot(Mode mode, uint32_t seed, int levels, bool takeVideos = false, HumanPlayer::Limits human = {});

    // Before the scene's tick: this frame's pointer events.
    void BeforeFrame();
    // After the tick: watches the run and records results.
    void AfterFrame();

    bool done() const { return m_Results.size() >= static_cast<size_t>(m_Levels) || m_Stuck; }
    bool stuck() const { return m_Stuck; }
    const std::string& stuckReason() const { return m_StuckReason; }
    const std::vector<LevelResult>& results() const { return m_Results; }
    // Results not yet taken by TakeNewResults (for printing as they come).
    std::vector<LevelResult> TakeNewResults();
    // The whole session: levels played and lost, and the share of walls passed clean, overall and per
    // wall kind. {"levels":N,"won":W,"lost":[{"level":L,"fell":K}],"walls":..,"clean":..,"share":..,
    // "hitTop":..,"hitSide":..,"sprintWalls":..,"kinds":[{"kind":0,"walls":..,...},...],
    // "holes":[{"kind":0,"crossed":..,"fell":..},...]}
    std::string SummaryJson() const;

private:
    enum class Phase { Menu, Shop, Run, Judged };
    struct Obstacle {
        double from = 0.0;  // path fractions over which the pose must fit
        double to = 0.0;
        float ratioMin = 0.0f;
        float ratioMax = 1.0f;
        bool wall = false;  // walls in track order, then the holes
    };

    void ReadTrack();
    bool InStartMenu() const;
    bool RunActive() const;
    std::optional<float> TargetRatio();
    void Steer(float target);
    void Lift();
    // The end-of-run screens: the dialog on top gets its button tapped (the back key when it has none
    // of the bot's choices) after a human pause. True when the bot acted.
    bool AnswerDialog();
    // The card dialog: turn the cards while picks remain, then the video for more (when allowed) or on.
    bool AnswerCards(engine::GameObject& dialog);
    // In the shop: one random unlock, then back to the start menu.
    void Shop();
    bool TapButton(std::string_view name, const engine::GameObject* under);
    void Tap(glm::vec2 at);

    // The scorer: what happened at each wall of the run (read from the game's own counters; the bots
    // do not steer by these).
    enum class WallState : uint8_t { Ahead, Met, Sprint, Hidden };
    void ScoreWalls(Player& player);
    int WallKind(const Player& player, int index) const;

    Mode m_Mode;
    std::optional<HumanPlayer> m_Human;
    // CONTOUR_BOT_TRACE set: the run's state twice a second on stderr.
    bool m_Trace = false;
    double m_NextTraceAt = 0.0;
    std::mt19937 m_Rng;  // its own stream: the bot never shifts the game's draws
    int m_Levels;
    Phase m_Phase = Phase::Menu;
    double m_PhaseTime = 0.0;
    bool m_Tapping = false;
    bool m_Touching = false;
    glm::vec2 m_Touch{0.0f};
    std::vector<Obstacle> m_Track;
    float m_RandomTarget = 0.5f;
    double m_NextRandomAt = 0.0;

    LevelResult m_Current;
    double m_StartTime = 0.0;
    bool m_WasCrash = false;
    bool m_WasRagdoll = false;
    bool m_WasRun = false;
    bool m_CrashSinceLastPass = false;
    int m_LastPassed = 0;
    int m_LastEntered = 0;
    std::vector<WallState> m_WallState;
    std::vector<bool> m_WallCrashed;
    std::array<WallTally, kWallKinds> m_Kinds{};
    int m_SprintWalls = 0;
    // Holes: the placed ones of this run (read at its first frame), which have begun a crossing, and
    // per hole kind the crossings begun (never in the sprint, where the fall test rests) and the falls.
    std::vector<engine::Ref<Hole>> m_Holes;
    std::vector<bool> m_HoleMet;
    bool m_HolesRead = false;
    std::array<int, kWallKinds> m_HolesCrossed{};
    std::array<int, kWallKinds> m_HoleFalls{};
    int m_CoinBase = 0;
    bool m_CoinBaseTaken = false;

    bool m_Bought = false;  // this shop visit
    int m_Spent = 0;        // since the last result
    // The card dialog's cards already counted, and the gift dialog already counted (live objects only).
    std::vector<const void*> m_CountedCards;
    const void* m_CountedGift = nullptr;
    int m_Unlocks = 0;       // since the last result
    bool m_RunSeen = false;  // the run of this level has begun (its judgement counts)
    bool m_TakeVideos = false;
    bool m_VideoTaken = false;  // this level
    double m_DialogSince = -1.0;
    const void* m_Dialog = nullptr;  // the dialog on top when m_DialogSince was taken

    std::vector<LevelResult> m_Results;
    size_t m_Taken = 0;
    bool m_Stuck = false;
    std::string m_StuckReason;
};

}  // namespace test
