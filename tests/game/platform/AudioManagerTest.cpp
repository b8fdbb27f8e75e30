// AudioManager over hand-built bindings on the silent device: the sound setting, duplicate and
// missing bindings, inactive sources, and the streak-to-sound tables.
#include "game/platform/AudioManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/audio/AudioDevice.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/prefs/PreferenceStore.h"
#include "game/progress/LocalDataManager.h"

namespace {

using engine::AudioSource;

// Checks how the manager turns a sound id into a source to play, stop or query, and how the sound
// setting gates that. Bindings are entries at the same index of two parallel lists, ids and
// sources, and the tests read the result from the sources themselves. The store and the silent
// device are ready before the manager is created and are released only after the scene is cleared.
// Frames run only where a test ticks the scene, which it does to let a destroy take effect.
class AudioManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Time::Reset();
        engine::AudioDevice::InitSilent();
        LocalDataManager::Bind(&store);
        root = scene.CreateObject("AudioManager");
        manager = root->AddComponent<AudioManager>();
    }
    void TearDown() override {
        // The scene is a member and would outlive this function, so its objects are removed by
        // hand while the store and the device are still in place.
        scene.Clear();
        LocalDataManager::Bind(nullptr);
        engine::AudioDevice::Shutdown();
    }
    // A looping source on its own child, so "playing" holds until something stops it.
    AudioSource* MakeSource(const std::string& name) {
        // A separate child also lets a test deactivate or destroy one source without touching the
        // manager or the other sources.
        auto* source = root->CreateChild(name)->AddComponent<AudioSource>();
        source->clip = clip;
        source->loop = true;
        return source;
    }
    // Pushes to both lists so that their indices stay aligned. The order of calls matters, because
    // playing and stopping go by the first usable entry for an id. A null source gives an entry
    // that has an id but nothing to play.
    void Bind(SoundIds id, AudioSource* source) {
        manager->soundIds.push_back(id);
        manager->audioSources.emplace_back(source);
    }
    // Changes only the stored setting; sources that are already playing are not touched.
    void SoundOff() { LocalDataManager::SetLocalData(LocalDataType::Sound, false); }

    engine::PreferenceStore store = engine::PreferenceStore::OpenInMemory();
    std::shared_ptr<const engine::AudioClip> clip =
        std::make_shared<const engine::AudioClip>("tone", std::vector<int16_t>(4410, 0));
    engine::Scene scene;
    engine::GameObject* root = nullptr;
    AudioManager* manager = nullptr;
};

TEST_F(AudioManagerTest, SoundOffSilencesPlayAndQueryButStopStillStops) {
    AudioSource* win = MakeSource("win");
    Bind(SoundIds::Game_win, win);

    SoundOff();
    manager->PlaySound(SoundIds::Game_win);
    EXPECT_FALSE(win->isPlaying());

    LocalDataManager::SetLocalData(LocalDataType::Sound, true);
    // The same manager plays again without being rebuilt, so the setting has to be looked up at
    // call time and not cached at start-up.
    manager->PlaySound(SoundIds::Game_win);
    ASSERT_TRUE(win->isPlaying());
    EXPECT_TRUE(manager->isPlaying(SoundIds::Game_win));

    SoundOff();  // switching off leaves the source playing, but the manager reports nothing
    EXPECT_TRUE(win->isPlaying());
    EXPECT_FALSE(manager->isPlaying(SoundIds::Game_win));
    // Stopping must ignore the setting, or a loop started earlier could not be silenced once sound
    // is off.
    manager->StopSound(SoundIds::Game_win);
    EXPECT_FALSE(win->isPlaying());
}

