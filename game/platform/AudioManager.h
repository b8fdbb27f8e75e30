// AudioManager: the scene's one sound player. Each SoundIds value is bound to a prepared source through
// two parallel arrays set by content; the stored sound setting silences every play.
#pragma once

#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/platform/SoundIds.h"

class AudioManager : public engine::Component {
public:
    static inline AudioManager* Instance = nullptr;

    // Entry i of soundIds names the source at entry i of audioSources.
    std::vector<SoundIds> soundIds;
    std::vector<engine::Ref<engine::AudioSource>> audioSources;

    void Awake() override;
    void OnDestroy() override;

    // Plays the first bound source of `id` when the sound setting is on and its object is active,
    // restarting it if it was playing.
    void PlaySound(SoundIds id);
    // Perfect-pass chime: 0 to 3 play Game_pass0 to Game_pass3, any other number Game_pass4.
    void PlaySound(int num);
    // Wall-entry sound: 0, 1, 2, 3 play Game_pass0a, Game_pass3a, Game_pass2a, Game_pass4a; any other
    // number Game_pass1a.
    void PlayDoorSound(int num);
    // Stops the first bound source of `id`, whatever the sound setting.
    void StopSound(SoundIds id);
    // Whether any bound source of `id` plays; false while the sound setting is off.
    bool isPlaying(SoundIds id) const;

    // PlaySound / StopSound on the scene's player; nothing when there is none (tests, start-up).
    static void Play(SoundIds id) {
        if (Instance != nullptr) {
            Instance->PlaySound(id);
        }
    }
    static void Stop(SoundIds id) {
        if (Instance != nullptr) {
            Instance->StopSound(id);
        }
    }

private:
    // The source of the first binding of `id` that has one, or null.
    engine::AudioSource* FirstBound(SoundIds id) const;
    bool Missing() const { return soundIds.empty() || audioSources.empty(); }
};
