// The application manager: settings defaults and write-through, sounds, the clock, the
// string table, the attendance check, the save file at start and the teardown cleanup.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "app/AppFixture.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/settings/SettingsStore.h"
#include "persistence/SaveFile.h"

namespace {
// The table maps sound names to bare file names; the tests expect paths such as "mfx/click.wav",
// so the manager adds the folder.
const std::string kSounds = AppFixture::plist({{"BTN_CLICK", "click.wav"}, {"WIN", "win.wav"}});
}

TEST(AppManagerSettings, FreshInstallReadsTheDefaults) {
  // The fixture builds the manager only when manager() is first called, so files a test writes
  // before that call are there when it starts, and files written after it are not.
  AppFixture app;
  AppManager& m = app.manager();
  EXPECT_TRUE(m.getMusicOn());
  EXPECT_TRUE(m.getSoundOn());
  EXPECT_FALSE(m.getAgree());
  EXPECT_FALSE(m.getCloudRest());
  EXPECT_FALSE(m.getReviewClicked());
  EXPECT_TRUE(m.getYoutubeShowOn()) << "init turns the video button flag on at every launch";
  EXPECT_EQ(m.getPlayCnt(), 0);
  EXPECT_EQ(m.getFullAdPoint(), 0);
  EXPECT_EQ(m.getReviewPlayCnt(), 0);
  // kStageCount is indexed by level 0 to 3, the same index that getStageTotalMapCnt takes.
  for (int level = 0; level < 4; ++level) EXPECT_EQ(m.getStageTotalMapCnt(level), kStageCount[level]);
}

TEST(AppManagerSettings, EverySetterReachesTheDatabaseAtOnce) {
  AppFixture app;
  AppManager& m = app.manager();
  m.setMusicOn(false);
  m.setSoundOn(false);
  m.setAgree(true);
  m.setCloudRest(true);
  m.setReviewClicked(true);
  m.setYoutubeShowOn(false);
  // The two indexed setters build their keys by appending the number: achievement 7 ends up under
  // "USERACHIV7" and level 2 under "USERNWMPADDEVT2", as the reads below show.
  m.setAchivRegistered(7, true);
  m.setStageTotalMapCnt(2, 500);
  m.setPlayCnt(4);
  m.setFullAdPoint(9);
  m.setReviewPlayCnt(11);

  // Reopening the database drops everything held in memory.
  ve::SettingsStore& store = app.kit().settings();
  store.close();
  // Opening the same folder again makes each read below come from the file, so a setter that only
  // changed a member of the manager fails here.
  ASSERT_TRUE(store.open(app.kit().writablePath()));
  // The default passed here is true, the opposite of the stored value, so a key that was never
  // written gives true and fails the check.
  EXPECT_FALSE(store.getBoolForKey("music_on", true));
  EXPECT_FALSE(store.getBoolForKey("snd_on", true));
  EXPECT_TRUE(store.getBoolForKey("agree"));
  EXPECT_TRUE(store.getBoolForKey("clorest"));
  EXPECT_TRUE(store.getBoolForKey("reviewclick"));
  EXPECT_FALSE(store.getBoolForKey("ytbshwn", true));
  EXPECT_TRUE(store.getBoolForKey("USERACHIV7"));
  EXPECT_EQ(store.getIntegerForKey("USERNWMPADDEVT2"), 500);
  EXPECT_EQ(store.getIntegerForKey("plcnt"), 4);
  EXPECT_EQ(store.getIntegerForKey("FULLADPNT"), 9);
  EXPECT_EQ(store.getIntegerForKey("reviewplay"), 11);
}

