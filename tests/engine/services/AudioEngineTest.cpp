// AudioEngine over the recording null backend: ids, effect and music state as the game's
// background and foreground steps use them, ranges, and calls after end.
#include <gtest/gtest.h>

#include "engine/audio/AudioEngine.h"
#include "engine/audio/NullAudioBackend.h"

namespace ve {
namespace {

// Each test drives the shared AudioEngine singleton and reads the outcome from the null backend,
// which records calls and keeps the sets of active, paused and preloaded effects. SetUp installs a
// fresh backend so that no ids or music state leak between tests. The engine owns the backend;
// m_null is only a view of it and must not be used once a test installs another one.
class AudioEngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto backend = std::make_unique<NullAudioBackend>();
        // The raw pointer has to be taken before the move, which leaves the unique_ptr empty.
        m_null = backend.get();
        audio().setBackend(std::move(backend));
    }
    void TearDown() override { audio().setBackend(nullptr); }

    static AudioEngine& audio() { return AudioEngine::getInstance(); }
    NullAudioBackend* m_null = nullptr;
};

TEST_F(AudioEngineTest, EffectsGetDistinctNonZeroIdsAndAreRecorded) {
    audio().preloadEffect("mfx/click.ogg");
    unsigned first = audio().playEffect("mfx/click.ogg");
    unsigned second = audio().playEffect("mfx/win.ogg", true, 1.5f, -0.25f, 0.5f);
    EXPECT_NE(first, 0u);
    EXPECT_NE(second, 0u);
    EXPECT_NE(first, second);

    std::vector<AudioCall> plays = m_null->callsOf("playEffect");
    ASSERT_EQ(plays.size(), 2u);
    EXPECT_EQ(plays[0].path, "mfx/click.ogg");
    // The first call passed only a path, so these four values are the engine's defaults: no loop,
    // pitch 1, pan 0 and gain 1.
    EXPECT_FALSE(plays[0].loop);
    EXPECT_FLOAT_EQ(plays[0].pitch, 1.0f);
    EXPECT_FLOAT_EQ(plays[0].pan, 0.0f);
    EXPECT_FLOAT_EQ(plays[0].gain, 1.0f);
    EXPECT_TRUE(plays[1].loop);
    EXPECT_FLOAT_EQ(plays[1].pitch, 1.5f);
    EXPECT_FLOAT_EQ(plays[1].pan, -0.25f);
    EXPECT_FLOAT_EQ(plays[1].gain, 0.5f);

    audio().stopEffect(first);
    audio().stopEffect(0xffffffffu);  // an id that never played is ignored
    // Only the second effect is left: the first was stopped, and the unknown id neither failed nor
    // touched the others.
    EXPECT_EQ(m_null->activeEffects(), (std::set<unsigned>{second}));
    audio().unloadEffect("mfx/click.ogg");
    EXPECT_TRUE(m_null->preloadedEffects().empty());
}

// The first effect loops and starts before the pause, the second starts after it. Pausing is
// therefore a one-time action on what is playing, not a mode that holds back later effects.
TEST_F(AudioEngineTest, PauseAllPausesOnlyWhatIsPlayingAndNewEffectsPlay) {
    unsigned before = audio().playEffect("mfx/a.ogg", true);
    audio().pauseAllEffects();
    unsigned after = audio().playEffect("mfx/b.ogg");
    EXPECT_EQ(m_null->pausedEffects(), (std::set<unsigned>{before}));
    // A paused effect still counts as active; it leaves this set when it is stopped.
    EXPECT_EQ(m_null->activeEffects(), (std::set<unsigned>{before, after}));
    audio().resumeAllEffects();
    EXPECT_TRUE(m_null->pausedEffects().empty());
    audio().stopAllEffects();
    EXPECT_TRUE(m_null->activeEffects().empty());
}

