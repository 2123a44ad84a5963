// AudioBackend: what a sound system must do for the engine: short effects played by id and
// one background music track. Paths arrive as the game names them ("mfx/pop.ogg"); a backend
// that opens files resolves them through FileUtils. Every call must be safe at any time,
// also for unknown ids and paths and after end().
#pragma once

#include <string>

namespace ve {

class AudioBackend {
public:
    virtual ~AudioBackend() = default;

    virtual void preloadEffect(const std::string& path) = 0;
    // Returns a non-zero id for the playing effect (ids are not reused within a run).
    virtual unsigned playEffect(const std::string& path, bool loop, float pitch, float pan,
                                float gain) = 0;
    virtual void stopEffect(unsigned id) = 0;
    virtual void pauseAllEffects() = 0;
    virtual void resumeAllEffects() = 0;
    virtual void stopAllEffects() = 0;
    virtual void unloadEffect(const std::string& path) = 0;

    virtual void preloadMusic(const std::string& path) = 0;
    virtual void playMusic(const std::string& path, bool loop) = 0;
    // Keeps the track's data loaded for a later play unless `releaseData`.
    virtual void stopMusic(bool releaseData) = 0;
    virtual void pauseMusic() = 0;
    virtual void resumeMusic() = 0;
    // True while a track plays: not after stop or pause.
    virtual bool isMusicPlaying() const = 0;

    // Stops everything and releases every loaded sound.
    virtual void end() = 0;
};

}  // namespace ve
