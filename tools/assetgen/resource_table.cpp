// The resource table: every file name the game asks for, grouped the way the scenes use them.
#include "resource_table.h"

namespace assetgen {
namespace {

// Images without words, found through "gfx/game/small".
const char* const kSharedImages[] = {
    "bg/bg.png", "bg/bottom_bar.png", "logo/logo_m.png",
    // play scene
    "game/movezone.png", "game/gate.png", "game/gate_light.png", "game/bar.png",
    "game/block_red.png", "game/block00.png", "game/block01.png", "game/block02.png",
    "game/block03.png", "game/star00.png", "game/star01.png", "game/loading.png",
    "game/pause.png", "game/retry.png", "game/retry_off.png", "game/hint.png", "game/hint_off.png",
    "game/hint_spot.png", "game/hintplay.png", "game/undo.png", "game/undo_off.png",
    "game/share.png", "game/menu.png", "game/ping0.png", "game/ping1.png", "game/ping2.png",
    "game/ping3.png", "game/ping4.png",
    // tutorial
    "tutorial/arrow_u.png", "tutorial/arrow_d.png", "tutorial/arrow_l.png",
    "tutorial/arrow_r.png", "tutorial/hand.png",
    // stage selection
    "stage/board.png", "stage/total_star.png",
    // title
    "title/lock.png", "title/option.png", "title/more_btn.png", "title/bottom_control.png",
    "title/bottom_share.png", "title/bottom_face.png", "title/youtube_btn.png", "title/slide.png",
    "title/menu_leader.png", "title/menu_achieve.png",
    // dialogs
    "common/popup.png", "common/popup_close.png", "common/board.png", "common/close.png",
    "common/back.png", "common/cross_close.png",
    // match
    "multi/gage_bg.png", "multi/gage_bar.png", "multi/gage_time.png", "multi/warning.png",
    "multi/stage_info.png", "multi/multi_stage_blockboard.png", "multi/arrowL.png",
    "multi/arrowR.png", "multi/mini_blockred.png", "multi/mini_block00.png",
    "multi/mini_block01.png", "multi/mini_block02.png", "multi/mini_block03.png",
    // attendance reward
    "attend/shine.png", "attend/hint.png", "attend/plus3.png",
    // terms agreement
    "agree/popup.png", "agree/notice_check_01.png",
    // consent dialogs
    "gdpr/board.webp", "gdpr/bt_close.webp",
    // flags
    "country/none.png",
};

// Images that carry words: one copy per language folder.
const char* const kWordImages[] = {
    "game/best.png", "game/move.png", "game/ingame_perfect.png", "game/board.png",
    "game/result_perfect.png", "game/next1.png", "game/next2.png", "game/continue.png",
    "game/stageselect.png", "game/sound_on.png", "game/sound_off.png",
    "stage/level_easy.png", "stage/level_normal.png", "stage/level_hard.png",
    "stage/level_pro.png",
    "title/title.png", "title/menu_easy.png", "title/menu_normal.png", "title/menu_hard.png",
    "title/menu_pro.png", "title/menu_multi.png", "title/menu_callhome.png",
    "title/sound_on.png", "title/sound_off.png", "title/review.png", "title/facebook.png",
    "title/yes.png", "title/no.png", "title/more.png", "title/slide_multi.png",
    "title/slide_achieve.png", "title/slide_leader.png", "title/slide_friend.png",
    "title/slide_invite.png", "title/slide_signin.png", "title/slide_signout.png",
    "common/yes.png", "common/no.png", "common/ok.png",
    "multi/result_win.png", "multi/result_lose.png", "multi/result_draw.png",
    "multi/result_win_mini.png", "multi/result_lose_mini.png", "multi/result_draw_mini.png",
    "multi/result_info.png", "multi/retry.png", "multi/reward.png",
    "attend/today.png", "agree/notice_check_00.png",
    "gdpr/title_gdpr.webp", "gdpr/content_gdpr.webp", "gdpr/learnmore.webp",
    "gdpr/bt_agree_a.webp", "gdpr/bt_agree_b.webp", "gdpr/bt_disagree.webp",
    "gdpr/title_notice.webp", "gdpr/content_notice.webp", "gdpr/bt_yes.webp",
    "gdpr/bt_no.webp", "gdpr/bt_option_gdpr.webp",
};

// A code turns directly into a picture name, "kr" into "country/kr.png", so an entry added here
// also asks for a new flag. "com" has three letters, so readers can't count on two. The "none"
// flag is not a code and stands among the shared images instead.
const char* const kCountryCodes[] = {
    "us", "gb", "kr", "jp", "cn", "tw", "hk", "de", "fr", "it", "es", "pt", "br", "mx", "ar",
    "ca", "au", "nz", "ru", "ua", "pl", "nl", "be", "at", "ch", "se", "no", "dk", "fi", "is",
    "ie", "cz", "hu", "ro", "bg", "gr", "tr", "il", "sa", "ae", "eg", "za", "ng", "in", "pk",
    "bd", "th", "vn", "id", "my", "sg", "ph", "co", "cl", "pe", "lt", "lv", "ee", "sk", "si",
    "hr", "lu", "com",
};

}  // namespace

// Pairs the picture folder with the language code, which may differ: Korean uses the folder "kor"
// and the code "ko". A new entry adds one path to each image that carries words. The list is built
// on the first call, and later calls return the same object.
const std::vector<ImageLanguage>& imageLanguages() {
  static const std::vector<ImageLanguage> kLanguages = {
      {"en", "en"}, {"kor", "ko"}, {"ja", "ja"}};
  return kLanguages;
}

// The file suffix is not the language code: "string_in.xml" is Indonesian with the code "id", and
// plain "zh" is Traditional Chinese while "zh_cn" is Simplified. The script names use the same
// words as the script lists in systemFonts. Far more languages have texts here than have pictures
// in imageLanguages.
const std::vector<StringTableFile>& stringTableFiles() {
  static const std::vector<StringTableFile> kFiles = {
      {"raw/string_e.xml", "en", "Latin"},          {"raw/string_k.xml", "ko", "Hangul"},
      {"raw/string_j.xml", "ja", "Japanese"},       {"raw/string_zh_cn.xml", "zh-Hans", "Han"},
      {"raw/string_zh.xml", "zh-Hant", "Han"},      {"raw/string_es.xml", "es", "Latin"},
      {"raw/string_ru.xml", "ru", "Cyrillic"},      {"raw/string_pt.xml", "pt", "Latin"},
      {"raw/string_de.xml", "de", "Latin"},         {"raw/string_fr.xml", "fr", "Latin"},
      {"raw/string_it.xml", "it", "Latin"},         {"raw/string_th.xml", "th", "Thai"},
      {"raw/string_in.xml", "id", "Latin"},         {"raw/string_vi.xml", "vi", "Latin"},
      {"raw/string_hi.xml", "hi", "Devanagari"},    {"raw/string_tr.xml", "tr", "Latin"},
  };
  return kFiles;
}

const std::vector<std::string>& stringKeys() {
  static const std::vector<std::string> kKeys = {
      "appname",      "pausegametimeerror", "playerme", "reviewpop", "pingerror",
      "playgameerror", "roomdisconnected",  "oppout",   "gamegiveup", "starchar",
      "needstar",     "quitMessage",        "gameprotocolversionerror",
  };
  return kKeys;
}

// Read in two places: soundTablePlist maps each name to its file, and allResources lists the file
// as a resource. One row here serves both. The files are given without a folder, because
// allResources puts "mfx/" in front itself.
const std::vector<SoundName>& soundNames() {
  static const std::vector<SoundName> kSounds = {
      {"BTN_CLICK", "btn_click.wav"},         {"POP_WARN", "pop_warn.wav"},
      {"WIN", "win.wav"},                     {"TIME_WARN", "time_warn.wav"},
      {"NETJOIN", "netjoin.wav"},             {"MULTI_ONSTAGE", "multi_onstage.wav"},
      {"HINT_GET", "hint_get.wav"},           {"GAMEOVER_LOSE", "gameover_lose.wav"},
      {"BLOCKMOVE", "blockmove.wav"},
  };
  return kSounds;
}

// Copies the plain array into std::string objects once, which lets callers join a code to other
// text with +.
const std::vector<std::string>& countryCodes() {
  static const std::vector<std::string> kCodes(std::begin(kCountryCodes), std::end(kCountryCodes));
  return kCodes;
}

const std::vector<SystemFontFile>& systemFonts() {
  // In fallback order: a label uses the first font that has all of its characters.
  static const std::vector<SystemFontFile> kFonts = {
      {"NotoSans-Regular.ttf", "fonts-noto-core", "Latin Cyrillic Greek"},
      {"NotoSansCJK-Regular.ttc", "fonts-noto-cjk", "Hangul Japanese Han"},
      {"NotoSansThai-Regular.ttf", "fonts-noto-core", "Thai"},
      {"NotoSansDevanagari-Regular.ttf", "fonts-noto-core", "Devanagari"},
      {"DejaVuSans.ttf", "fonts-dejavu-core", "Latin Cyrillic Greek Symbols"},
  };
  return kFonts;
}

// Joins the lists above into one, built on the first call. The other lists are fetched through
// their functions, which build them on demand, so nothing depends on the order of static
// initialisation. Entries that give no origin take the default of Resource; files kept in the
// repository and system fonts name theirs.
const std::vector<Resource>& allResources() {
  static const std::vector<Resource> kAll = [] {
    std::vector<Resource> all;
    // The list a picture stands in decides its placement: a shared one exists once, a worded one
    // once per language folder. Moving a name from one list to the other therefore changes where
    // the file is expected.
    for (const char* name : kSharedImages) all.push_back({name, ResourceKind::Image, Placement::Shared});
    for (const char* name : kWordImages) all.push_back({name, ResourceKind::Image, Placement::PerLanguage});
    for (const std::string& code : countryCodes())
      all.push_back({"country/" + code + ".png", ResourceKind::Image, Placement::Shared});
    for (const char* font : {"fonts/num0.fnt", "fonts/num1.fnt", "fonts/num2.fnt"})
      all.push_back({font, ResourceKind::BitmapFont, Placement::Shared});
    // The plist and the texture belong together: the plist written by writeMinimapSheet names
    // "minimap.pvr.ccz" without a folder, so the two stay in the same directory.
    all.push_back({"minimap/minimap.plist", ResourceKind::SpriteSheet, Placement::Shared});
    all.push_back({"minimap/minimap.pvr.ccz", ResourceKind::SpriteTexture, Placement::Shared});
    all.push_back({"raw/SoundEffects.plist", ResourceKind::Dictionary, Placement::Root});
    for (const SoundName& sound : soundNames())
      all.push_back({std::string("mfx/") + sound.file, ResourceKind::Sound, Placement::Root});
    // Added by hand because it is not in soundNames, which also keeps it out of the sound table.
    all.push_back({"mfx/Title.ogg", ResourceKind::Music, Placement::Root});
    for (const StringTableFile& table : stringTableFiles())
      all.push_back({table.file, ResourceKind::Dictionary, Placement::Root, Origin::Committed});
    // Stands alone because it has no row in stringTableFiles, so going through the string tables
    // does not reach it.
    all.push_back({"raw/agree_k.xml", ResourceKind::Dictionary, Placement::Root, Origin::Committed});
    all.push_back({"fonts/fonts.plist", ResourceKind::Dictionary, Placement::Root});
    // Four stage files, "raw/stage0_all.dat" to "raw/stage3_all.dat".
    for (int level = 0; level < 4; ++level)
      all.push_back({"raw/stage" + std::to_string(level) + "_all.dat", ResourceKind::StageFile,
                     Placement::Root, Origin::Committed});
    // The "fonts/" prefix has to match the one in fontsPlist; otherwise the manifest would name
    // paths that differ from the files listed here.
    for (const SystemFontFile& font : systemFonts())
      all.push_back({std::string("fonts/") + font.file, ResourceKind::SystemFont, Placement::Root,
                     Origin::System});
    return all;
  }();
  return kAll;
}

// Gives the folder without a closing slash. The language folder matters only for PerLanguage and
// is ignored otherwise. Root yields an empty string, so a caller that joins with "/" has to treat
// it separately, or "raw/x" would turn into the absolute path "/raw/x".
std::string placementDirectory(Placement placement, const std::string& languageFolder) {
  switch (placement) {
    case Placement::Root: return "";
    case Placement::Shared: return "gfx/game/small";
    case Placement::PerLanguage: return "gfx/game/" + languageFolder;
  }
  // Reached only by a value outside the three cases. Leaving the switch without a default lets the
  // compiler warn when a new placement is not handled.
  return "";
}

// Turns one table entry into the paths where its file is expected. "game/best.png" gives three,
// "gfx/game/en/game/best.png" and the same under "kor" and "ja"; "bg/bg.png" gives
// "gfx/game/small/bg/bg.png".
std::vector<std::string> relativePaths(const Resource& resource) {
  std::vector<std::string> paths;
  if (resource.placement == Placement::PerLanguage) {
    for (const ImageLanguage& language : imageLanguages())
      paths.push_back(placementDirectory(resource.placement, language.folder) + "/" + resource.name);
  } else if (resource.placement == Placement::Shared) {
    paths.push_back(placementDirectory(resource.placement, "") + "/" + resource.name);
  } else {
    // Root names already hold their whole path, such as "mfx/win.wav", and are passed on
    // unchanged.
    paths.push_back(resource.name);
  }
  return paths;
}

}  // namespace assetgen
