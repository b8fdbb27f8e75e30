// AudioSource: a component that plays one clip through the audio device. Its clip, volume, looping and
// mute are set by content; the voice it started stops when the component is disabled or destroyed.
#pragma once

#include <memory>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"

namespace engine {

class AudioSource : public Component {
public:
    std::shared_ptr<const AudioClip> clip;
    float volume = 1.0f;
    bool loop = false;
    // A muted source plays on at zero volume.
    bool mute = false;

    // Starts the clip from the beginning, cutting a play in progress. Nothing on an inactive object or
    // without a clip.
    void Play();
    void Stop();
    bool isPlaying() const;
    // The voice of the last play (empty when none); stale once that play has ended.
    AudioVoice voice() const { return m_Voice; }

    // Carries volume and mute changes to the voice.
    void LateUpdate() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    float EffectiveVolume() const { return mute ? 0.0f : volume; }

    AudioVoice m_Voice;
    float m_AppliedVolume = 0.0f;
};

}  // namespace engine
