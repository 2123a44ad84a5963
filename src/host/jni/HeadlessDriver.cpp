// A development entry point of the library: drives the whole game headless inside a Java VM
// (null backend, manual clock, the built asset tree) so that the JNI bridge can be exercised
// end to end from Java. One command method, static native String command(String, String),
// of the Java class com.zorvane.test.HeadlessGame; the calls are made on the thread that
// steps the engine, which plays the engine thread. Commands:
//   "start" root      launches the start-up handler with `root` as resource root: "true"/"false"
//   "step" n          runs n frames of 1/60 s
//   "stop"            the start-up handler's shutdown, then the engine is reset
//   "running"         whether a session is open: "true"/"false"
//   "background", "foreground"   the application leaves and returns
//   "probe"           registers a main layer that counts onPause calls ("pauses" reads it);
//                     "unprobe" registers none
//   "scene"           "LOGO", "TITLE", "AGREE", "GDPR", "MORE", "OTHER", "TRANSITION" or ""
//   "music", "sound", "pauseApp", "initEnd", "ended", "musicResumes", "pauses"
//   "deliveredCount", "delivered" i   the "onmessage" payloads dispatched so far, in order
//   "call" wrapper\ntext, "callOnThread" wrapper\ntext
//                     a host call through its native wrapper with `text` as its text argument
//                     (on a new native thread for the second); returns the result as text
// A session still open when the process exits (a VM that leaves while the game runs) is
// stopped the same way before the engine's own statics go. Not built into a device library.
#include "host/jni/HeadlessDriver.h"

#include <jni.h>

#include <json/value.h>
#include <json/writer.h>

#include <array>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/AppDelegate.h"
#include "app/AppManager.h"
#include "app/Logo.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/director/Director.h"
#include "engine/director/TransitionScene.h"
#include "engine/net/HttpClient.h"
#include "engine/testkit/TestKit.h"
#include "host/Host.h"
#include "host/HostCalls.h"
#include "host/NativeEntryPoints.h"
#include "host/jni/JniLog.h"
#include "host/jni/JniRegistration.h"
#include "host/jni/JniStrings.h"
#include "more/MoreScene.h"
#include "scenes/AgreeScene.h"
#include "scenes/GdprScene.h"
#include "scenes/TitleScene.h"
#include "ui/ZvLayer.h"

