// The synthesised bank: every id has a clean clip, loops start and end in silence, streak sounds
// climb, and the "Audio/AudioManager" template binds every id to its own shared clip.
#include "content/audio/SoundBank.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>

#include "engine/audio/AudioDevice.h"
#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/prefs/PreferenceStore.h"
#include "game/platform/AudioManager.h"
#include "game/progress/LocalDataManager.h"

namespace {

using content::SoundBank;

// Tests the sound bank on its raw samples and then through the manager the game plays it with.
// PeakOf and Fundamental turn 16-bit samples into a loudness and a pitch, which the first tests
// hold against limits and against neighbouring sounds. Later tests cover when clips are rendered
// and that rendering takes no draws from the shared random generator. The last test needs a silent
// audio device and a bound preference store, so it has its own fixture.
constexpr float kFullScale = 32767.0f;

// Covers from up to but not including to, cut off at the end of the data; an empty range gives 0.
// Samples are widened to int first because -32768 has no positive counterpart in 16 bits.
float PeakOf(const std::vector<int16_t>& pcm, size_t from, size_t to) {
    int peak = 0;
    for (size_t i = from; i < to && i < pcm.size(); ++i) {
        peak = std::max(peak, std::abs(static_cast<int>(pcm[i])));
    }
    return static_cast<float>(peak) / kFullScale;
}

// Fundamental frequency by autocorrelation over the first `window` samples: the shortest lag whose
// correlation comes within a few percent of the best, which avoids picking a multiple of the period.
float Fundamental(const std::vector<int16_t>& pcm, size_t window) {
    const size_t minLag = 30;   // 1470 Hz
    const size_t maxLag = 600;  // 73 Hz
    std::vector<double> r(maxLag + 1, 0.0);
    double best = 0.0;
    for (size_t lag = minLag; lag <= maxLag; ++lag) {
        double sum = 0.0;
        // Keeping i + lag below the window means no read goes past it. The caller has to pass a
        // window longer than 600 samples and no longer than the clip.
        for (size_t i = 0; i + lag < window; ++i) {
            sum += static_cast<double>(pcm[i]) * pcm[i + lag];
        }
        // Longer lags have fewer pairs to add up, 2400 at lag 600 in a window of 3000, so the sum
        // is averaged to make lags comparable.
        r[lag] = sum / static_cast<double>(window - lag);
        best = std::max(best, r[lag]);
    }
    for (size_t lag = minLag + 1; lag < maxLag; ++lag) {
        // A tone with a period of 100 samples also correlates at 200 and 300. Scanning upwards and
        // taking the first local peak within a tenth of the best returns 100, which is 441 Hz at
        // 44100 samples a second. Both ends are left out so that each lag has two neighbours.
        if (r[lag] >= 0.9 * best && r[lag] >= r[lag - 1] && r[lag] >= r[lag + 1]) {
            return static_cast<float>(engine::AudioClip::kSampleRate) / static_cast<float>(lag);
        }
    }
    // No peak found. In the streak test this fails at once, since each pitch must exceed a
    // previous value that starts at 0.
    return 0.0f;
}

TEST(SoundBankTest, EveryIdHasANamedClipLoudButNeverClipping) {
    for (int32_t i = 0; i < kSoundIdsCount; ++i) {
        const auto id = static_cast<SoundIds>(i);
        const auto& clip = SoundBank::Clip(id);
        ASSERT_NE(clip, nullptr) << SoundIdsName(id);
        EXPECT_EQ(clip->name(), SoundIdsName(id));
        EXPECT_GT(clip->length(), 0.02f) << clip->name();
        EXPECT_LT(clip->length(), 10.0f) << clip->name();
        const float peak = PeakOf(clip->samples(), 0, clip->sampleCount());
        EXPECT_LE(peak, 0.9f) << clip->name();
        EXPECT_GE(peak, 0.85f) << clip->name() << " is normalised to the common peak";
        EXPECT_GT(SoundBank::Volume(id), 0.0f) << clip->name();
        EXPECT_LE(SoundBank::Volume(id), 1.0f) << clip->name();
    }
    // The count is one past the last id, and asking for it must give null.
    EXPECT_EQ(SoundBank::Clip(static_cast<SoundIds>(kSoundIdsCount)), nullptr);
}

TEST(SoundBankTest, LoopsStartAndEndInSilenceWithTheirTailsInside) {
    const std::set<SoundIds> loops{SoundIds::Game_run, SoundIds::Game_slide, SoundIds::Game_speed_up,
                                   SoundIds::Bgm0,     SoundIds::Bgm1,       SoundIds::Bgm_ui};
    for (int32_t i = 0; i < kSoundIdsCount; ++i) {
        const auto id = static_cast<SoundIds>(i);
        EXPECT_EQ(SoundBank::Loops(id), loops.count(id) == 1) << SoundIdsName(id);
    }
    for (const SoundIds id : loops) {
        const auto& pcm = SoundBank::Clip(id)->samples();
        // Guards the reads below: front and back need samples, and size minus 220 would wrap
        // around to a huge number on a shorter clip.
        ASSERT_GT(pcm.size(), 4410u) << SoundIdsName(id);
        EXPECT_LE(std::abs(pcm.front()) / kFullScale, 0.01f) << SoundIdsName(id);
        EXPECT_LE(std::abs(pcm.back()) / kFullScale, 0.01f) << SoundIdsName(id);
        // The last 5 ms are quiet already before the edge ramp: no note is cut by the loop point.
        EXPECT_LE(PeakOf(pcm, pcm.size() - 220, pcm.size()), 0.03f) << SoundIdsName(id);
    }
    for (const SoundIds id : {SoundIds::Bgm0, SoundIds::Bgm1, SoundIds::Bgm_ui}) {
        EXPECT_GE(SoundBank::Clip(id)->length(), 3.0f) << SoundIdsName(id);
        EXPECT_LT(SoundBank::Volume(id), SoundBank::Volume(SoundIds::Game_hit)) << "music sits under effects";
        EXPECT_LT(SoundBank::Volume(id), SoundBank::Volume(SoundIds::Game_pass0));
    }
}

TEST(SoundBankTest, StreakSoundsRiseInPitch) {
    const auto risesFrom = [](SoundIds first, size_t window) {
        float previous = 0.0f;
        for (int32_t k = 0; k < 5; ++k) {
            // Relies on the enum listing the five steps of a streak one after another, starting at
            // first.
            const auto id = static_cast<SoundIds>(static_cast<int32_t>(first) + k);
            const float pitch = Fundamental(SoundBank::Clip(id)->samples(), window);
            EXPECT_GT(pitch, previous) << SoundIdsName(id);
            previous = pitch;
        }
    };
    risesFrom(SoundIds::Game_pass0, 3000);  // before the second strike of the chime
    risesFrom(SoundIds::Game_pass0a, 3000);
}

TEST(SoundBankTest, SynthesisIsReproducibleAndLeavesTheGameRandomAlone) {
    engine::Random::InitState(42);
    const int expected = engine::Random::Range(0, 1 << 30);
    // The same seed is set again, so the draw at the end matches only if synthesis and rendering
    // took nothing from the generator in between.
    engine::Random::InitState(42);
    const SoundBank::Clips again = SoundBank::Synthesise();
    for (const auto& clip : again) {
        EXPECT_FALSE(clip->prepared()) << clip->name() << " renders on first use";
        clip->Prepare();  // a first play in a dialog must not move the game's draws either
    }
    EXPECT_EQ(engine::Random::Range(0, 1 << 30), expected);
    for (int32_t i = 0; i < kSoundIdsCount; ++i) {
        EXPECT_EQ(again[static_cast<size_t>(i)]->samples(),
                  SoundBank::All()[static_cast<size_t>(i)]->samples())
            << SoundIdsName(static_cast<SoundIds>(i));
    }
}

TEST(SoundBankTest, MenuAndRunSoundsAreRenderedAtBootTheRestOnFirstPlay) {
    const SoundBank::Clips& bank = SoundBank::All();
    int later = 0;
    for (int32_t i = 0; i < kSoundIdsCount; ++i) {
        const auto id = static_cast<SoundIds>(i);
        if (SoundBank::MadeAtBoot(id)) {
            EXPECT_TRUE(bank[static_cast<size_t>(i)]->prepared()) << SoundIdsName(id);
        } else {
            // Late clips are only counted, not checked for being unrendered: the bank is shared,
            // and another test that read their samples may have rendered them already.
            ++later;
        }
    }
    EXPECT_GT(later, 0);
    // What a run plays, looping or not, is there before the first press.
    for (const SoundIds id : {SoundIds::Bgm1, SoundIds::Bgm_ui, SoundIds::Game_run, SoundIds::Game_hit,
                              SoundIds::Game_pass0, SoundIds::Game_pass4a, SoundIds::Game_finish,
                              SoundIds::Game_collect, SoundIds::UI_continue, SoundIds::Ui_click}) {
        EXPECT_TRUE(SoundBank::MadeAtBoot(id)) << SoundIdsName(id);
    }
    EXPECT_FALSE(SoundBank::MadeAtBoot(SoundIds::Bgm0)) << "no screen plays it";
}

class SoundBankTemplateTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Time::Reset();
        engine::AudioDevice::InitSilent();
        // The data manager is given a pointer to the fixture's store, so the store has to stay
        // alive until TearDown binds null again.
        LocalDataManager::Bind(&store);
        SoundBank::Register();
    }
    void TearDown() override {
        // The scene is emptied first, while the store and the audio device its objects may use are
        // still in place.
        scene.Clear();
        LocalDataManager::Bind(nullptr);
        engine::AudioDevice::Shutdown();
    }

    engine::PreferenceStore store = engine::PreferenceStore::OpenInMemory();
    engine::Scene scene;
};