TEST(AppManagerSound, EffectsPlayOnlyWhenKnownLoadedAndSwitchedOn) {
  AppFixture app;
  // The sound table has to be written before manager() is called, because the effects are
  // preloaded while the manager starts.
  app.writeResource("raw/SoundEffects.plist", kSounds);
  AppManager& m = app.manager();
  ve::NullAudioBackend& audio = app.kit().audio();
  EXPECT_EQ(audio.preloadedEffects().count("mfx/click.wav"), 1u) << "effects are preloaded at init";

  // A playing effect has a non-zero id; 0 is what the refused calls below return.
  const unsigned id = m.playSoundEffect("BTN_CLICK");
  EXPECT_NE(id, 0u);
  const auto played = audio.callsOf("playEffect");
  ASSERT_EQ(played.size(), 1u);
  EXPECT_EQ(played[0].path, "mfx/click.wav");
  EXPECT_FALSE(played[0].loop);

  EXPECT_EQ(m.playSoundEffect("NETJOIN"), 0u) << "a name missing from the table";
  m.setSoundOn(false);
  EXPECT_EQ(m.playSoundEffect("BTN_CLICK"), 0u);
  // The count is still 1, so neither the unknown name nor the call with sound off reached the
  // audio backend.
  EXPECT_EQ(audio.callsOf("playEffect").size(), 1u);
}

TEST(AppManagerSound, MissingOrBrokenSoundTablePlaysNothing) {
  // The empty string stands for no file at all; the other two are a table cut off in the middle
  // and text that is not XML. Each case gets its own fixture, and so a manager that reads the
  // table afresh.
  for (const char* content : {"", "<plist><dict><key>BTN_CLICK</key>", "not xml at all"}) {
    AppFixture app;
    if (*content != '\0') app.writeResource("raw/SoundEffects.plist", content);
    EXPECT_EQ(app.manager().playSoundEffect("BTN_CLICK"), 0u) << content;
  }
}

TEST(AppManagerSound, BackgroundTrackRestartsAndStaysSilentWithMusicOff) {
  AppFixture app;
  AppManager& m = app.manager();
  ve::NullAudioBackend& audio = app.kit().audio();
  m.playBackgroundTrack("Title.ogg");
  m.playBackgroundTrack("Title.ogg");
  // Two plays give one stop: at the first call nothing was playing, and the second stops the track
  // before starting it again from the beginning.
  EXPECT_EQ(audio.callsOf("stopMusic").size(), 1u) << "the playing track is stopped before restarting";
  EXPECT_EQ(audio.callsOf("playMusic").size(), 2u);
  EXPECT_TRUE(audio.callsOf("playMusic").back().loop);
  EXPECT_EQ(audio.musicPath(), "mfx/Title.ogg");

  m.stopBackgroundTrack();
  // Clearing the recorded calls makes the counts below cover only the play request made with music
  // off.
  audio.clearCalls();
  m.setMusicOn(false);
  m.playBackgroundTrack("Title.ogg");
  // With music off the track is still preloaded, but it is not started.
  EXPECT_EQ(audio.callsOf("preloadMusic").size(), 1u);
  EXPECT_TRUE(audio.callsOf("playMusic").empty());
}

TEST(AppManagerClock, TickDropsTheFractionOfEveryMillisecond) {
  AppFixture app;
  AppManager& m = app.manager();
  const int64_t start = m.getClockMs();
  m.tick(0.016666668f);
  // 0.016666668 s is about 16.67 ms, and the clock keeps the whole 16.
  EXPECT_EQ(m.getClockMs() - start, 16);
  // The scheduler drives it: 60 frames of 1/60 s advance it by 60 x 16 ms.
  const int64_t before = m.getClockMs();
  app.kit().stepFrames(60);
  // This gives 960 ms and not 1000: the fraction is dropped in each frame and is not carried over
  // to the next.
  EXPECT_EQ(m.getClockMs() - before, 60 * 16);
}

TEST(AppManagerLifecycle, PurgedManagerStaysGone) {
  AppFixture app;
  ASSERT_NE(AppManager::sharedAppManager(), nullptr);
  EXPECT_EQ(AppManager::sharedAppManager(), AppManager::sharedAppManager());
  AppManager::purgeSharedAppManager();
  // After a purge the accessor returns null instead of building a new manager. The fixture calls
  // restartSharedAppManager when it is set up and torn down, so the next test can build one again.
  EXPECT_EQ(AppManager::sharedAppManager(), nullptr);
  EXPECT_EQ(AppManager::sharedAppManager(), nullptr);
}

