/*
 * Passes the listener's global volume, pause and enabled state to the audio system, which holds
 * them all. Reads use Find and fall back to full volume, not paused and no listener when it gives
 * null.
 */
#include "engine/audio/AudioListener.h"

#include "engine/audio/AudioSystem.h"
#include "engine/data/Reflect.h"

namespace engine {

float AudioListener::volume() {
    const AudioSystem* s = AudioSystem::Find();
    return s ? s->listenerVolume() : 1.0f;
}
void AudioListener::setVolume(float volume) { AudioSystem::Get().setListenerVolume(volume); }

bool AudioListener::pause() {
    const AudioSystem* s = AudioSystem::Find();
    return s && s->listenerPaused();
}
void AudioListener::setPause(bool paused) { AudioSystem::Get().setListenerPaused(paused); }

AudioListener* AudioListener::active() {
    const AudioSystem* s = AudioSystem::Find();
    return s ? s->activeListener() : nullptr;
}

void AudioListener::OnEnable() { AudioSystem::Get().ListenerEnabled(*this); }

void AudioListener::OnDisable() {
    // Find, not Get: with no audio system there is nothing to unregister from.
    if (AudioSystem* s = AudioSystem::Find()) s->ListenerDisabled(*this);
}

SKY_COMPONENT(AudioListener, Component) {}

}  // namespace engine
