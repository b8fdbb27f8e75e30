// A clip made from a recipe renders once, on its first use, and then reads like one made from samples.
#include "engine/audio/AudioClip.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Scene.h"

namespace {

using engine::AudioClip;

TEST(AudioClipTest, ARecipeRendersOnceOnFirstUse) {
    int renders = 0;
    // The counter is captured by reference, so each run of the recipe shows up in the test. A
    // quarter of the sample rate gives 0.25 s of sound.
    const AudioClip clip("beep", [&renders] {
        ++renders;
        return std::vector<int16_t>(AudioClip::kSampleRate / 4, 7);
    });
    EXPECT_EQ(clip.name(), "beep");
    EXPECT_FALSE(clip.prepared());
    EXPECT_EQ(renders, 0);
    EXPECT_FLOAT_EQ(clip.length(), 0.25f);  // any read renders
    EXPECT_TRUE(clip.prepared());
    // The length has already rendered the clip, so this call must not run the recipe again; the
    // count below stays at 1.
    clip.Prepare();
    EXPECT_EQ(clip.sampleCount(), static_cast<size_t>(AudioClip::kSampleRate / 4));
    EXPECT_EQ(clip.samples().front(), 7);
    EXPECT_EQ(renders, 1);

    const AudioClip made("made", std::vector<int16_t>(10, 1));
    // Samples given directly need no rendering, so the clip is prepared from the start.
    EXPECT_TRUE(made.prepared());
    EXPECT_EQ(made.sampleCount(), 10u);
}

TEST(AudioClipTest, ANullOrSilentRecipeIsAnEmptyClipThatPlaysNothing) {
    engine::AudioDevice::InitSilent();
    engine::Scene scene;
    auto* source = scene.CreateObject("Speaker")->AddComponent<engine::AudioSource>();
    // The first recipe is a null function, the second returns no samples.
    for (AudioClip::Recipe recipe :
         {AudioClip::Recipe{}, AudioClip::Recipe{[] { return std::vector<int16_t>{}; }}}) {
        // A clip renders only once, so each recipe gets a new one.
        source->clip = std::make_shared<const AudioClip>("none", recipe);
        EXPECT_FALSE(source->clip->prepared());
        source->Play();
        EXPECT_TRUE(source->clip->prepared());
        EXPECT_TRUE(source->clip->empty());
        EXPECT_FALSE(source->isPlaying());
    }
    // A recipe's first play renders it and plays it.
    source->clip = std::make_shared<const AudioClip>("tone", [] { return std::vector<int16_t>(4410, 100); });
    source->Play();
    EXPECT_TRUE(source->isPlaying());
    // The source goes while the audio device is still up.
    scene.Clear();
    engine::AudioDevice::Shutdown();
}

}  // namespace