TEST(AppManagerLifecycle, InitLoadsTheSaveFileIntoTheLocalPlayerRecord) {
  AppFixture app;
  SaveData saved;
  saved.setWin(5);
  saved.setDraw(2);
  saved.setLose(3);
  // The save must exist before manager() is first called, since the file is read while the manager
  // starts.
  ASSERT_TRUE(writeSaveFile(saved, app.kit().writablePath() + "zvgames.sav"));
  AppManager& m = app.manager();
  EXPECT_EQ(m.m_saveData->getWin(), 5);
  // The win, draw and lose counts are copied from the save data to the player record at start, so
  // both objects must agree.
  EXPECT_EQ(m.m_myInfo->m_win, 5);
  EXPECT_EQ(m.m_myInfo->m_draw, 2);
  EXPECT_EQ(m.m_myInfo->m_lose, 3);
}

// A save file nested thousands of levels deep once aborted every start: it now reads as no
// save, the game starts with the defaults and the file stays as it was.
TEST(AppManagerLifecycle, DeeplyNestedSaveFileStartsWithDefaultsAndIsLeftAsItWas) {
  AppFixture app;
  // The file is 100000 opening brackets followed by as many closing ones, so it is balanced and
  // only its depth is unusual.
  const std::string scrambled = scrambleFileBytes(std::string(100000, '[') + std::string(100000, ']'));
  app.writeWritable("zvgames.sav", scrambled);
  AppManager& m = app.manager();
  EXPECT_EQ(m.m_saveData->getHintCnt(), 3);
  EXPECT_EQ(m.m_saveData->getWin(), 0);
  EXPECT_EQ(m.m_saveData->getLoginTime(), 0);
  // Purging before the comparison means that both start and teardown have run, so a save written
  // over the file by either one would show up as changed bytes.
  AppManager::purgeSharedAppManager();
  std::ifstream file(app.kit().writablePath() + "zvgames.sav", std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()), scrambled);
}

TEST(AppManagerLifecycle, StartRemovesTemporaryFilesOfInterruptedWrites) {
  AppFixture app;
  SaveData saved;
  saved.setWin(7);
  ASSERT_TRUE(writeSaveFile(saved, app.kit().writablePath() + "zvgames.sav"));
  // What killed writers of the save, a picture and the device id left behind.
  for (const char* name : {"zvgames.sav.tmp-a1B2c3", "zvgames.sav.tmp-x9Y8z7", "icon.png.tmp-000000",
                           DesktopHost::kDeviceIdFile}) {
    app.writeWritable(name, "half written");
  }
  app.writeWritable(std::string(DesktopHost::kDeviceIdFile) + ".tmp-QwErTy", "half");
  // This first manager() call runs the start-up cleanup, and the 7 wins show that the real save
  // was read and not one of the half-written files.
  EXPECT_EQ(app.manager().m_saveData->getWin(), 7);
  for (const char* gone : {"zvgames.sav.tmp-a1B2c3", "zvgames.sav.tmp-x9Y8z7", "icon.png.tmp-000000"}) {
    EXPECT_FALSE(app.writableExists(gone)) << gone;
  }
  EXPECT_FALSE(app.writableExists(std::string(DesktopHost::kDeviceIdFile) + ".tmp-QwErTy"));
  EXPECT_TRUE(app.writableExists("zvgames.sav"));
  EXPECT_TRUE(app.writableExists(DesktopHost::kDeviceIdFile));
}