TEST_F(AudioManagerTest, AnIdListedTwicePlaysAndStopsOnlyItsFirstSource) {
    AudioSource* first = MakeSource("first");
    AudioSource* second = MakeSource("second");
    Bind(SoundIds::Game_hit, first);
    Bind(SoundIds::Game_hit, second);

    manager->PlaySound(SoundIds::Game_hit);
    EXPECT_TRUE(first->isPlaying());
    EXPECT_FALSE(second->isPlaying());

    // Started directly on the source, since the manager would pick the first one again. With both
    // playing, the stop below shows that it reaches only the first, and the query then has only
    // the second to find.
    second->Play();
    manager->StopSound(SoundIds::Game_hit);
    EXPECT_FALSE(first->isPlaying());
    EXPECT_TRUE(second->isPlaying());
    EXPECT_TRUE(manager->isPlaying(SoundIds::Game_hit)) << "any bound source counts for the query";
}

TEST_F(AudioManagerTest, InactiveFirstSourceIsNotPlayedAndNoOtherBindingIsTried) {
    AudioSource* hidden = MakeSource("hidden");
    AudioSource* other = MakeSource("other");
    hidden->gameObject().SetActive(false);
    Bind(SoundIds::Game_collect, hidden);
    Bind(SoundIds::Game_collect, other);

    // The search ends at the first entry that has a source, even if that source is inactive and
    // cannot play. This differs from entries with a null source, which are passed over.
    manager->PlaySound(SoundIds::Game_collect);
    EXPECT_FALSE(hidden->isPlaying());
    EXPECT_FALSE(other->isPlaying());
}

TEST_F(AudioManagerTest, EntriesWithoutASourceAreSkipped) {
    AudioSource* doomed = MakeSource("doomed");
    AudioSource* backup = MakeSource("backup");
    Bind(SoundIds::Game_fly, nullptr);
    Bind(SoundIds::Game_fly, doomed);
    Bind(SoundIds::Game_fly, backup);
    engine::Destroy(&doomed->gameObject());
    scene.Tick(0.02f);  // the destroy lands; its Ref now reads null

    // Index 0 is null and index 1 was destroyed, so the search has to reach index 2 to find the
    // backup. The stop has to skip the same two entries.
    manager->PlaySound(SoundIds::Game_fly);
    EXPECT_TRUE(backup->isPlaying());
    manager->StopSound(SoundIds::Game_fly);
    EXPECT_FALSE(backup->isPlaying());

    // An id past the end of the shorter array has no binding.
    manager->soundIds.push_back(SoundIds::Game_drop);
    // The new id sits at index 3 while the sources end at index 2, so the lookup must be bounded
    // by the shorter list.
    manager->PlaySound(SoundIds::Game_drop);
    EXPECT_FALSE(manager->isPlaying(SoundIds::Game_drop));
}

TEST_F(AudioManagerTest, MissingArraysDoNothing) {
    AudioSource* source = MakeSource("lonely");
    manager->audioSources.emplace_back(source);  // sources without ids
    manager->PlaySound(SoundIds::Game_hit);
    manager->StopSound(SoundIds::Game_hit);
    EXPECT_FALSE(manager->isPlaying(SoundIds::Game_hit));
    EXPECT_FALSE(source->isPlaying());

    // Turns the mismatch round: one id and no sources.
    manager->audioSources.clear();
    manager->soundIds.push_back(SoundIds::Game_hit);  // ids without sources
    manager->PlaySound(SoundIds::Game_hit);
    EXPECT_FALSE(manager->isPlaying(SoundIds::Game_hit));
}

// One row of the table: which call to make, its number, and the one sound that may play as a
// result.
struct NumberCase {
    bool door;  // PlayDoorSound rather than PlaySound(int)
    int num;
    SoundIds expected;
};