TEST_F(AudioEngineTest, BackgroundMusicPlaysPausesResumesAndStopsKeepingItsData) {
    EXPECT_FALSE(audio().isBackgroundMusicPlaying());
    audio().preloadBackgroundMusic("mfx/Title.ogg");
    EXPECT_FALSE(audio().isBackgroundMusicPlaying());  // preloaded is silent
    audio().playBackgroundMusic("mfx/Title.ogg", true);
    EXPECT_TRUE(audio().isBackgroundMusicPlaying());
    EXPECT_TRUE(m_null->musicLooping());

    audio().pauseBackgroundMusic();
    // Paused music reports as not playing, the same answer as for stopped music; the difference
    // shows in resume, which restarts only the paused one.
    EXPECT_FALSE(audio().isBackgroundMusicPlaying());
    audio().resumeBackgroundMusic();
    EXPECT_TRUE(audio().isBackgroundMusicPlaying());

    audio().stopBackgroundMusic();
    EXPECT_FALSE(audio().isBackgroundMusicPlaying());
    EXPECT_EQ(m_null->musicPath(), "mfx/Title.ogg");  // kept for the next play
    audio().resumeBackgroundMusic();                  // resume after stop does not restart
    EXPECT_FALSE(audio().isBackgroundMusicPlaying());
    // Passing true also releases the music data, so the remembered path is cleared, unlike the
    // plain stop above.
    audio().stopBackgroundMusic(true);
    EXPECT_EQ(m_null->musicPath(), "");
}

// Pan is clamped to -1..1 and gain to 0..1: 5 becomes 1, -9 becomes -1, a gain of 3 becomes 1 and
// -1 becomes 0.
TEST_F(AudioEngineTest, OutOfRangeParametersAreKeptInRange) {
    audio().playEffect("mfx/a.ogg", false, -2.0f, 5.0f, 3.0f);
    audio().playEffect("mfx/a.ogg", false, 1.0f, -9.0f, -1.0f);
    std::vector<AudioCall> plays = m_null->callsOf("playEffect");
    ASSERT_EQ(plays.size(), 2u);
    // A pitch of -2 is replaced by the normal 1.0.
    EXPECT_FLOAT_EQ(plays[0].pitch, 1.0f);
    EXPECT_FLOAT_EQ(plays[0].pan, 1.0f);
    EXPECT_FLOAT_EQ(plays[0].gain, 1.0f);
    EXPECT_FLOAT_EQ(plays[1].pan, -1.0f);
    EXPECT_FLOAT_EQ(plays[1].gain, 0.0f);
}

TEST_F(AudioEngineTest, EndStopsEverythingAndLaterCallsStillWork) {
    audio().preloadEffect("mfx/a.ogg");
    audio().playEffect("mfx/a.ogg", true);
    audio().playBackgroundMusic("mfx/Title.ogg", true);
    // Ending does not replace the backend, so m_null can still be inspected afterwards.
    audio().end();
    EXPECT_TRUE(m_null->ended());
    EXPECT_TRUE(m_null->activeEffects().empty());
    EXPECT_FALSE(audio().isBackgroundMusicPlaying());
    // Late callers (a scene destroyed after shutdown) are safe.
    audio().unloadEffect("mfx/a.ogg");
    audio().stopBackgroundMusic();
    // Playing after the end still hands out a usable, non-zero id.
    EXPECT_NE(audio().playEffect("mfx/a.ogg"), 0u);
}

TEST_F(AudioEngineTest, ReplacingTheBackendEndsTheOldOne) {
    // This backend reports its end through a flag that lives outside it, so the result can be read
    // even after the engine has let go of the old backend.
    struct Watched : NullAudioBackend {
        bool* endedFlag = nullptr;
        void end() override {
            NullAudioBackend::end();
            *endedFlag = true;
        }
    };
    bool oldEnded = false;
    auto watched = std::make_unique<Watched>();
    // The flag must be set before the engine gets the backend, since end() writes through the
    // pointer without a null check.
    watched->endedFlag = &oldEnded;
    audio().setBackend(std::move(watched));
    // Music is left running on the old backend so that the last check can show the new one starts
    // silent.
    audio().playBackgroundMusic("mfx/Title.ogg", true);

    auto replacement = std::make_unique<NullAudioBackend>();
    NullAudioBackend* next = replacement.get();
    audio().setBackend(std::move(replacement));
    EXPECT_TRUE(oldEnded);
    EXPECT_EQ(&audio().backend(), next);
    EXPECT_FALSE(audio().isBackgroundMusicPlaying());
}

}  // namespace
}  // namespace ve