TEST(AppManagerLifecycle, TeardownDeletesOnlyDownloadedPicturesOfTheDownloadList) {
  AppFixture app;
  app.manager().saveSaveData();
  app.manager().setMusicOn(false);  // the settings database exists and is open
  // The writable path ends in a slash, so parent_path() strips the slash and filename() then gives
  // the folder's own name. For "/tmp/abc/" the file is "/tmp/outside_abc.png", a neighbour of the
  // folder that differs for each folder name.
  const std::string outside = app.kit().writablePath() + "../outside_" +
                              std::filesystem::path(app.kit().writablePath()).parent_path().filename().string() +
                              ".png";
  std::ofstream(outside) << "keep";
  // Each file is really created, so one that survives was spared by the cleanup and not just
  // absent. For "sub/c.png" the fixture creates the subfolder too.
  for (const char* name : {"a.png", "b.WEBP", "sub/c.png", "back\\slash.png", "keep.png", "notes.txt", ".png",
                           DesktopHost::kDeviceIdFile}) {
    app.writeWritable(name, "x");
  }
  // A hostile list: the game's own files, paths leaving the directory, files that are no
  // downloaded pictures, and two pictures that are.
  const std::string list = std::string("a.png,,.,..,zvgames.sav,settings.sqlite,settings.sqlite-wal,") +
                           DesktopHost::kDeviceIdFile + ",kdownlist.lst,notes.txt,.png,sub/c.png,back\\slash.png,../" +
                           std::filesystem::path(outside).filename().string() + "," +
                           app.kit().writablePath() + "keep.png,b.WEBP,";
  // The list is stored scrambled, and it also names itself among its entries.
  app.writeWritable("kdownlist.lst", scrambleFileBytes(list));

  // The purge runs the teardown cleanup that reads the list, so all files have to be in place
  // before this call.
  AppManager::purgeSharedAppManager();
  EXPECT_FALSE(app.writableExists("a.png"));
  // The extension is matched without regard to case, so "b.WEBP" counts as a picture. The list
  // file is deleted as well once it has been used.
  EXPECT_FALSE(app.writableExists("b.WEBP"));
  EXPECT_FALSE(app.writableExists("kdownlist.lst"));
  // "sub/c.png" and "keep.png" are pictures inside the folder, yet they stay because their entries
  // carry a path. ".png" stays because it has no name before the extension, and "notes.txt"
  // because it is no picture.
  for (const char* kept : {"zvgames.sav", "settings.sqlite", DesktopHost::kDeviceIdFile, "notes.txt", ".png",
                           "sub/c.png", "back\\slash.png", "keep.png"}) {
    EXPECT_TRUE(app.writableExists(kept)) << kept;
  }
  EXPECT_TRUE(std::filesystem::exists(outside));
  // This file lies outside the writable folder, so the test deletes it itself.
  std::filesystem::remove(outside);
}

TEST(AppManagerLifecycle, TeardownWithoutDownloadListDeletesNothing) {
  AppFixture app;
  // Saving first puts the save file in the folder before the count is taken, so writing it again
  // at teardown would not change the number of entries.
  app.manager().saveSaveData();
  app.writeWritable("picture.png", "x");
  // The distance between the two iterators is the number of entries directly in the folder,
  // without those in subfolders.
  const auto before = std::distance(std::filesystem::directory_iterator(app.kit().writablePath()),
                                    std::filesystem::directory_iterator());
  AppManager::purgeSharedAppManager();
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(app.kit().writablePath()),
                          std::filesystem::directory_iterator()),
            before);
}

TEST(AppManagerStrings, LanguageChoosesTheFile) {
  const std::pair<const char*, const char*> cases[] = {
      {"ko_KR", "raw/string_k.xml"},      {"KO", "raw/string_k.xml"},
      {"ja_JP", "raw/string_j.xml"},      {"zh_TW", "raw/string_zh.xml"},
      {"zh_HK", "raw/string_zh.xml"},     {"zh-Hant", "raw/string_zh.xml"},
      {"zh-hk", "raw/string_zh.xml"},     {"zh_CN", "raw/string_zh_cn.xml"},
      {"zh", "raw/string_zh_cn.xml"},     {"zh-Hans", "raw/string_zh_cn.xml"},
      {"pt_BR", "raw/string_pt.xml"},     {"in_ID", "raw/string_in.xml"},
      {"tr", "raw/string_tr.xml"},        {"nl", "raw/string_e.xml"},
      {"", "raw/string_e.xml"},           {"k", "raw/string_e.xml"},
  };
  // Case does not matter and both "_" and "-" separate the parts. Chinese goes to the traditional
  // file for TW, HK or Hant and otherwise to the simplified one; an unlisted language, an empty
  // text or the single letter "k" gets the English file. The function returns a C string, so the
  // check compares characters and not pointers.
  for (const auto& [language, file] : cases) EXPECT_STREQ(stringTableFileForLanguage(language), file) << language;
}

