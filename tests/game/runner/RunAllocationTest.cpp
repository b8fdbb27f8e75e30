// A run in its steady state allocates nothing: after a warm-up level, every tick of the next run —
// wall passes, crashes and their analytics, triggers, coin pickups, the holes' ray casts, animation
// blends, the sprint, a run resumed after a fall, and the render bookkeeping of each frame — is counted
// through operator new and Bullet's allocator. The fall itself and the lose dialog are not counted.
#include <gtest/gtest.h>

#include <LinearMath/btAlignedAllocator.h>

#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/host/Host.h"
#include "game/flow/GameManager.h"
#include "game/progress/LocalDataManager.h"
#include "game/progress/LocalDataType.h"
#include "game/runner/AnimatorController.h"
#include "game/runner/Player.h"
#include "tests/support/GameHarness.h"
#include "tests/support/alloc/AllocationCounter.h"
#include "tests/support/bot/RunBot.h"
#include "tests/support/bot/UiProbe.h"

namespace {

// A host whose rewarded video is always ready and closes at once. It answers without allocating, so
// that the game's own host calls (analytics on every crash) are what is counted.
class InstantVideoHost final : public engine::Host {
public:
    engine::HostValue Call(std::string_view method, const std::vector<engine::HostArg>& /*args*/) override {
        if (method == "internalIsVideoAdsReady") {
            return true;
        }
        if (method == "internalShowVideoAds") {
            SendCallback("Platform", "VideoAdsClosedCallBack", "rewardedVideo");
        }
        return {};
    }
};

// The game booted on a fresh save at `level`, played by a bot through the touch input, frames drawn
// through the null renderer so that the render bookkeeping takes part. With `videos` the bot continues
// after a fall by a video of the host above.
class BotSession {
public:
    BotSession(test::RunBot::Mode mode, int level, bool videos)
        : m_Harness(HarnessDef(videos ? &m_Host : nullptr)), m_Bot(mode, 7, 1 << 30, videos) {
        btAlignedAllocSetCustom(test::AllocationCounter::CountedMalloc, test::AllocationCounter::CountedFree);
        // The harness keeps a copy of every log line, which the game's own logging (formatted on the
        // stack, written to stderr) does not: info lines such as a crash's analytics stay out of it.
        engine::Log::SetMinLevel(engine::LogLevel::Warning);
        LocalDataManager::SetLocalData(LocalDataType::Level, level);
        engine::Screen::SetDrawing(true);
    }
    ~BotSession() {
        engine::Input::Reset();
        engine::Log::SetMinLevel(engine::LogLevel::Info);
        btAlignedAllocSetCustom(nullptr, nullptr);
    }

