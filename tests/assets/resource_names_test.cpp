// Every picture, font and sheet name the game asks for resolves through the start-up search
// order in each language folder and decodes; pictures with words are per language and never
// shadowed by a shared copy.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "AssetTree.h"
#include "engine/files/FileUtils.h"

namespace {

using assettest::builtPath;
using assettest::decodeImage;
using assettest::kLanguageFolders;
using assettest::SearchOrder;

// The pictures the scenes name, as the game names them.
const std::vector<std::string> kPictures = {
    "agree/notice_check_00.png", "agree/notice_check_01.png", "agree/popup.png",
    "attend/hint.png", "attend/plus3.png", "attend/shine.png", "attend/today.png",
    "bg/bg.png", "bg/bottom_bar.png", "logo/logo_m.png",
    "common/back.png", "common/board.png", "common/close.png", "common/cross_close.png",
    "common/no.png", "common/ok.png", "common/popup.png", "common/popup_close.png",
    "common/yes.png",
    "game/bar.png", "game/best.png", "game/block00.png", "game/block01.png", "game/block02.png",
    "game/block03.png", "game/block_red.png", "game/board.png", "game/continue.png",
    "game/gate.png", "game/gate_light.png", "game/hint.png", "game/hint_off.png",
    "game/hint_spot.png", "game/hintplay.png", "game/ingame_perfect.png", "game/loading.png",
    "game/menu.png", "game/move.png", "game/movezone.png", "game/next1.png", "game/next2.png",
    "game/pause.png", "game/ping0.png", "game/ping1.png", "game/ping2.png", "game/ping3.png",
    "game/ping4.png", "game/result_perfect.png", "game/retry.png", "game/retry_off.png",
    "game/share.png", "game/sound_off.png", "game/sound_on.png", "game/stageselect.png",
    "game/star00.png", "game/star01.png", "game/undo.png", "game/undo_off.png",
    "gdpr/board.webp", "gdpr/bt_agree_a.webp", "gdpr/bt_agree_b.webp", "gdpr/bt_close.webp",
    "gdpr/bt_disagree.webp", "gdpr/bt_no.webp", "gdpr/bt_option_gdpr.webp", "gdpr/bt_yes.webp",
    "gdpr/content_gdpr.webp", "gdpr/content_notice.webp", "gdpr/learnmore.webp",
    "gdpr/title_gdpr.webp", "gdpr/title_notice.webp",
    "multi/arrowL.png", "multi/arrowR.png", "multi/gage_bar.png", "multi/gage_bg.png",
    "multi/gage_time.png", "multi/mini_block00.png", "multi/mini_block01.png",
    "multi/mini_block02.png", "multi/mini_block03.png", "multi/mini_blockred.png",
    "multi/multi_stage_blockboard.png", "multi/result_draw.png", "multi/result_draw_mini.png",
    "multi/result_info.png", "multi/result_lose.png", "multi/result_lose_mini.png",
    "multi/result_win.png", "multi/result_win_mini.png", "multi/retry.png", "multi/reward.png",
    "multi/stage_info.png", "multi/warning.png",
    "stage/board.png", "stage/level_easy.png", "stage/level_hard.png", "stage/level_normal.png",
    "stage/level_pro.png", "stage/total_star.png",
    "title/bottom_control.png", "title/bottom_face.png", "title/bottom_share.png",
    "title/facebook.png", "title/lock.png", "title/menu_achieve.png", "title/menu_callhome.png",
    "title/menu_easy.png", "title/menu_hard.png", "title/menu_leader.png", "title/menu_multi.png",
    "title/menu_normal.png", "title/menu_pro.png", "title/more.png", "title/more_btn.png",
    "title/no.png", "title/option.png", "title/review.png", "title/slide.png",
    "title/slide_achieve.png", "title/slide_friend.png", "title/slide_invite.png",
    "title/slide_leader.png", "title/slide_multi.png", "title/slide_signin.png",
    "title/slide_signout.png", "title/sound_off.png", "title/sound_on.png", "title/title.png",
    "title/yes.png", "title/youtube_btn.png",
    "tutorial/arrow_d.png", "tutorial/arrow_l.png", "tutorial/arrow_r.png",
    "tutorial/arrow_u.png", "tutorial/hand.png",
    "country/none.png",
};

// Other files the game reads by name.
const std::vector<std::string> kFiles = {
    "fonts/num0.fnt", "fonts/num1.fnt", "fonts/num2.fnt",
    "minimap/minimap.plist", "minimap/minimap.pvr.ccz",
    "raw/SoundEffects.plist", "raw/agree_k.xml", "mfx/Title.ogg",
    "raw/stage0_all.dat", "raw/stage1_all.dat", "raw/stage2_all.dat", "raw/stage3_all.dat",
};

// Returns the whole file as bytes. A path that can't be opened gives an empty vector rather than
// an error, so a caller that compares two results has to know beforehand that both files exist.
std::vector<uint8_t> readAll(const std::string& path)
{
    // Binary mode keeps line-ending bytes inside the picture data from being translated on
    // platforms that do so.
    std::ifstream in(path, std::ios::binary);
    // The stream buffer iterators take every byte, whitespace included. Braces still pick the
    // vector's range constructor here, because an iterator can't be converted to a byte.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Runs the full list once per language folder, since the same name may resolve to a different file
// in each. The lookup goes through the shared FileUtils instance, as the game's does, and not
// through a path built by the test.
TEST(ResourceNames, EveryPictureResolvesAndDecodesInEveryLanguage)
{
    for (const std::string& folder : kLanguageFolders) {
        // Named so that it lives until the end of this pass; a temporary would be destroyed before
        // the first lookup.
        SearchOrder order(folder);
        for (const std::string& name : kPictures) {
            const std::string path = ve::FileUtils::getInstance().fullPathForFilename(name);
            // An empty path means the name was not found. This stops the whole test at the first
            // such name, as there would be nothing to decode, while a failed decode below is
            // recorded and the loop goes on.
            ASSERT_FALSE(path.empty()) << name << " in " << folder;
            int w = 0, h = 0;
            EXPECT_TRUE(decodeImage(path, w, h)) << path;
        }
    }
}

// Checks that the names resolve, without opening the files, and with the English folder alone.
TEST(ResourceNames, EveryOtherNamedFileResolves)
{
    SearchOrder order("en");
    for (const std::string& name : kFiles) {
        EXPECT_FALSE(ve::FileUtils::getInstance().fullPathForFilename(name).empty()) << name;
    }
}

// A language folder's picture is only seen when the shared folder, searched first, has no
// picture of that name; each language copy must exist, and its words must really differ.
TEST(ResourceNames, PicturesWithWordsExistPerLanguageAndAreNotShadowed)
{
    namespace fs = std::filesystem;
    // The English folder serves as the reference list: each picture found in it is looked for in
    // the other folders.
    const fs::path english = builtPath("gfx/game/en");
    int perLanguage = 0;
    for (const auto& entry : fs::recursive_directory_iterator(english)) {
        // The recursive walk also yields the subfolders themselves, which have no content to
        // compare.
        if (!entry.is_regular_file()) {
            continue;
        }
        // The path below the language folder, subfolder included, so that en/title/a.png becomes
        // title/a.png and can be appended to any other folder.
        const std::string relative = fs::relative(entry.path(), english).string();
        EXPECT_FALSE(fs::exists(builtPath("gfx/game/small/" + relative))) << relative << " is shadowed";
        for (const char* folder : {"kor", "ja"}) {
            // Has to stop the test: a missing Korean file would be read as empty bytes below,
            // differ from the English one and so pass the comparison.
            ASSERT_TRUE(fs::exists(builtPath(std::string("gfx/game/") + folder + "/" + relative))) << folder << "/" << relative;
        }
        // Japanese may share a word with English ("OK"); Korean never does.
        EXPECT_NE(readAll(builtPath("gfx/game/kor/" + relative)), readAll(entry.path().string()))
            << relative << " has the English words in the Korean folder";
        ++perLanguage;
    }
    // With an empty English folder the loop would check nothing and the test would still pass.
    EXPECT_GT(perLanguage, 0);
}

TEST(ResourceNames, FlagsForCommonCountriesAndTheFallback)
{
    namespace fs = std::filesystem;
    int flags = 0;
    for (const auto& entry : fs::directory_iterator(builtPath("gfx/game/small/country"))) {
        const std::string stem = entry.path().stem().string();
        // The extension includes the dot and is compared with case, so ".PNG" fails too.
        EXPECT_EQ(entry.path().extension(), ".png");
        // The cast is needed because std::isupper is undefined for negative values, which a plain
        // char can hold for non-ASCII bytes.
        EXPECT_TRUE(std::none_of(stem.begin(), stem.end(), [](char c) { return std::isupper(static_cast<unsigned char>(c)); }))
            << stem << ": the game looks flags up in lower case";
        int w = 0, h = 0;
        EXPECT_TRUE(decodeImage(entry.path().string(), w, h)) << entry.path();
        ++flags;
    }
    // The count includes none.png, which lies in the same folder, so 61 stands for 60 flags and
    // the fallback.
    EXPECT_GE(flags, 61);
    // The fallback is shown at half scale where a flag is shown at full scale.
    int flagW = 0, flagH = 0, noneW = 0, noneH = 0;
    // The US flag supplies the reference size. Both decodes must succeed before the sizes are
    // compared, because zeros left in place would satisfy 0 == 2 * 0.
    ASSERT_TRUE(decodeImage(builtPath("gfx/game/small/country/us.png"), flagW, flagH));
    ASSERT_TRUE(decodeImage(builtPath("gfx/game/small/country/none.png"), noneW, noneH));
    // For example, a flag 40 wide needs a fallback 80 wide, which at half scale covers the same
    // 40.
    EXPECT_EQ(noneW, 2 * flagW);
    EXPECT_EQ(noneH, 2 * flagH);
    // Needed only from here on: the checks above use full built paths, while the ones below look
    // up relative names such as "country/us.png".
    SearchOrder order("en");
    for (const char* code : {"us", "kr", "jp", "cn", "de", "fr", "gb", "br", "in", "ru", "es", "it"}) {
        EXPECT_TRUE(ve::FileUtils::getInstance().isFileExist(std::string("country/") + code + ".png")) << code;
    }
}

}  // namespace
