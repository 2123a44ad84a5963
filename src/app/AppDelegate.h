// AppDelegate: the start-up handler the engine calls first. Fixes the 480 x 800 design area,
// creates the application manager, picks the resource directories for the screen and the
// device language, counts the launch and runs the first scene (terms agreement, GDPR consent
// or logo); pauses and resumes with the application; follows screen-size changes; and tears
// the application down in a fixed order when it is destroyed.
#pragma once

#include <string>

#include "engine/base/Geometry.h"
#include "engine/director/ApplicationDelegate.h"

// The flags the start-up handler sets (defined with the host's entry points, which read them):
// g_pauseApp when the application enters the background, g_bAppInitEnd once launched.
#include "host/NativeEntryPoints.h"

// A frame size and the resource directory that goes with it.
struct ResourceEntry {
  ve::Size size;
  char directory[100];
};

class AppDelegate : public ve::ApplicationDelegate {
 public:
  static constexpr float kDesignWidth = 480.0f;
  static constexpr float kDesignHeight = 800.0f;

  // The resource table: three screen-height classes, then the language directories.
  static const ResourceEntry kSmallResource;
  static const ResourceEntry kMediumResource;
  static const ResourceEntry kLargeResource;
  static const ResourceEntry kKoreanResource;
  static const ResourceEntry kJapaneseResource;
  static const ResourceEntry kDefaultLanguageResource;

  AppDelegate();
  ~AppDelegate() override;
  AppDelegate(const AppDelegate&) = delete;
  AppDelegate& operator=(const AppDelegate&) = delete;

  void initContextAttributes() override;
  bool applicationDidFinishLaunching() override;
  void applicationDidEnterBackground() override;
  void applicationWillEnterForeground() override;
  void applicationScreenSizeChanged(int width, int height) override;

  // The resource entry for a frame height in pixels.
  static const ResourceEntry& resourceForFrameHeight(float height);
  // The language directory for a device language ("ko_KR", "zh-Hant", "" ...).
  static const char* languageDirectory(const std::string& language);
  // The device language begins with "ko", in any letter case.
  static bool isKoreanLanguage(const std::string& language);
};
