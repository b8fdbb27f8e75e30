// AudioManager: id-to-source look-ups over the parallel arrays.
#include "game/platform/AudioManager.h"

#include "game/progress/LocalDataManager.h"

// Looks up a sound id in two parallel arrays and starts, stops or queries the source bound to it.
// The numbered play methods pick an id and go through the id version, so the sound setting and the
// active-object check hold for them too. Awake makes this object the Instance that the static
// helpers call, replacing any earlier one.
void AudioManager::Awake() {
    Instance = this;
}

void AudioManager::OnDestroy() {
    // A newer manager may have taken Instance in its own Awake; an older one destroyed later must
    // not clear it.
    if (Instance == this) {
        Instance = nullptr;
    }
}

engine::AudioSource* AudioManager::FirstBound(SoundIds id) const {
    // Stops at the end of the shorter array. An entry without a source is passed over for a later
    // one with the same id.
    for (size_t i = 0; i < soundIds.size() && i < audioSources.size(); ++i) {
        if (soundIds[i] != id) {
            continue;
        }
        if (engine::AudioSource* source = audioSources[i].Get()) {
            return source;
        }
    }
    return nullptr;
}

void AudioManager::PlaySound(SoundIds id) {
    if (Missing() || !LocalDataManager::isSound()) {
        return;
    }
    engine::AudioSource* source = FirstBound(id);
    if (source != nullptr && source->gameObject().activeInHierarchy()) {
        source->Play();
    }
}

void AudioManager::PlaySound(int num) {
    if (num >= 0 && num <= 3) {
        // Needs Game_pass0 to Game_pass3 to be consecutive in SoundIds: 2 gives the value of
        // Game_pass0 plus 2.
        PlaySound(static_cast<SoundIds>(static_cast<int32_t>(SoundIds::Game_pass0) + num));
    } else {
        PlaySound(SoundIds::Game_pass4);
    }
}

void AudioManager::PlayDoorSound(int num) {
    switch (num) {
        case 0:
            PlaySound(SoundIds::Game_pass0a);
            break;
        case 1:
            PlaySound(SoundIds::Game_pass3a);
            break;
        case 2:
            PlaySound(SoundIds::Game_pass2a);
            break;
        case 3:
            PlaySound(SoundIds::Game_pass4a);
            break;
        default:
            PlaySound(SoundIds::Game_pass1a);
            break;
    }
}

void AudioManager::StopSound(SoundIds id) {
    if (Missing()) {
        return;
    }
    if (engine::AudioSource* source = FirstBound(id)) {
        source->Stop();
    }
}

bool AudioManager::isPlaying(SoundIds id) const {
    if (Missing() || !LocalDataManager::isSound()) {
        return false;
    }
    for (size_t i = 0; i < soundIds.size() && i < audioSources.size(); ++i) {
        if (soundIds[i] != id) {
            continue;
        }
        if (const engine::AudioSource* source = audioSources[i].Get();
            source != nullptr && source->isPlaying()) {
            return true;
        }
    }
    return false;
}