TEST_F(AudioManagerTest, StreakNumbersChooseTheirSounds) {
    std::vector<AudioSource*> sources;
    // Every id gets its own source, so a wrong choice shows up as well as a missing one. This
    // relies on the ids running from 0 to kSoundIdsCount - 1 without gaps, which makes an id's
    // value its index in sources.
    for (int32_t i = 0; i < kSoundIdsCount; ++i) {
        const auto id = static_cast<SoundIds>(i);
        sources.push_back(MakeSource(std::string(SoundIdsName(id))));
        Bind(id, sources.back());
    }
    // Plain numbers 0 to 3 map straight to pass0 to pass3, and the others tried (4, 7 and -1) give
    // pass4. Door numbers do not follow the order of the names: 0, 1, 2 and 3 give pass0a, pass3a,
    // pass2a and pass4a, and 4, 9 and -1 give pass1a.
    const NumberCase cases[] = {
        {false, 0, SoundIds::Game_pass0},  {false, 1, SoundIds::Game_pass1},
        {false, 2, SoundIds::Game_pass2},  {false, 3, SoundIds::Game_pass3},
        {false, 4, SoundIds::Game_pass4},  {false, 7, SoundIds::Game_pass4},
        {false, -1, SoundIds::Game_pass4}, {true, 0, SoundIds::Game_pass0a},
        {true, 1, SoundIds::Game_pass3a},  {true, 2, SoundIds::Game_pass2a},
        {true, 3, SoundIds::Game_pass4a},  {true, 4, SoundIds::Game_pass1a},
        {true, 9, SoundIds::Game_pass1a},  {true, -1, SoundIds::Game_pass1a},
    };
    for (const NumberCase& c : cases) {
        // The sources loop, so the sound of the previous row would still be playing and fail this
        // one.
        for (AudioSource* s : sources) {
            s->Stop();
        }
        if (c.door) {
            manager->PlayDoorSound(c.num);
        } else {
            manager->PlaySound(c.num);
        }
        // Compares each source with the expectation: for PlaySound(7) the pass4 source must be
        // playing and all the others silent.
        for (int32_t i = 0; i < kSoundIdsCount; ++i) {
            EXPECT_EQ(sources[static_cast<size_t>(i)]->isPlaying(), static_cast<SoundIds>(i) == c.expected)
                << (c.door ? "PlayDoorSound(" : "PlaySound(") << c.num << ") and "
                << SoundIdsName(static_cast<SoundIds>(i));
        }
    }
}

TEST_F(AudioManagerTest, InstanceIsTheLiveManager) {
    EXPECT_EQ(AudioManager::Instance, manager);
    engine::GameObject* other = scene.CreateObject("Other");
    // The newer manager takes over Instance as soon as it is added, with no frame in between.
    auto* second = other->AddComponent<AudioManager>();
    EXPECT_EQ(AudioManager::Instance, second);
    // Removes the older manager, which is no longer the published one. The manager pointer dangles
    // after the next tick and must not be used below.
    engine::Destroy(root);
    scene.Tick(0.02f);
    EXPECT_EQ(AudioManager::Instance, second) << "only the published manager clears the field";
    engine::Destroy(other);
    scene.Tick(0.02f);
    EXPECT_EQ(AudioManager::Instance, nullptr);
}

TEST(SoundIdsTest, NamesMatchTheValues) {
    EXPECT_EQ(SoundIdsName(SoundIds::Game_hit), "Game_hit");
    EXPECT_EQ(SoundIdsName(SoundIds::UI_continue), "UI_continue");
    EXPECT_EQ(SoundIdsName(SoundIds::Bgm_ui), "Bgm_ui");
    EXPECT_EQ(SoundIdsName(SoundIds::Game_pass3a), "Game_pass3a");
    EXPECT_EQ(SoundIdsName(SoundIds::Game_collect), "Game_collect");
    // Ties the count to the last id, so adding an id after Game_collect means updating this line
    // too.
    EXPECT_EQ(static_cast<int32_t>(SoundIds::Game_collect), kSoundIdsCount - 1);
    // One past the end and one below the start: a cast can produce either, and the lookup must
    // return an empty name for both.
    EXPECT_EQ(SoundIdsName(static_cast<SoundIds>(kSoundIdsCount)), "");
    EXPECT_EQ(SoundIdsName(static_cast<SoundIds>(-1)), "");
}

}  // namespace
