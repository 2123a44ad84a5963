// SdlAudioBackend: sound through SDL_mixer. Effects are loaded once per path and play on
// mixer channels, each play under a fresh id; one music track loops (or plays once) in the
// background. When no audio device can be opened the backend stays silent but keeps the same
// bookkeeping (ids, the music's playing and paused state), so the game behaves alike.
// Paths are resolved through FileUtils. Headless runs, and machines without a sound card or
// sound server, use SDL's dummy audio driver (sound is mixed and dropped) unless
// SDL_AUDIODRIVER names another.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/audio/AudioBackend.h"

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace ve {

class SdlAudioBackend : public AudioBackend {
public:
    explicit SdlAudioBackend(bool verbose = false, bool headless = false);
    ~SdlAudioBackend() override;
    SdlAudioBackend(const SdlAudioBackend&) = delete;
    SdlAudioBackend& operator=(const SdlAudioBackend&) = delete;

    // True when a device is open and sound is heard.
    bool hasDevice() const { return m_deviceOpen; }

    void preloadEffect(const std::string& path) override;
    unsigned playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) override;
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

private:
    Mix_Chunk* loadEffect(const std::string& path);
    bool loadMusic(const std::string& path);
    void releaseMusic();
    // The channel playing effect `id`, or -1 when it is not playing any more.
    int channelOf(unsigned id) const;

    bool m_verbose = false;
    bool m_audioStarted = false;
    bool m_deviceOpen = false;
    std::map<std::string, Mix_Chunk*> m_effects;  // by the path as the game names it
    std::vector<unsigned> m_channelIds;           // id of the effect last started per channel
    unsigned m_nextEffectId = 1;

    Mix_Music* m_music = nullptr;
    std::string m_musicPath;
    bool m_musicPlaying = false;
    bool m_musicPaused = false;
    bool m_musicLoop = false;
};

}  // namespace ve