namespace {

class PauseProbe : public ZvLayer {
 public:
  static PauseProbe* create() {
    auto* probe = new PauseProbe();
    if (!probe->init()) {
      delete probe;
      return nullptr;
    }
    probe->autorelease();
    return probe;
  }
  void onPause() override { ++m_pauses; }
  int m_pauses = 0;
};

class MessageRecorder : public ZvPlayGameListener {
 public:
  void onMessage(const std::string& message) override { m_messages.push_back(message); }
  std::vector<std::string> m_messages;
};

struct Session {
  explicit Session(const std::string& root) : kit(options(root)) {}
  static ve::TestKit::Options options(const std::string& root) {
    ve::TestKit::Options result;
    result.resourceRoot = root;
    return result;
  }
  ve::TestKit kit;
  std::unique_ptr<AppDelegate> delegate;
  MessageRecorder recorder;
  ve::RefPtr<PauseProbe> probe;
};

// Not an object with a destructor of its own: at exit the session is stopped by
// stopAtExit, before the engine singletons it uses are destroyed.
Session* g_session = nullptr;
bool g_stopRegistered = false;

void stopSession() {
  if (AppManager* manager = AppManager::sharedAppManager()) {
    manager->removeZvPlayGameListener(&g_session->recorder);
    if (manager->getMainLayer() == g_session->probe.get()) manager->setMainLayer(nullptr);
  }
  ve::Director::getInstance()->setApplicationDelegate(nullptr);
  g_session->delegate.reset();
  delete g_session;
  g_session = nullptr;
}

// Runs at process exit on whatever thread ends the process (a VM's own), while the VM is
// going away: host calls are no longer made.
void stopAtExit() {
  if (g_session == nullptr) return;
  setHost(nullptr);
  stopSession();
  jniLog("the headless game was still running at exit: stopped");
}

// Registered once, after the first session made every engine singleton it uses, so that
// exit runs it before their destructors.
void stopAtExitFromNowOn() {
  if (g_stopRegistered) return;
  ve::HttpClient::getInstance();
  g_stopRegistered = std::atexit(stopAtExit) == 0;
}

std::string flag(bool value) { return value ? "true" : "false"; }

int number(const std::string& text) {
  try {
    return std::stoi(text);
  } catch (...) {
    return 0;
  }
}

std::string sceneName() {
  ve::Scene* running = g_session->kit.runningScene();
  if (running == nullptr) return "";
  if (dynamic_cast<ve::TransitionScene*>(running) != nullptr) return "TRANSITION";
  if (ve::findNodeByType<TitleScene>(running)) return "TITLE";
  if (ve::findNodeByType<Logo>(running)) return "LOGO";
  if (ve::findNodeByType<AgreeScene>(running)) return "AGREE";
  if (ve::findNodeByType<GdprScene>(running)) return "GDPR";
  if (ve::findNodeByType<MoreScene>(running)) return "MORE";
  return "OTHER";
}

// One host call through its wrapper; the result as text.
std::string callWrapper(const std::string& wrapper, const std::string& text) {
  if (wrapper == "toast") toast(text);
  if (wrapper == "toastInvalid") toast("A\xff" "B\xed\xa0\x80" "C\xf0\x9f\x98");
  if (wrapper == "sendTrackerInfo") sendTrackerInfo(text, text, text, text, 1);
  if (wrapper == "hideAd") hideAd();
  if (wrapper == "showAd") showAd(0);
  if (wrapper == "goshare") goshare(4);
  if (wrapper == "gdpr_openUrl") gdpr_openUrl(text);
  if (wrapper == "showMidAd") return std::to_string(showMidAd(0));
  if (wrapper == "checkNet") return flag(checkNet());
  if (wrapper == "getDeviceUuid") return getDeviceUuid();
  if (wrapper == "getDeviceCountry") return getDeviceCountry();
  if (wrapper == "getDeviceLanguage") return getDeviceLanguage();
  if (wrapper == "gdpr_getDeviceCountry") return gdpr_getDeviceCountry();
  if (wrapper == "zvPlayGameMessage") {
    Json::Value request(Json::objectValue);
    request["command"] = text;
    Json::StreamWriterBuilder writer;
    writer["indentation"] = "";
    writer["emitUTF8"] = true;
    return Json::writeString(writer, zvPlayGameMessage(request));
  }
  return "";
}

std::string hostCall(const std::string& argument, bool onNativeThread) {
  const size_t split = argument.find('\n');
  const std::string wrapper = argument.substr(0, split);
  const std::string text = split == std::string::npos ? std::string() : argument.substr(split + 1);
  if (!onNativeThread) return callWrapper(wrapper, text);
  std::string result;
  std::thread worker([&] { result = callWrapper(wrapper, text); });
  worker.join();
  return result;
}

std::string run(const std::string& name, const std::string& argument) {
  if (name == "start") {
    if (g_session) return "false";
    g_session = new Session(argument);
    g_session->delegate = std::make_unique<AppDelegate>();
    // The launch as the kit makes it, with the recorder listening before the first frame, so
    // that it hears messages the host posted before the game started.
    ve::Director::getInstance()->setApplicationDelegate(g_session->delegate.get());
    g_session->delegate->initContextAttributes();
    const bool launched = g_session->delegate->applicationDidFinishLaunching();
    if (AppManager* manager = AppManager::sharedAppManager()) {
      manager->addZvPlayGameListener(&g_session->recorder);
    }
    g_session->kit.stepFrames(1);
    stopAtExitFromNowOn();
    return flag(launched);
  }
  if (name == "running") return flag(g_session != nullptr);
  if (name == "call") return hostCall(argument, false);
  if (name == "callOnThread") return hostCall(argument, true);
  if (!g_session) return "";

  AppManager* manager = AppManager::sharedAppManager();
  if (name == "stop") {
    stopSession();
    return "";
  }
  if (name == "step") {
    g_session->kit.stepFrames(number(argument));
    return "";
  }
  if (name == "background") g_session->kit.enterBackground();
  if (name == "foreground") g_session->kit.enterForeground();
  if (name == "probe" && manager != nullptr) {
    g_session->probe = PauseProbe::create();
    manager->setMainLayer(g_session->probe.get());
  }
  if (name == "unprobe" && manager != nullptr) manager->setMainLayer(nullptr);
  if (name == "scene") return sceneName();
  if (name == "music") return flag(manager != nullptr && manager->getMusicOn());
  if (name == "sound") return flag(manager != nullptr && manager->getSoundOn());
  if (name == "pauseApp") return flag(g_pauseApp);
  if (name == "initEnd") return flag(g_bAppInitEnd);
  if (name == "ended") return flag(g_session->kit.director().hasEnded());
  if (name == "musicResumes") return std::to_string(g_session->kit.audio().callsOf("resumeMusic").size());
  if (name == "pauses") return std::to_string(g_session->probe ? g_session->probe->m_pauses : 0);
  const std::vector<std::string>& messages = g_session->recorder.m_messages;
  if (name == "deliveredCount") return std::to_string(messages.size());
  if (name == "delivered") {
    const int index = number(argument);
    return index >= 0 && static_cast<size_t>(index) < messages.size() ? messages[index] : std::string();
  }
  return "";
}

jstring JNICALL command(JNIEnv* env, jclass, jstring name, jstring argument) {
  return javaFromText(env, run(textFromJava(env, name), textFromJava(env, argument)));
}

}  // namespace

void registerHeadlessDriver(JNIEnv* env) {
  const std::array rows{NativeMethodRow{"command", "(Ljava/lang/String;Ljava/lang/String;)Ljava/lang/String;",
                                        reinterpret_cast<void*>(&command)}};
  registerNativeMethods(env, "com/zorvane/test/HeadlessGame", rows);
}
