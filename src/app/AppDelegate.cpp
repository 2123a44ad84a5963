// AppDelegate: launch sequence, background and foreground steps, screen-size changes and the
// shutdown order. Leans on the director and frame view, the application manager, the device
// variables, the GDPR and cross-promotion managers and the first scenes.
#include "app/AppDelegate.h"

#include <cctype>
#include <cstring>

#include "app/AppManager.h"
#include "app/Logo.h"
#include "app/VarList.h"
#include "engine/audio/AudioEngine.h"
#include "engine/director/Director.h"
#include "engine/director/FrameView.h"
#include "engine/files/FileUtils.h"
#include "engine/scene/Scene.h"
#include "host/NativeEntryPoints.h"
#include "host/NativeSession.h"
#include "more/CrossManager.h"
#include "more/MoreManager.h"
#include "scenes/AgreeScene.h"
#include "scenes/GdprManager.h"
#include "scenes/GdprScene.h"
#include "scenes/TitleScene.h"
#include "ui/ZvLayer.h"
#include "util/zvutils.h"

// Brings the application up and down and passes system events to the director, the frame view and
// the running main layer. Launch sets up the view, creates the application manager, adds one image
// directory for the screen and one for the language, then chooses the first scene. The order
// matters because the language is read from device variables that the manager initialises.
// Background and foreground events reach the main layer through the manager. Destruction undoes
// the singletons while the objects they depend on are still there.
const ResourceEntry AppDelegate::kSmallResource = {{480.0f, 800.0f}, "gfx/game/small"};
const ResourceEntry AppDelegate::kMediumResource = {{480.0f, 800.0f}, "gfx/game/small"};
const ResourceEntry AppDelegate::kLargeResource = {{480.0f, 800.0f}, "gfx/game/small"};
const ResourceEntry AppDelegate::kKoreanResource = {{480.0f, 800.0f}, "gfx/game/kor"};
const ResourceEntry AppDelegate::kJapaneseResource = {{480.0f, 800.0f}, "gfx/game/ja"};
const ResourceEntry AppDelegate::kDefaultLanguageResource = {{480.0f, 800.0f}, "gfx/game/en"};

namespace {

constexpr double kFrameInterval = 1.0 / 60.0;

// The device language decides the directory of the images that carry words. Rows are
// tested top to bottom over the given number of leading characters, ignoring letter case.
struct LanguageRow {
  const char* prefix;
  std::size_t length;
  const ResourceEntry* resource;
};

// The first matching row wins, so a longer prefix has to stand above a shorter one that covers it:
// "zh_CN" and "zh-hant" come before plain "zh". Each length must equal the character count of its
// prefix.
const LanguageRow kLanguageTable[] = {
    {"ko", 2, &AppDelegate::kKoreanResource},
    {"ja", 2, &AppDelegate::kJapaneseResource},
    {"zh_CN", 5, &AppDelegate::kDefaultLanguageResource},
    {"zh_TW", 5, &AppDelegate::kDefaultLanguageResource},
    {"zh_HK", 5, &AppDelegate::kDefaultLanguageResource},
    {"zh-hant", 7, &AppDelegate::kDefaultLanguageResource},
    {"zh-hk", 5, &AppDelegate::kDefaultLanguageResource},
    {"zh-hans", 7, &AppDelegate::kDefaultLanguageResource},
    {"zh", 2, &AppDelegate::kDefaultLanguageResource},
    {"es", 2, &AppDelegate::kDefaultLanguageResource},
    {"ru", 2, &AppDelegate::kDefaultLanguageResource},
    {"pt", 2, &AppDelegate::kDefaultLanguageResource},
    {"de", 2, &AppDelegate::kDefaultLanguageResource},
    {"fr", 2, &AppDelegate::kDefaultLanguageResource},
    {"it", 2, &AppDelegate::kDefaultLanguageResource},
    {"th", 2, &AppDelegate::kDefaultLanguageResource},
    {"in", 2, &AppDelegate::kDefaultLanguageResource},
    {"vi", 2, &AppDelegate::kDefaultLanguageResource},
    {"hi", 2, &AppDelegate::kDefaultLanguageResource},
    {"tr", 2, &AppDelegate::kDefaultLanguageResource},
};

// Compares only the first length characters, so "KO_kr" matches "ko" with length 2.
bool startsWithIgnoringCase(const std::string& text, const char* prefix, std::size_t length) {
  // A shorter text can't match, and leaving here keeps the loop from reading past its end. An
  // empty language therefore matches no row.
  if (text.size() < length) {
    return false;
  }
  for (std::size_t i = 0; i < length; ++i) {
    // std::tolower is undefined for negative values other than EOF, which a plain char can hold
    // for bytes above 127, hence the unsigned conversion.
    const auto a = static_cast<unsigned char>(text[i]);
    const auto b = static_cast<unsigned char>(prefix[i]);
    if (std::tolower(a) != std::tolower(b)) {
      return false;
    }
  }
  return true;
}

void applyFrameSettings(ve::Director* director) {
  director->setDisplayStats(false);
  director->setAnimationInterval(kFrameInterval);
}

}  // namespace