TEST(AppManagerStrings, OnlyTheDeviceLanguagesFileIsRead) {
  DesktopHostConfig config;
  // The language must be set before the fixture is constructed, because its constructor hands the
  // configuration to the host.
  config.lang = "ko_KR";
  AppFixture app(config);
  // "oppout" exists only in the English file, so an empty result for it below shows that this file
  // was not consulted.
  app.writeResource("raw/string_e.xml", AppFixture::plist({{"appname", "Velmstone"}, {"oppout", "gone"}}));
  app.writeResource("raw/string_k.xml",
                    "<plist><dict><key>appname</key><string>Velmstone K</string>"
                    "<key>version</key><integer>12</integer></dict></plist>");
  AppManager& m = app.manager();
  EXPECT_EQ(m.getstringDataStr("appname"), "Velmstone K");
  EXPECT_EQ(m.getstringDataStr("oppout"), "") << "no fallback to the English file";
  // The value is an integer in the file and is handed out as text.
  EXPECT_EQ(m.getstringDataStr("version"), "12");
  EXPECT_TRUE(m.stringLoad());
}

TEST(AppManagerStrings, MissingOrBrokenFileGivesEmptyTexts) {
  // The space after \x02 ends the escape; without it the "b" of "binary" would be read as another
  // hex digit.
  for (const char* content : {"", "<plist><dict><key>appname</key><string>x", "\x01\x02 binary"}) {
    AppFixture app;
    if (*content != '\0') app.writeResource("raw/string_e.xml", content);
    EXPECT_EQ(app.manager().getstringDataStr("appname"), "") << content;
  }
}

TEST(AppManagerAttendance, RewardsOncePerUtcDay) {
  AppFixture app;
  AppManager& m = app.manager();
  constexpr int64_t kDay = 86400000;
  // This is 1728043200000 ms: day number 20000 plus 43200000 ms, half a day.
  const int64_t noon = 20000 * kDay + kDay / 2;  // 2024-10-04 12:00 UTC

  // Setting the clock member directly puts the check at an exact time without running frames.
  m.m_clockMs = noon;
  EXPECT_TRUE(m.checkLogIn()) << "a fresh save has login time 0";
  EXPECT_EQ(m.m_saveData->getLoginTime(), noon);
  EXPECT_EQ(m.m_timeData.hour, 12);

  // This is the last millisecond of day 20000. The refused check must also leave the stored login
  // time at noon, or later checks would compare with a different time.
  m.m_clockMs = noon + kDay / 2 - 1;  // 23:59:59.999 the same day
  EXPECT_FALSE(m.checkLogIn());
  EXPECT_EQ(m.m_saveData->getLoginTime(), noon);

  // This is day 19999. A day that merely differs from the stored one is not enough; it has to be
  // later.
  m.m_clockMs = noon - kDay;  // the device clock set back a day
  EXPECT_FALSE(m.checkLogIn());
  // Day 20001 starts here, only 12 hours after the last reward, so what counts is the change of
  // calendar day and not 24 hours passing.
  m.m_clockMs = noon + kDay / 2;  // 00:00 the next day
  EXPECT_TRUE(m.checkLogIn());
  EXPECT_EQ(m.m_saveData->getLoginTime(), noon + kDay / 2);
}

TEST(DeviceVariables, FilledFromTheHostAndEmptyWithoutOne) {
  // This part runs without a fixture, so it clears the shared store and the host itself before
  // testing the empty case.
  VarList::purgeSharedVarLIst();
  setHost(nullptr);
  VarList* empty = VarList::getInstance();
  empty->setInitVar();
  EXPECT_EQ(empty->getSVR_VAR_Language(), "");
  EXPECT_EQ(empty->getSVR_VAR_Country(), "");
  EXPECT_STREQ(stringTableFileForLanguage(empty->getSVR_VAR_Language()), "raw/string_e.xml");
  empty->SetVarString("extra", "x");
  // The purge ends the life of the store that "empty" points to, so the pointer must not be used
  // after it.
  VarList::purgeSharedVarLIst();
  EXPECT_EQ(VarList::getInstance()->GetVarString("extra"), "") << "a purged store starts fresh";

  AppFixture app(DesktopHostConfig{.lang = "ja_JP", .country = "JP"});
  // The returned manager is not needed; the call builds it, and its start fills the variables from
  // the host.
  app.manager();
  EXPECT_EQ(VarList::getInstance()->getSVR_VAR_Language(), "ja_JP");
  EXPECT_EQ(VarList::getInstance()->getSVR_VAR_Country(), "JP");
  EXPECT_EQ(VarList::getInstance()->GetVarString("SVR_DEVIDEID").size(), 36u);
}
