// NullAudioBackend: plays nothing and records every call, with the state a real backend
// would be in (which effects play, which track is loaded, playing or paused), for tests and
// tools. The default backend of AudioEngine.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "engine/audio/AudioBackend.h"

namespace ve {

struct AudioCall {
    std::string op;  // the AudioBackend method name, e.g. "playEffect"
    std::string path;
    unsigned id = 0;
    bool loop = false;
    float pitch = 1.0f;
    float pan = 0.0f;
    float gain = 1.0f;
    bool releaseData = false;
};

class NullAudioBackend : public AudioBackend {
public:
    void preloadEffect(const std::string& path) override;
    unsigned playEffect(const std::string& path, bool loop, float pitch, float pan,
                        float gain) override;
    void stopEffect(unsigned id) override;
    void pauseAllEffects() override;
    void resumeAllEffects() override;
    void stopAllEffects() override;
    void unloadEffect(const std::string& path) override;
    void preloadMusic(const std::string& path) override;
    void playMusic(const std::string& path, bool loop) override;
    void stopMusic(bool releaseData) override;
    void pauseMusic() override;
    void resumeMusic() override;
    bool isMusicPlaying() const override;
    void end() override;

    const std::vector<AudioCall>& calls() const { return m_calls; }
    // The calls named `op`, in order.
    std::vector<AudioCall> callsOf(const std::string& op) const;
    void clearCalls() { m_calls.clear(); }

    const std::set<std::string>& preloadedEffects() const { return m_preloadedEffects; }
    // Ids of effects started and not yet stopped (looping or not: nothing ever finishes here).
    const std::set<unsigned>& activeEffects() const { return m_activeEffects; }
    // Ids paused by pauseAllEffects and not resumed; effects started later play normally.
    const std::set<unsigned>& pausedEffects() const { return m_pausedEffects; }
    const std::string& musicPath() const { return m_musicPath; }  // loaded track, "" if none
    bool musicPaused() const { return m_musicPaused; }
    bool musicLooping() const { return m_musicLoop; }
    bool ended() const { return m_ended; }

private:
    void record(AudioCall call) { m_calls.push_back(std::move(call)); }

    std::vector<AudioCall> m_calls;
    std::set<std::string> m_preloadedEffects;
    std::set<unsigned> m_activeEffects;
    unsigned m_nextEffectId = 1;
    std::set<unsigned> m_pausedEffects;
    std::string m_musicPath;
    bool m_musicPlaying = false;
    bool m_musicPaused = false;
    bool m_musicLoop = false;
    bool m_ended = false;
};

}  // namespace ve