AppDelegate::AppDelegate() {
  g_pauseApp = false;
  AppManager::beginSharedAppManagerLifetime();
}

AppDelegate::~AppDelegate() {
  // From here on the host's entry points find no game: nothing posted for it runs any more.
  nativeSessionStopped();
  g_bAppInitEnd = false;
  ve::Director* director = ve::Director::getInstanceIfCreated();
  // Scenes still running reach for the application manager while they are destroyed (the
  // play scene saves, the title unregisters itself). Letting the last scene go first keeps
  // the manager there for those calls; the rest follows the fixed shutdown order.
  if (director && director->getRunningScene()) {
    director->end();
  }
  AppManager::purgeSharedAppManager();
  ve::AudioEngine::getInstance().end();
  VarList::purgeSharedVarLIst();
  CrossManager::purgeCrossManager();
  MoreManager::closeInstance();
  if (director) {
    director->end();
  }
  GdprManager::purgeGdprManager();
}

// Requests 8 bits for each colour channel and for stencil, a 24-bit depth buffer and no
// multisampling. The values are static settings of the view class, handed over without needing a
// view.
void AppDelegate::initContextAttributes() {
  ve::ContextAttributes attributes;
  attributes.redBits = 8;
  attributes.greenBits = 8;
  attributes.blueBits = 8;
  attributes.alphaBits = 8;
  attributes.depthBits = 24;
  attributes.stencilBits = 8;
  attributes.multisamplingCount = 0;
  ve::FrameView::setContextAttributes(attributes);
}

// The comparisons are strict, so a frame exactly 800 high gets the small entry and one of 801 the
// large entry. The three entries currently hold the same size and directory.
const ResourceEntry& AppDelegate::resourceForFrameHeight(float height) {
  if (height > kMediumResource.size.height) {
    return kLargeResource;
  }
  if (height > kSmallResource.size.height) {
    return kMediumResource;
  }
  return kSmallResource;
}

// Returns a pointer into a static entry, so the caller must not free it. "ko_KR" gives
// "gfx/game/kor", while "" or an unlisted language falls through to "gfx/game/en".
const char* AppDelegate::languageDirectory(const std::string& language) {
  for (const LanguageRow& row : kLanguageTable) {
    if (startsWithIgnoringCase(language, row.prefix, row.length)) {
      return row.resource->directory;
    }
  }
  return kDefaultLanguageResource.directory;
}

bool AppDelegate::isKoreanLanguage(const std::string& language) {
  return startsWithIgnoringCase(language, "ko", 2);
}

