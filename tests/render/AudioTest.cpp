// Sound through SDL_mixer: effects by id and the music track on SDL's dummy device (mixed,
// not heard), and the same calls without any device, which must stay silent and harmless.
#include <unistd.h>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>

#include <gtest/gtest.h>

#include "engine/backend/sdl/SdlAudioBackend.h"
#include "engine/files/FileUtils.h"

namespace {

// A mono 16-bit WAV of a tone, `seconds` long.
void writeTone(const std::filesystem::path& path, double seconds)
{
    const int rate = 22050;
    const auto samples = static_cast<uint32_t>(rate * seconds);
    std::ofstream out(path, std::ios::binary);
    // The numbers are written as they lie in memory. WAV is little-endian, so this gives a valid
    // file only on a little-endian machine.
    auto u32 = [&out](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&out](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4);
    // The RIFF size counts what follows it: 36 bytes of headers plus two bytes per sample. Two
    // seconds at 22050 Hz are 44100 samples, so 88200 data bytes and a size of 88236.
    u32(36 + samples * 2);
    out.write("WAVEfmt ", 8);
    // The format block is 16 bytes: PCM, one channel, the sample rate, bytes per second, bytes per
    // sample frame and bits per sample. The rate times 2 and the 2 must agree with mono 16-bit
    // data.
    u32(16);
    u16(1);
    u16(1);
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(samples * 2);
    for (uint32_t i = 0; i < samples; ++i) {
        // The value goes through int16_t first, because converting a negative floating-point
        // number straight to an unsigned type is undefined.
        u16(static_cast<uint16_t>(static_cast<int16_t>(8000 * std::sin(i * 0.05))));
    }
}

class AudioTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id and the test name keep the folders apart when tests run in parallel,
        // since each test deletes its folder at the end.
        m_folder = std::filesystem::temp_directory_path() /
                   ("velmstone-audio-" + std::to_string(::getpid()) + "-" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(m_folder / "mfx");
        writeTone(m_folder / "mfx" / "beep.wav", 2.0);
        // Five seconds outlast the quick calls of a test, so a track started without looping does
        // not end before it is checked.
        writeTone(m_folder / "mfx" / "song.wav", 5.0);
        // FileUtils is shared by the whole process, so the paths are saved before the folder is
        // added and put back in TearDown.
        m_savedPaths = ve::FileUtils::getInstance().getSearchPaths();
        ve::FileUtils::getInstance().addSearchPath(m_folder.string(), true);
        const char* driver = std::getenv("SDL_AUDIODRIVER");
        // The value is copied because a later setenv may invalidate the pointer from getenv. An
        // unset variable is kept as an empty string, which TearDown turns back into unset.
        m_savedDriver = driver ? driver : "";
    }
    void TearDown() override
    {
        ve::FileUtils::getInstance().setSearchPaths(m_savedPaths);
        std::filesystem::remove_all(m_folder);
        if (m_savedDriver.empty()) {
            unsetenv("SDL_AUDIODRIVER");
        } else {
            setenv("SDL_AUDIODRIVER", m_savedDriver.c_str(), 1);
        }
    }

    std::filesystem::path m_folder;
    std::vector<std::string> m_savedPaths;
    std::string m_savedDriver;
};

TEST_F(AudioTest, EffectsAndMusicPlayOnADevice)
{
    // SDL reads the driver name when audio is opened, so it must be set before the backend is
    // built.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    ve::SdlAudioBackend audio;
    ASSERT_TRUE(audio.hasDevice());

    const unsigned once = audio.playEffect("mfx/beep.wav", false, 1.0f, -1.0f, 0.5f);
    const unsigned looping = audio.playEffect("mfx/beep.wav", true, 1.0f, 1.0f, 1.0f);
    EXPECT_NE(once, 0u);
    // Two plays of the same file get different ids, so one can be stopped without the other.
    EXPECT_NE(looping, once);
    audio.stopEffect(looping);
    audio.stopEffect(987654);  // unknown ids are ignored
    audio.pauseAllEffects();
    audio.resumeAllEffects();
    audio.unloadEffect("mfx/beep.wav");  // while it may still play

    audio.playMusic("mfx/song.wav", true);
    EXPECT_TRUE(audio.isMusicPlaying());
    audio.pauseMusic();
    EXPECT_FALSE(audio.isMusicPlaying());
    audio.resumeMusic();
    EXPECT_TRUE(audio.isMusicPlaying());
    audio.stopMusic(false);
    EXPECT_FALSE(audio.isMusicPlaying());
    audio.playMusic("mfx/song.wav", false);
    EXPECT_TRUE(audio.isMusicPlaying());

    audio.end();
    EXPECT_FALSE(audio.isMusicPlaying());
    // After end() sounds load again when asked for.
    EXPECT_NE(audio.playEffect("mfx/beep.wav", false, 1, 0, 1), 0u);
    audio.playMusic("mfx/song.wav", true);
    EXPECT_TRUE(audio.isMusicPlaying());
    audio.playMusic("mfx/missing.ogg", true);  // a missing track changes nothing
    EXPECT_TRUE(audio.isMusicPlaying());
}

TEST_F(AudioTest, WithoutADeviceEverythingIsSilentAndKeepsItsState)
{
    // SDL knows no driver of this name, so no device can be opened.
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    ve::SdlAudioBackend audio;
    EXPECT_FALSE(audio.hasDevice());

    std::set<unsigned> ids;
    for (int i = 0; i < 5; ++i) {
        ids.insert(audio.playEffect("mfx/beep.wav", i % 2 == 0, 1, 0, 1));
    }
    // A set drops duplicates, so five entries prove that the ids differ even though nothing is
    // heard. 0 must not be among them.
    EXPECT_EQ(ids.size(), 5u);
    EXPECT_EQ(ids.count(0u), 0u);
    audio.preloadEffect("mfx/beep.wav");
    audio.stopEffect(*ids.begin());
    audio.pauseAllEffects();
    audio.stopAllEffects();
    audio.unloadEffect("mfx/beep.wav");

    // Without a device the backend still has to follow play, pause, resume and stop, so that code
    // asking for the music state gets the same answers as with one.
    audio.playMusic("mfx/song.wav", true);
    EXPECT_TRUE(audio.isMusicPlaying());
    audio.pauseMusic();
    EXPECT_FALSE(audio.isMusicPlaying());
    audio.resumeMusic();
    EXPECT_TRUE(audio.isMusicPlaying());
    audio.stopMusic(true);
    EXPECT_FALSE(audio.isMusicPlaying());
    audio.end();
}

}  // namespace
