// AudioEngine: the engine's sound facade: effects by id and one looping background track,
// forwarded to the installed AudioBackend (NullAudioBackend until another is set). Engine
// thread only.
#pragma once

#include <memory>
#include <string>

#include "engine/audio/AudioBackend.h"

namespace ve {

class AudioEngine {
public:
    static AudioEngine& getInstance();

    // Replaces the backend (the old one is ended first); null installs a NullAudioBackend.
    void setBackend(std::unique_ptr<AudioBackend> backend);
    AudioBackend& backend() { return *m_backend; }

    void preloadEffect(const std::string& path);
    // A non-zero id; pitch 1 is the recorded speed, pan runs -1 (left) to 1 (right), gain 0 to 1.
    unsigned playEffect(const std::string& path, bool loop = false, float pitch = 1.0f,
                        float pan = 0.0f, float gain = 1.0f);
    void stopEffect(unsigned id);
    void pauseAllEffects();
    void resumeAllEffects();
    void stopAllEffects();
    void unloadEffect(const std::string& path);

    void preloadBackgroundMusic(const std::string& path);
    void playBackgroundMusic(const std::string& path, bool loop = true);
    void stopBackgroundMusic(bool releaseData = false);
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    bool isBackgroundMusicPlaying() const;

    // Stops all sound and frees what is loaded. Later calls still work: sounds are loaded again
    // as they are asked for.
    void end();

private:
    AudioEngine();

    std::unique_ptr<AudioBackend> m_backend;
};

}  // namespace ve
