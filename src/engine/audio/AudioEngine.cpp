// AudioEngine: forwards to the backend, keeping pan and gain in range so no backend has to.
#include "engine/audio/AudioEngine.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/NullAudioBackend.h"

namespace ve {

namespace {

// Passes sound requests to one installed backend through a single shared instance. The constructor
// installs a silent backend and setBackend swaps null for another, so m_backend is not null and
// the methods use it without a check. Only playEffect alters its arguments on the way.
float clampOr(float value, float low, float high, float fallback) {
    // The finite test comes first because std::clamp would let NaN through. A gain of 1.7 becomes
    // 1, while an infinite pan becomes 0, the centre, and not the right edge.
    return std::isfinite(value) ? std::clamp(value, low, high) : fallback;
}

}  // namespace

AudioEngine& AudioEngine::getInstance() {
    static AudioEngine instance;
    return instance;
}

AudioEngine::AudioEngine() : m_backend(std::make_unique<NullAudioBackend>()) {}

void AudioEngine::setBackend(std::unique_ptr<AudioBackend> backend) {
    m_backend->end();
    // The old backend is destroyed here, so references obtained earlier from backend() become
    // invalid.
    m_backend = backend ? std::move(backend) : std::make_unique<NullAudioBackend>();
}

void AudioEngine::preloadEffect(const std::string& path) { m_backend->preloadEffect(path); }

unsigned AudioEngine::playEffect(const std::string& path, bool loop, float pitch, float pan,
                                 float gain) {
    // Zero, negative and non-finite pitches become 1; there is no upper limit.
    float safePitch = std::isfinite(pitch) && pitch > 0.0f ? pitch : 1.0f;
    return m_backend->playEffect(path, loop, safePitch, clampOr(pan, -1.0f, 1.0f, 0.0f),
                                 clampOr(gain, 0.0f, 1.0f, 1.0f));
}

void AudioEngine::stopEffect(unsigned id) { m_backend->stopEffect(id); }
void AudioEngine::pauseAllEffects() { m_backend->pauseAllEffects(); }
void AudioEngine::resumeAllEffects() { m_backend->resumeAllEffects(); }
void AudioEngine::stopAllEffects() { m_backend->stopAllEffects(); }
void AudioEngine::unloadEffect(const std::string& path) { m_backend->unloadEffect(path); }

void AudioEngine::preloadBackgroundMusic(const std::string& path) {
    m_backend->preloadMusic(path);
}

void AudioEngine::playBackgroundMusic(const std::string& path, bool loop) {
    m_backend->playMusic(path, loop);
}

void AudioEngine::stopBackgroundMusic(bool releaseData) { m_backend->stopMusic(releaseData); }
void AudioEngine::pauseBackgroundMusic() { m_backend->pauseMusic(); }
void AudioEngine::resumeBackgroundMusic() { m_backend->resumeMusic(); }
bool AudioEngine::isBackgroundMusicPlaying() const { return m_backend->isMusicPlaying(); }
void AudioEngine::end() { m_backend->end(); }

}  // namespace ve
