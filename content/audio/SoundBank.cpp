// SoundBank: renders each recipe to 16-bit PCM at a common peak and builds the sound player template.
#include "content/audio/SoundBank.h"

#include <string>

#include "content/audio/ChipTunes.h"
#include "content/audio/SoundEffects.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "game/platform/AudioManager.h"

namespace content {
namespace {

// Edges are ramped over a few milliseconds so no clip starts or stops on a step.
constexpr float kEdgeFade = 0.002f;

bool IsMusic(SoundIds id) {
    return id == SoundIds::Bgm0 || id == SoundIds::Bgm1 || id == SoundIds::Bgm_ui;
}

void BuildAudioManager(engine::GameObject& root) {
    auto* manager = root.AddComponent<AudioManager>();
    const SoundBank::Clips& clips = SoundBank::All();
    manager->soundIds.reserve(kSoundIdsCount);
    manager->audioSources.reserve(kSoundIdsCount);
    for (int32_t i = 0; i < kSoundIdsCount; ++i) {
        const auto id = static_cast<SoundIds>(i);
        engine::GameObject* child = root.CreateChild(std::string(SoundIdsName(id)));
        auto* source = child->AddComponent<engine::AudioSource>();
        source->clip = clips[static_cast<size_t>(i)];
        source->volume = SoundBank::Volume(id);
        source->loop = SoundBank::Loops(id);
        manager->soundIds.push_back(id);
        manager->audioSources.emplace_back(source);
    }
}

}  // namespace

SoundBank::Clips SoundBank::Synthesise() {
    Clips clips;
    for (int32_t i = 0; i < kSoundIdsCount; ++i) {
        const auto id = static_cast<SoundIds>(i);
        clips[static_cast<size_t>(i)] =
            std::make_shared<const engine::AudioClip>(std::string(SoundIdsName(id)), [id] {
                Synth synth = IsMusic(id) ? ChipTunes::Make(id) : SoundEffects::Make(id);
                synth.FadeEdges(kEdgeFade);
                return synth.Render(kPeak);
            });
    }
    return clips;
}

const SoundBank::Clips& SoundBank::All() {
    static const Clips clips = [] {
        Clips made = Synthesise();
        for (int32_t i = 0; i < kSoundIdsCount; ++i) {
            if (MadeAtBoot(static_cast<SoundIds>(i))) {
                made[static_cast<size_t>(i)]->Prepare();
            }
        }
        return made;
    }();
    return clips;
}

const std::shared_ptr<const engine::AudioClip>& SoundBank::Clip(SoundIds id) {
    static const std::shared_ptr<const engine::AudioClip> none;
    const auto index = static_cast<int32_t>(id);
    return index >= 0 && index < kSoundIdsCount ? All()[static_cast<size_t>(index)] : none;
}

void SoundBank::Register() {
    All();
    engine::Resources::Register(kPath, BuildAudioManager, "AudioManager");
}

float SoundBank::Volume(SoundIds id) {
    // Clips share one peak, so sustained square voices come out loudest; these even the mix by ear
    // and keep the music a step below the effects.
    switch (id) {
        case SoundIds::Bgm0:
        case SoundIds::Bgm1:
            return 0.35f;
        case SoundIds::Bgm_ui:
            return 0.3f;
        case SoundIds::Game_fly:
            return 0.35f;
        case SoundIds::Ui_open:
        case SoundIds::Ui_close:
            return 0.4f;
        case SoundIds::Game_run:
            return 0.45f;
        case SoundIds::Game_slide:
            return 0.5f;
        case SoundIds::Game_speed_up:
        case SoundIds::Game_drop:
        case SoundIds::Game_pass0a:
        case SoundIds::Game_pass1a:
        case SoundIds::Game_pass2a:
        case SoundIds::Game_pass3a:
        case SoundIds::Game_pass4a:
        case SoundIds::Game_collect:
            return 0.55f;
        case SoundIds::Ui_click:
        case SoundIds::Game_coinsDrop:
            return 0.6f;
        case SoundIds::Game_crack:
        case SoundIds::Game_triple:
        case SoundIds::Game_dropdown:
        case SoundIds::UI_continue:
        case SoundIds::Game_jiasu1:
        case SoundIds::Game_opencard:
            return 0.7f;
        case SoundIds::Game_hit:
            return 0.9f;
        default:  // chimes, fanfares, gift and card rewards
            return 0.8f;
    }
}

bool SoundBank::MadeAtBoot(SoundIds id) {
    switch (id) {
        // Heard once a level is over, as a dialog opens (the result fanfare is the dearest, 1.3 ms).
        case SoundIds::Game_win:
        case SoundIds::Game_openGift:
        case SoundIds::Game_opencard:
        case SoundIds::Game_getcard:
        // No screen plays these (Bgm0 alone is 0.6 MB).
        case SoundIds::Bgm0:
        case SoundIds::Game_crack:
        case SoundIds::Game_dropdown:
            return false;
        default:
            return true;
    }
}

bool SoundBank::Loops(SoundIds id) {
    switch (id) {
        case SoundIds::Game_run:
        case SoundIds::Game_slide:
        case SoundIds::Game_speed_up:
        case SoundIds::Bgm0:
        case SoundIds::Bgm1:
        case SoundIds::Bgm_ui:
            return true;
        default:
            return false;
    }
}

}  // namespace content