    // One frame; returns the allocations of the engine and the game: the input's new frame and the
    // tick. The bot's own bookkeeping around them (reading the track, planning touches) is the test's.
    uint64_t Frame() {
        const test::AllocationScope input;
        engine::Input::BeginFrame();
        uint64_t made = input.Made();
        m_Bot.BeforeFrame();
        const test::AllocationScope tick;
        m_Harness.Tick();
        made += tick.Made();
        m_Bot.AfterFrame();
        return made;
    }
    bool Running() const {
        return GameManager::Instance != nullptr &&
               GameManager::Instance->State() == GameManager::E_State::GAME;
    }
    // Frames until the bot has judged `levels` levels and the next run is under way.
    // (A judged run may still be in the run state for a while: a fall, the finish slow-down.)
    bool PlayUntilRun(size_t levels, int maxFrames) {
        int frames = 0;
        auto until = [&](auto&& done) {
            for (; frames < maxFrames; ++frames) {
                if (done()) {
                    return true;
                }
                Frame();
            }
            return false;
        };
        return until([&] { return m_Bot.results().size() >= levels; }) && until([&] { return !Running(); }) &&
               until([&] { return Running(); });
    }
    const test::RunBot& bot() const { return m_Bot; }

private:
    static test::GameHarnessDef HarnessDef(engine::Host* host) {
        test::GameHarnessDef def;
        def.quality = "High";
        def.host = host;
        return def;
    }
    InstantVideoHost m_Host;  // outlives the game
    test::GameHarness m_Harness;
    test::RunBot m_Bot;
};

// The runner between the first input of a run and its end: running, not falling (the ragdoll, the
// lose dialog and the video are the run's end, even when a continue follows), not past the last wall.
bool SteadyRun(const Player& player) {
    const GameManager& game = *GameManager::Instance;
    const AnimatorController* pose = player.animatorController.Get();
    return !player.isEndState && !game.isInHole && (pose == nullptr || !pose->IsRagdoll()) &&
           test::ui::TopDialog() == nullptr;
}

struct AllocationCase {
    const char* name;
    test::RunBot::Mode mode;
    int level;  // the warm-up level; the counted run is the next one
    bool videos = false;
};
// Printed as its name: CTest's test names carry the printed parameter, and bytes would change between builds.
void PrintTo(const AllocationCase& c, std::ostream* os) {
    *os << c.name;
}

class RunAllocationTest : public ::testing::TestWithParam<AllocationCase> {};

TEST_P(RunAllocationTest, FramesOfARunAllocateNothing) {
    const AllocationCase& c = GetParam();
    BotSession session(c.mode, c.level, c.videos);
    // Warm-up: a whole level, so that every pool, buffer and effect has been used once.
    ASSERT_TRUE(session.PlayUntilRun(1, 60 * 300)) << "the first level never ended";
    std::vector<std::string> allocating;
    int counted = 0;
    int passed = 0;
    bool crashed = false;
    bool fell = false;
    bool resumed = false;  // counted frames after a fall, so the run was continued
    bool wasSteady = false;
    // The run set-up (the frame that enters the run) is not steady state: the track is rebuilt there.
    session.Frame();
    // One run, to its judgement (a win, or a fall that the bot does not continue).
    const size_t judged = session.bot().results().size();
    for (int i = 0; i < 60 * 120 && session.Running() && session.bot().results().size() == judged; ++i) {
        const Player* player = GameManager::Instance->player.Get();
        const bool steady = player != nullptr && SteadyRun(*player);
        // The press that resumes a run after a continue starts it again, as the first press did.
        const bool counting = steady && wasSteady;
        wasSteady = steady;
        const uint64_t made = session.Frame();
        fell = fell || (GameManager::Instance != nullptr && GameManager::Instance->isInHole);
        if (!counting || !session.Running()) {
            continue;
        }
        ++counted;
        resumed = resumed || fell;
        if (made > 0 && allocating.size() < 20) {
            allocating.push_back(fmt::format("t={:.2f} allocations={} passed={} crash={} streak={}",
                                             engine::Time::time(), made, player->passedDoor, player->isCrash,
                                             player->perfectNum));
        }
        if (const Player* p = GameManager::Instance->player.Get()) {
            passed = p->passedDoor;
            crashed = crashed || p->isCrash;
        }
    }
    EXPECT_GE(counted, 300) << "the run was too short to show a steady state";
    EXPECT_GT(passed, 0);
    if (c.mode == test::RunBot::Mode::Perfect) {
        EXPECT_FALSE(crashed) << "the perfect bot should pass every wall";
    } else {
        EXPECT_TRUE(crashed) << "the case is there for the crashes";
    }
    if (c.videos) {
        EXPECT_TRUE(resumed) << "the case is there for a run continued after a fall";
    }
    EXPECT_TRUE(allocating.empty()) << c.name << ": " << allocating.size() << " allocating frames of "
                                    << counted
                                    << ", first: " << fmt::format("{}", fmt::join(allocating, "; "));
}

INSTANTIATE_TEST_SUITE_P(
    Bots, RunAllocationTest,
    ::testing::Values(AllocationCase{"perfect", test::RunBot::Mode::Perfect, 3},  // a snow level
                      AllocationCase{"perfect_level5", test::RunBot::Mode::Perfect, 5},
                      AllocationCase{"perfect_snow8", test::RunBot::Mode::Perfect, 7},
                      // Level 11's walls and level 3's crashes and fall burst into more pieces, pairs and
                      // contacts than the warm-up level did: new high-water marks for the physics.
                      AllocationCase{"perfect_level11", test::RunBot::Mode::Perfect, 10},
                      AllocationCase{"random_continue", test::RunBot::Mode::Random, 2, true}),
    [](const ::testing::TestParamInfo<AllocationCase>& p) { return std::string(p.param.name); });

}  // namespace
