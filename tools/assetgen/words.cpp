// Picture words: one row per word, English, Korean, Japanese.
#include "words.h"

#include <cstring>

namespace assetgen {
namespace {

// Holds the wording of the pictures as a fixed table and looks it up by id and language. A lookup
// scans the rows from the top and picks one column of the first match, with English as the
// fallback for other languages.
struct Word {
  const char* id;
  const char* en;
  const char* ko;
  const char* ja;
};

// Each row is id, English, Korean, Japanese, and ids must be unique because a later duplicate
// would never be reached. Ids with the same English text stay separate where other languages
// differ: "moves" and "total_moves" are both MOVES, but 手数 and 合計手数 in Japanese. Long texts are
// adjacent literals that the compiler joins, so each piece carries its own trailing space where
// one is needed, and only a comma ends a column. A lost comma would merge two languages and leave
// the last column null. The stage counts are plain text and have to be edited in all three
// columns.
const Word kWords[] = {
    {"best", "BEST", "최고", "ベスト"},
    {"moves", "MOVES", "이동", "手数"},
    {"perfect", "PERFECT", "퍼펙트", "パーフェクト"},
    {"perfect_big", "PERFECT!", "퍼펙트!", "パーフェクト！"},
    {"clear", "STAGE CLEAR!", "스테이지 클리어!", "ステージクリア！"},
    {"goal", "GOAL", "목표", "目標"},
    {"next", "NEXT", "다음", "つぎへ"},
    {"continue", "CONTINUE", "계속하기", "つづける"},
    {"stageselect", "STAGE SELECT", "스테이지 선택", "ステージ選択"},
    {"sound_on", "SOUND ON", "사운드 켜짐", "サウンド オン"},
    {"sound_off", "SOUND OFF", "사운드 꺼짐", "サウンド オフ"},
    {"easy", "EASY", "쉬움", "かんたん"},
    {"normal", "NORMAL", "보통", "ふつう"},
    {"hard", "HARD", "어려움", "むずかしい"},
    {"pro", "PRO", "프로", "プロ"},
    {"appname", "VELMSTONE", "벨름스톤", "ベルムストーン"},
    {"subtitle", "SLIDING BLOCK PUZZLE", "슬라이딩 블록 퍼즐", "スライドブロックパズル"},
    {"stages_easy", "273 STAGES", "273 스테이지", "273 ステージ"},
    {"stages_normal", "822 STAGES", "822 스테이지", "822 ステージ"},
    {"stages_hard", "822 STAGES", "822 스테이지", "822 ステージ"},
    {"stages_pro", "607 STAGES", "607 스테이지", "607 ステージ"},
    {"multiplayer", "MULTIPLAYER", "멀티플레이", "対戦プレイ"},
    {"leaderboard", "LEADERBOARD", "리더보드", "ランキング"},
    {"achievements", "ACHIEVEMENTS", "업적", "実績"},
    {"moregames", "MORE GAMES", "더 많은 게임", "その他のゲーム"},
    {"more", "MORE", "더보기", "もっと見る"},
    {"review", "RATE THIS GAME", "게임 평가하기", "レビューを書く"},
    {"community", "COMMUNITY", "커뮤니티", "コミュニティ"},
    {"yes", "YES", "예", "はい"},
    {"no", "NO", "아니요", "いいえ"},
    {"ok", "OK", "확인", "OK"},
    {"invite", "INVITE FRIENDS", "친구 초대", "友達を招待"},
    {"invitations", "INVITATIONS", "받은 초대", "招待一覧"},
    {"signin", "SIGN IN", "로그인", "ログイン"},
    {"signout", "SIGN OUT", "로그아웃", "ログアウト"},
    {"win", "YOU WIN!", "승리!", "勝利！"},
    {"lose", "YOU LOSE", "패배", "敗北"},
    {"draw", "DRAW", "무승부", "引き分け"},
    {"win_mini", "WIN", "승", "勝ち"},
    {"lose_mini", "LOSE", "패", "負け"},
    {"draw_mini", "DRAW", "무", "分け"},
    {"rematch", "REMATCH", "재대결", "再戦"},
    {"reward", "+1 HINT", "힌트 +1", "ヒント +1"},
    {"maps", "MAPS", "맵", "マップ"},
    {"total_moves", "MOVES", "총 이동", "合計手数"},
    {"today", "TODAY'S GIFT", "오늘의 선물", "今日のプレゼント"},
    {"iagree", "I agree", "동의합니다", "同意します"},
    {"gdpr_title", "We value your privacy", "개인정보 보호 안내", "プライバシーについて"},
    {"gdpr_content",
     "We and our partners use your device's identifiers to show you personalised ads, to measure "
     "how the game is used and to improve it. Tap AGREE to give your consent. You can withdraw it "
     "at any time in the game's options.",
     "당사와 파트너는 맞춤형 광고를 보여 드리고 게임 이용 현황을 측정하여 개선하기 위해 기기 "
     "식별자를 사용합니다. 동의하시려면 '동의'를 눌러 주세요. 동의는 게임 옵션에서 언제든지 "
     "철회할 수 있습니다.",
     "当社とパートナーは、お客様に合わせた広告の表示、ゲームの利用状況の測定と改善のために、"
     "端末の識別子を使用します。同意いただける場合は「同意する」をタップしてください。"
     "同意はゲームのオプションからいつでも撤回できます。"},
    {"learnmore", "Learn more", "자세히 보기", "詳しく見る"},
    {"agree", "AGREE", "동의", "同意する"},
    {"withdraw", "WITHDRAW", "동의 철회", "同意を撤回"},
    {"notice", "Notice", "알림", "お知らせ"},
    {"notice_content",
     "If you withdraw your consent, the game will close now. You will be asked again the next "
     "time you start it. Do you want to withdraw your consent?",
     "동의를 철회하면 게임이 바로 종료됩니다. 다음에 게임을 시작할 때 다시 동의 여부를 "
     "묻습니다. 동의를 철회하시겠습니까?",
     "同意を撤回すると、ゲームはすぐに終了します。次回の起動時にもう一度確認します。"
     "同意を撤回しますか？"},
    {"gdpr_option", "PRIVACY (GDPR)", "개인정보 (GDPR)", "プライバシー (GDPR)"},
    {"stage_mark", "STAGE", "스테이지", "ステージ"},
};

}  // namespace

std::string word(const std::string& id, const std::string& language) {
  for (const Word& w : kWords) {
    if (id == w.id) {
      // The match is on the language tag, not the folder name: "ko" finds the Korean text, while
      // "kor" would fall through to English.
      if (language == "ko") return w.ko;
      if (language == "ja") return w.ja;
      return w.en;
    }
  }
  // Reached only when no row has this id, whatever the language.
  return id;
}

}  // namespace assetgen