bool AppDelegate::applicationDidFinishLaunching() {
  ve::Director* director = ve::Director::getInstance();
  ve::FrameView* view = director->getFrameView();
  if (!view) {
    view = ve::FrameView::create("Velmstone");
    view->setFrameSize(kDesignWidth, kDesignHeight);
    director->setFrameView(view);
  }

  director->setProjection(ve::Director::Projection::TwoD);
  applyFrameSettings(director);

  const ve::Size frame = view->getFrameSize();
  view->setDesignResolutionSize(kDesignWidth, kDesignHeight, ve::ResolutionPolicy::ExactFit);

  // The manager loads its sound table, strings and save file before any search directory
  // is added, so those come from the default resource location.
  AppManager* manager = AppManager::sharedAppManager();
  // A game invitation that arrives outside the title and play scenes opens the title.
  AppManager::setInvitedSceneFactory(&TitleScene::scene);
  zvutils::srand();

  ve::FileUtils& files = ve::FileUtils::getInstance();
  const ResourceEntry& screen = resourceForFrameHeight(frame.height);
  files.addSearchPath(screen.directory);
  director->setContentScaleFactor(screen.size.height / kDesignHeight);

  const std::string language = VarList::getInstance()->getSVR_VAR_Language();
  files.addSearchPath(languageDirectory(language));

  applyFrameSettings(director);

  manager->setPlayCnt(manager->getPlayCnt() + 1);

  GdprManager* gdpr = GdprManager::getInstance();
  gdpr->checkGdprOn();

  ve::Scene* first = nullptr;
  if (isKoreanLanguage(language) && !manager->getAgree()) {
    first = AgreeScene::scene();
  } else {
    CrossManager::getInstance()->setNotiOnKoreanAppname(manager->getstringDataStr("appname"));
    first = gdpr->m_showConsent ? GdprScene::scene() : Logo::scene();
  }
  director->runWithScene(first);

  g_bAppInitEnd = true;
  // The host's entry points reach the game from now on, on this thread.
  nativeSessionStarted(manager->getCloudRest());
  return true;
}

void AppDelegate::applicationDidEnterBackground() {
  g_pauseApp = true;
  ve::Director* director = ve::Director::getInstance();
  director->stopAnimation();
  director->pause();
  ve::AudioEngine& audio = ve::AudioEngine::getInstance();
  audio.pauseBackgroundMusic();
  audio.pauseAllEffects();
  AppManager* manager = AppManager::sharedAppManager();
  // The manager is null after a purge and the main layer is null until a scene sets one, so both
  // are tested before the layer is told.
  if (director->getRunningScene() && manager && manager->getMainLayer()) {
    manager->getMainLayer()->onPause();
  }
}

// Stops the animation before resuming, then starts it afresh. The layer hears of it last, when the
// director is running again. No audio call is made here.
void AppDelegate::applicationWillEnterForeground() {
  ve::Director* director = ve::Director::getInstance();
  director->stopAnimation();
  director->resume();
  director->startAnimation();
  AppManager* manager = AppManager::sharedAppManager();
  if (director->getRunningScene() && manager && manager->getMainLayer()) {
    manager->getMainLayer()->onResume();
  }
}

// Only the frame size and the mapping of the fixed 480 x 800 design area are updated; the search
// directories and content scale chosen at launch stay.
void AppDelegate::applicationScreenSizeChanged(int width, int height) {
  ve::Director* director = ve::Director::getInstanceIfCreated();
  ve::FrameView* view = director ? director->getFrameView() : nullptr;
  if (width <= 0 || height <= 0 || !view) {
    return;
  }
  // This is a reference to the view's size, so the comparison has to come before setFrameSize. A
  // repeated report of the same size ends here.
  const ve::Size& current = view->getFrameSize();
  if (current.width == static_cast<float>(width) && current.height == static_cast<float>(height)) {
    return;
  }
  view->setFrameSize(static_cast<float>(width), static_cast<float>(height));
  // Keeps the policy in force and falls back to the launch policy, ExactFit, if none has been set.
  // The design size is applied after the new frame size so that it is worked out against the new
  // frame.
  ve::ResolutionPolicy policy = view->getResolutionPolicy();
  if (policy == ve::ResolutionPolicy::Unknown) {
    policy = ve::ResolutionPolicy::ExactFit;
  }
  view->setDesignResolutionSize(kDesignWidth, kDesignHeight, policy);
}
