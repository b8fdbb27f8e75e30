// A run in its steady state allocates nothing: after a warm-up level, every tick of the next run —
// wall passes, triggers, coin pickups, the holes' ray casts, animation blends, the sprint, and the
// render bookkeeping of each frame — is counted through operator new and Bullet's allocator.
#include <gtest/gtest.h>

#include <LinearMath/btAlignedAllocator.h>

#include <cstdlib>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "engine/core/Input.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "game/flow/GameManager.h"
#include "game/progress/LocalDataManager.h"
#include "game/progress/LocalDataType.h"
#include "game/runner/Player.h"
#include "tests/support/GameHarness.h"
#include "tests/support/alloc/AllocationCounter.h"
#include "tests/support/bot/RunBot.h"

namespace {

void* CountedBulletAlloc(size_t size) {
    test::AllocationCounter::Add();
    return std::malloc(size == 0 ? 1 : size);
}
void BulletFree(void* p) {
    std::free(p);
}

// The game booted on a fresh save at `level`, played by a bot through the touch input, frames drawn
// through the null renderer so that the render bookkeeping takes part.
class BotSession {
public:
    BotSession(test::RunBot::Mode mode, int level) : m_Bot(mode, 7, 1 << 30) {
        btAlignedAllocSetCustom(CountedBulletAlloc, BulletFree);
        LocalDataManager::SetLocalData(LocalDataType::Level, level);
        engine::Screen::SetDrawing(true);
    }
    ~BotSession() {
        engine::Input::Reset();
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
    static test::GameHarnessDef HarnessDef() {
        test::GameHarnessDef def;
        def.quality = "High";
        return def;
    }
    test::GameHarness m_Harness{HarnessDef()};
    test::RunBot m_Bot;
};

struct Case {
    const char* name;
    test::RunBot::Mode mode;
    int level;
};

class RunAllocationTest : public ::testing::TestWithParam<Case> {};

TEST_P(RunAllocationTest, FramesOfARunAllocateNothing) {
    const Case& c = GetParam();
    BotSession session(c.mode, c.level);
    // Warm-up: a whole level, so that every pool, buffer and effect has been used once.
    ASSERT_TRUE(session.PlayUntilRun(1, 60 * 300)) << "the first level never ended";
    std::vector<std::string> allocating;
    int counted = 0;
    int passed = 0;
    bool crashed = false;
    // The run set-up (the frame that enters the run) is not steady state: the track is rebuilt there.
    session.Frame();
    // One run, to its judgement (a win, or a fall that the bot does not continue).
    const size_t judged = session.bot().results().size();
    for (int i = 0; i < 60 * 120 && session.Running() && session.bot().results().size() == judged; ++i) {
        const Player* player = GameManager::Instance->player.Get();
        const bool counting = player != nullptr && !player->isEndState;
        const uint64_t made = session.Frame();
        if (!counting || !session.Running()) {
            continue;
        }
        ++counted;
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
    EXPECT_FALSE(crashed) << "the perfect bot should pass every wall";
    EXPECT_TRUE(allocating.empty()) << c.name << ": " << allocating.size() << " allocating frames of "
                                    << counted
                                    << ", first: " << fmt::format("{}", fmt::join(allocating, "; "));
}

INSTANTIATE_TEST_SUITE_P(Bots, RunAllocationTest,
                         ::testing::Values(Case{"perfect", test::RunBot::Mode::Perfect, 3},
                                           Case{"perfect_level5", test::RunBot::Mode::Perfect, 5}),
                         [](const ::testing::TestParamInfo<Case>& p) { return std::string(p.param.name); });

}  // namespace
