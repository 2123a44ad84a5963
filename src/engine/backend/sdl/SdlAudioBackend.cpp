// SdlAudioBackend: device set-up, effect ids mapped to mixer channels, music state.
#include "engine/backend/sdl/SdlAudioBackend.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>

#include <SDL.h>
#include <SDL_mixer.h>

#include "engine/files/FileUtils.h"

namespace ve {

namespace {

constexpr int kFrequency = 44100;
constexpr int kChunkSize = 1024;
constexpr int kChannels = 32;

// True when the kernel reports no sound card (or no sound system at all). ALSA would then
// fail to open its default device after printing its own complaints on stderr.
bool noSoundCards()
{
    std::ifstream cards("/proc/asound/cards");
    std::string first;
    return !cards || !std::getline(cards, first) || first.find("no soundcards") != std::string::npos;
}

}  // namespace

SdlAudioBackend::SdlAudioBackend(bool verbose, bool headless) : m_verbose(verbose)
{
    if (!SDL_getenv("SDL_AUDIODRIVER")) {
        if (headless) {
            SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
        } else if (noSoundCards()) {
            // A sound server may still play over the network; without one, stay silent.
            SDL_SetHint(SDL_HINT_AUDIODRIVER, "pipewire,pulseaudio,dummy");
        }
    }
    m_audioStarted = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    if (m_audioStarted) {
        Mix_Init(MIX_INIT_OGG);
        m_deviceOpen = Mix_OpenAudio(kFrequency, MIX_DEFAULT_FORMAT, 2, kChunkSize) == 0;
    }
    if (!m_deviceOpen) {
        if (m_verbose) {
            std::fprintf(stderr, "velmstone: no audio device, playing silently: %s\n", SDL_GetError());
        }
        return;
    }
    m_channelIds.assign(static_cast<std::size_t>(Mix_AllocateChannels(kChannels)), 0);
}

SdlAudioBackend::~SdlAudioBackend()
{
    end();
    if (m_deviceOpen) {
        Mix_CloseAudio();
    }
    if (m_audioStarted) {
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

Mix_Chunk* SdlAudioBackend::loadEffect(const std::string& path)
{
    if (!m_deviceOpen || path.empty()) {
        return nullptr;
    }
    auto it = m_effects.find(path);
    if (it != m_effects.end()) {
        return it->second;
    }
    const std::string fullPath = FileUtils::getInstance().fullPathForFilename(path);
    Mix_Chunk* chunk = fullPath.empty() ? nullptr : Mix_LoadWAV(fullPath.c_str());
    if (!chunk) {
        if (m_verbose) {
            std::fprintf(stderr, "velmstone: cannot load sound %s: %s\n", path.c_str(), Mix_GetError());
        }
        return nullptr;  // not remembered: the file may appear under a later search path
    }
    m_effects[path] = chunk;
    return chunk;
}

int SdlAudioBackend::channelOf(unsigned id) const
{
    for (std::size_t channel = 0; channel < m_channelIds.size(); ++channel) {
        if (m_channelIds[channel] == id) {
            return Mix_Playing(static_cast<int>(channel)) ? static_cast<int>(channel) : -1;
        }
    }
    return -1;
}

void SdlAudioBackend::preloadEffect(const std::string& path)
{
    loadEffect(path);
}

unsigned SdlAudioBackend::playEffect(const std::string& path, bool loop, float pitch, float pan, float gain)
{
    (void)pitch;  // the mixer plays at the recorded speed
    const unsigned id = m_nextEffectId++;
    Mix_Chunk* chunk = loadEffect(path);
    if (!chunk) {
        return id;
    }
    const int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    if (channel < 0 || static_cast<std::size_t>(channel) >= m_channelIds.size()) {
        return id;  // every channel busy: this play is dropped
    }
    m_channelIds[static_cast<std::size_t>(channel)] = id;
    Mix_Volume(channel, static_cast<int>(std::lround(std::clamp(gain, 0.0f, 1.0f) * MIX_MAX_VOLUME)));
    const float clampedPan = std::clamp(pan, -1.0f, 1.0f);
    const auto left = static_cast<Uint8>(std::lround(255.0f * std::min(1.0f, 1.0f - clampedPan)));
    const auto right = static_cast<Uint8>(std::lround(255.0f * std::min(1.0f, 1.0f + clampedPan)));
    Mix_SetPanning(channel, left, right);  // 255/255 removes the panning effect
    return id;
}

void SdlAudioBackend::stopEffect(unsigned id)
{
    if (!m_deviceOpen || id == 0) {
        return;
    }
    const int channel = channelOf(id);
    if (channel >= 0) {
        Mix_HaltChannel(channel);
    }
}

void SdlAudioBackend::pauseAllEffects()
{
    if (m_deviceOpen) {
        Mix_Pause(-1);
    }
}

void SdlAudioBackend::resumeAllEffects()
{
    if (m_deviceOpen) {
        Mix_Resume(-1);
    }
}

void SdlAudioBackend::stopAllEffects()
{
    if (m_deviceOpen) {
        Mix_HaltChannel(-1);
    }
}

void SdlAudioBackend::unloadEffect(const std::string& path)
{
    auto it = m_effects.find(path);
    if (it == m_effects.end()) {
        return;
    }
    // A chunk must not be freed while a channel still plays it.
    for (int channel = 0; channel < static_cast<int>(m_channelIds.size()); ++channel) {
        if (Mix_GetChunk(channel) == it->second) {
            Mix_HaltChannel(channel);
        }
    }
    Mix_FreeChunk(it->second);
    m_effects.erase(it);
}

bool SdlAudioBackend::loadMusic(const std::string& path)
{
    if (path == m_musicPath && (m_music || !m_deviceOpen)) {
        return true;
    }
    Mix_Music* loaded = nullptr;
    if (m_deviceOpen) {
        // A track that cannot be loaded leaves the current one as it is.
        const std::string fullPath = FileUtils::getInstance().fullPathForFilename(path);
        loaded = fullPath.empty() ? nullptr : Mix_LoadMUS(fullPath.c_str());
        if (!loaded) {
            if (m_verbose) {
                std::fprintf(stderr, "velmstone: cannot load music %s: %s\n", path.c_str(), Mix_GetError());
            }
            return false;
        }
    }
    releaseMusic();
    m_music = loaded;  // stays null when silent: the track counts as loaded
    m_musicPath = path;
    return true;
}

void SdlAudioBackend::releaseMusic()
{
    if (m_music) {
        Mix_HaltMusic();
        Mix_FreeMusic(m_music);
        m_music = nullptr;
    }
    m_musicPath.clear();
    m_musicPlaying = false;
    m_musicPaused = false;
}

void SdlAudioBackend::preloadMusic(const std::string& path)
{
    // Loading another track replaces (and so stops) the one loaded before.
    if (!path.empty()) {
        loadMusic(path);
    }
}

void SdlAudioBackend::playMusic(const std::string& path, bool loop)
{
    if (path.empty() || !loadMusic(path)) {
        return;
    }
    m_musicLoop = loop;
    m_musicPaused = false;
    m_musicPlaying = true;
    if (m_music) {
        if (Mix_PlayMusic(m_music, loop ? -1 : 1) != 0) {
            m_musicPlaying = false;
        }
    }
}

void SdlAudioBackend::stopMusic(bool releaseData)
{
    if (m_music) {
        Mix_HaltMusic();
    }
    m_musicPlaying = false;
    m_musicPaused = false;
    if (releaseData) {
        releaseMusic();
    }
}

void SdlAudioBackend::pauseMusic()
{
    if (!m_musicPlaying || m_musicPaused) {
        return;
    }
    if (m_music) {
        Mix_PauseMusic();
    }
    m_musicPaused = true;
}

void SdlAudioBackend::resumeMusic()
{
    if (!m_musicPaused) {
        return;
    }
    if (m_music) {
        Mix_ResumeMusic();
    }
    m_musicPaused = false;
}

bool SdlAudioBackend::isMusicPlaying() const
{
    if (!m_musicPlaying || m_musicPaused) {
        return false;
    }
    // A track played once ends on its own.
    return !m_music || Mix_PlayingMusic() != 0;
}

void SdlAudioBackend::end()
{
    if (m_deviceOpen) {
        Mix_HaltChannel(-1);
    }
    for (auto& entry : m_effects) {
        Mix_FreeChunk(entry.second);
    }
    m_effects.clear();
    std::fill(m_channelIds.begin(), m_channelIds.end(), 0u);
    releaseMusic();
    m_musicLoop = false;
}

}  // namespace ve