TEST_F(SoundBankTemplateTest, TemplateBindsEveryIdToItsOwnSharedClip) {
    const engine::Prefab* prefab = engine::Resources::Load("Audio/AudioManager");
    ASSERT_NE(prefab, nullptr);
    engine::GameObject* root = scene.Instantiate(*prefab);
    auto* manager = root->GetComponent<AudioManager>();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(AudioManager::Instance, manager);
    ASSERT_EQ(manager->soundIds.size(), static_cast<size_t>(kSoundIdsCount));
    ASSERT_EQ(manager->audioSources.size(), manager->soundIds.size());

    std::set<SoundIds> bound;
    for (size_t i = 0; i < manager->soundIds.size(); ++i) {
        const SoundIds id = manager->soundIds[i];
        bound.insert(id);
        const engine::AudioSource* source = manager->audioSources[i].Get();
        ASSERT_NE(source, nullptr) << SoundIdsName(id);
        EXPECT_EQ(source->name(), SoundIdsName(id));
        EXPECT_EQ(source->clip, SoundBank::Clip(id)) << "clips are shared, not copied";
        EXPECT_EQ(source->loop, SoundBank::Loops(id));
        EXPECT_FLOAT_EQ(source->volume, SoundBank::Volume(id));
    }
    // The list has exactly as many entries as there are ids, so a set of the same size means none
    // is bound twice and none is left out.
    EXPECT_EQ(bound.size(), static_cast<size_t>(kSoundIdsCount));

    // Played through the manager, a one-shot ends and a loop does not.
    manager->PlaySound(SoundIds::Ui_click);
    manager->PlaySound(SoundIds::Bgm1);
    EXPECT_TRUE(manager->isPlaying(SoundIds::Ui_click));
    // 480 steps of 1/60 s simulate eight seconds without waiting for them in real time.
    for (int frame = 0; frame < 60 * 8; ++frame) {
        scene.Tick(1.0f / 60.0f);
    }
    EXPECT_FALSE(manager->isPlaying(SoundIds::Ui_click));
    EXPECT_TRUE(manager->isPlaying(SoundIds::Bgm1));
    manager->StopSound(SoundIds::Bgm1);
    EXPECT_FALSE(manager->isPlaying(SoundIds::Bgm1));
}

}  // namespace
