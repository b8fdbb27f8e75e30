// AudioSource: one voice at a time on the current backend.
#include "engine/audio/AudioSource.h"

#include "engine/audio/AudioDevice.h"

namespace engine {

// Drives one voice handle: Play stops the old voice and stores the new one, LateUpdate passes
// volume changes on to it, and disabling or destroying the component stops it. The backend is
// looked up on each call, so none is held here.
void AudioSource::Play() {
    if (!isActiveAndEnabled() || IsDestroying()) {
        return;
    }
    Stop();
    if (!clip || clip->empty()) {
        return;
    }
    m_AppliedVolume = EffectiveVolume();
    m_Voice = AudioDevice::Backend().Play(clip, m_AppliedVolume, loop);
}

void AudioSource::Stop() {
    if (m_Voice) {
        AudioDevice::Backend().Stop(m_Voice);
        m_Voice = {};
    }
}

bool AudioSource::isPlaying() const {
    return m_Voice && AudioDevice::Backend().IsPlaying(m_Voice);
}

void AudioSource::LateUpdate() {
    // Compared with the last volume sent, so the backend is called only on a change.
    if (m_Voice && EffectiveVolume() != m_AppliedVolume) {
        m_AppliedVolume = EffectiveVolume();
        AudioDevice::Backend().SetVolume(m_Voice, m_AppliedVolume);
    }
}

void AudioSource::OnDisable() {
    Stop();
}

void AudioSource::OnDestroy() {
    Stop();
}

}  // namespace engine
