// AudioSource on the silent device: restart on Play, activation and destruction stop the voice,
// volume and mute reach the voice.
#include <gtest/gtest.h>

#include <memory>

#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/SilentBackend.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"

namespace {

using engine::AudioClip;
using engine::AudioSource;

// The scene lives in the fixture, so each test ticks its own objects against a freshly started
// silent device.
class AudioSourceTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Time is static state, so a test would otherwise inherit the clock of the one before it.
        engine::Time::Reset();
        engine::AudioDevice::InitSilent();
        object = scene.CreateObject("Speaker");
        source = object->AddComponent<AudioSource>();
        source->clip = std::make_shared<const AudioClip>(
            "half", std::vector<int16_t>(AudioClip::kSampleRate / 2, 0));  // 0.5 s
    }
    void TearDown() override {
        // The scene goes before the device: destroying a source stops its voice, which needs a
        // backend that still exists.
        scene.Clear();
        engine::AudioDevice::Shutdown();
    }
    void Run(float seconds) {
        // Adding 0.5 rounds to the nearest frame count, because a float quotient may land just
        // under a whole number. Run(0.35f) gives 7 frames of 0.05 s.
        for (int i = 0; i < static_cast<int>(seconds / 0.05f + 0.5f); ++i) {
            scene.Tick(0.05f);
        }
    }
    engine::SilentBackend& Silent() {
        // A reference cast throws std::bad_cast if another backend is installed, so a wrong setup
        // fails loudly.
        return dynamic_cast<engine::SilentBackend&>(engine::AudioDevice::Backend());
    }

    engine::Scene scene;
    engine::GameObject* object = nullptr;
    AudioSource* source = nullptr;
};

TEST_F(AudioSourceTest, PlayRestartsFromTheBeginning) {
    source->Play();
    Run(0.3f);
    source->Play();
    Run(0.35f);  // 0.65 s after the first play: only the restart keeps it going
    EXPECT_TRUE(source->isPlaying());
    // Now 0.55 s after the restart, past the 0.5 s clip.
    Run(0.2f);
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, LoopKeepsPlayingUntilStopped) {
    source->loop = true;
    source->Play();
    Run(2.0f);
    EXPECT_TRUE(source->isPlaying());
    source->Stop();
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, NothingPlaysWithoutAClipOrOnAnInactiveObject) {
    object->SetActive(false);
    source->Play();
    EXPECT_FALSE(source->isPlaying());
    // Active again, so the missing clip is the only reason left for silence.
    object->SetActive(true);
    source->clip = nullptr;
    source->Play();
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, DeactivatingOrDestroyingStopsTheVoice) {
    source->loop = true;
    source->Play();
    object->SetActive(false);
    EXPECT_FALSE(source->isPlaying());

    object->SetActive(true);
    source->Play();
    // The handle is copied out because the source is gone after the tick below, and the backend is
    // then asked directly.
    const engine::AudioVoice voice = source->voice();
    ASSERT_TRUE(Silent().IsPlaying(voice));
    engine::Destroy(object);
    scene.Tick(0.05f);
    EXPECT_FALSE(Silent().IsPlaying(voice));
}

TEST_F(AudioSourceTest, VolumeAndMuteReachThePlayingVoice) {
    source->loop = true;
    source->volume = 0.6f;
    source->Play();
    // Play passes the volume on at once. Later changes to the plain fields show only after a tick,
    // hence the ticks below.
    EXPECT_FLOAT_EQ(Silent().VolumeOf(source->voice()), 0.6f);
    source->mute = true;
    scene.Tick(0.05f);
    EXPECT_FLOAT_EQ(Silent().VolumeOf(source->voice()), 0.0f);
    EXPECT_TRUE(source->isPlaying()) << "a muted source plays on";
    source->mute = false;
    source->volume = 0.3f;
    scene.Tick(0.05f);
    EXPECT_FLOAT_EQ(Silent().VolumeOf(source->voice()), 0.3f);
}

}  // namespace
