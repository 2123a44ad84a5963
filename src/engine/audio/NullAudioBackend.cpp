// NullAudioBackend: call recording and the bookkeeping of a silent sound system.
#include "engine/audio/NullAudioBackend.h"

namespace ve {

namespace {

// Imitates a sound system in memory without making a sound. Each operation first hands a
// description of the call to record, even when it then changes nothing, and afterwards updates the
// sets of effects and the music flags. The queries isMusicPlaying and callsOf are not recorded.
// Paused effects stay in the active set too, and music is not marked playing and paused at once.
AudioCall makeCall(const char* op, const std::string& path = std::string()) {
    AudioCall call;
    call.op = op;
    call.path = path;
    return call;
}

}  // namespace

void NullAudioBackend::preloadEffect(const std::string& path) {
    record(makeCall("preloadEffect", path));
    m_preloadedEffects.insert(path);
}

unsigned NullAudioBackend::playEffect(const std::string& path, bool loop, float pitch, float pan,
                                      float gain) {
    unsigned id = m_nextEffectId++;
    if (m_nextEffectId == 0) {
        m_nextEffectId = 1;  // never hand out 0
    }
    AudioCall call = makeCall("playEffect", path);
    call.id = id;
    call.loop = loop;
    call.pitch = pitch;
    call.pan = pan;
    call.gain = gain;
    record(call);
    // Nothing here ends an effect by itself: even one that does not loop stays active until
    // stopEffect, stopAllEffects or end.
    m_activeEffects.insert(id);
    m_ended = false;
    return id;
}

void NullAudioBackend::stopEffect(unsigned id) {
    AudioCall call = makeCall("stopEffect");
    call.id = id;
    record(call);
    // Erasing an id that is not in the set does nothing, so unknown ids are accepted.
    m_activeEffects.erase(id);
    m_pausedEffects.erase(id);
}

void NullAudioBackend::pauseAllEffects() {
    record(makeCall("pauseAllEffects"));
    // Covers only effects active now; one played later starts unpaused.
    m_pausedEffects.insert(m_activeEffects.begin(), m_activeEffects.end());
}

void NullAudioBackend::resumeAllEffects() {
    record(makeCall("resumeAllEffects"));
    m_pausedEffects.clear();
}

void NullAudioBackend::stopAllEffects() {
    record(makeCall("stopAllEffects"));
    m_activeEffects.clear();
    m_pausedEffects.clear();
}

void NullAudioBackend::unloadEffect(const std::string& path) {
    record(makeCall("unloadEffect", path));
    // Drops only the preloaded mark; active effects with this path carry on.
    m_preloadedEffects.erase(path);
}

void NullAudioBackend::preloadMusic(const std::string& path) {
    record(makeCall("preloadMusic", path));
    // There is one music track, so preloading a different path ends the current one. Preloading
    // the same path leaves it playing or paused.
    if (path != m_musicPath) {
        m_musicPlaying = false;
        m_musicPaused = false;
    }
    m_musicPath = path;
}

void NullAudioBackend::playMusic(const std::string& path, bool loop) {
    AudioCall call = makeCall("playMusic", path);
    call.loop = loop;
    record(call);
    m_musicPath = path;
    m_musicPlaying = true;
    m_musicPaused = false;
    m_musicLoop = loop;
    m_ended = false;
}

void NullAudioBackend::stopMusic(bool releaseData) {
    AudioCall call = makeCall("stopMusic");
    call.releaseData = releaseData;
    record(call);
    m_musicPlaying = false;
    m_musicPaused = false;
    if (releaseData) {
        m_musicPath.clear();
    }
}

void NullAudioBackend::pauseMusic() {
    record(makeCall("pauseMusic"));
    // Only a playing track becomes paused, so a later resume cannot start one that was stopped.
    if (m_musicPlaying) {
        m_musicPlaying = false;
        m_musicPaused = true;
    }
}

void NullAudioBackend::resumeMusic() {
    record(makeCall("resumeMusic"));
    if (m_musicPaused) {
        m_musicPaused = false;
        m_musicPlaying = true;
    }
}

bool NullAudioBackend::isMusicPlaying() const { return m_musicPlaying; }

void NullAudioBackend::end() {
    record(makeCall("end"));
    m_activeEffects.clear();
    m_preloadedEffects.clear();
    m_pausedEffects.clear();
    m_musicPath.clear();
    m_musicPlaying = false;
    m_musicPaused = false;
    // Stays set until the next playEffect or playMusic; preloading does not clear it. The effect
    // id counter is not reset, so ids continue after end.
    m_ended = true;
}

// Returns copies in the stored order; op must match the whole name, such as "playMusic".
std::vector<AudioCall> NullAudioBackend::callsOf(const std::string& op) const {
    std::vector<AudioCall> matching;
    for (const AudioCall& call : m_calls) {
        if (call.op == op) {
            matching.push_back(call);
        }
    }
    return matching;
}

}  // namespace ve
