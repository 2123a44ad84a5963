// Runs the JNI library's SDL_main inside a Java VM, as SDL's activity does on a phone: the VM
// loads the library through the test host's classes (JNI_OnLoad binds the native methods and
// checks the host methods), the entry points are called before the game starts, SDL_main then
// runs a headless session on a VM thread with the JNI host calling the test host's classes,
// and the entry points are called again once it stopped. The VM runs with -Xcheck:jni; its
// output is judged by RunJava.cmake.
// Arguments: library, asset root, runner classes, application classes, data directory.
#include <dlfcn.h>
#include <jni.h>

#include <cstdio>
#include <string>
#include <thread>
#include <vector>

namespace {

using MainFunction = int (*)(int, char**);

// The runner's runSuite for one suite of scenarios; how many checks failed (1 when the call
// itself failed).
int runSuite(JNIEnv* env, const char* suite, const std::vector<std::string>& args) {
  jclass runner = env->FindClass("com/zorvane/testrunner/Runner");
  jmethodID run = runner == nullptr ? nullptr
                                    : env->GetStaticMethodID(runner, "runSuite",
                                                             "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/"
                                                             "String;Ljava/lang/String;Ljava/lang/String;)I");
  if (run == nullptr) {
    env->ExceptionDescribe();
    env->ExceptionClear();
    return 1;
  }
  jstring texts[5] = {env->NewStringUTF(suite), env->NewStringUTF(args[0].c_str()), env->NewStringUTF(args[1].c_str()),
                      env->NewStringUTF(args[3].c_str()), env->NewStringUTF("")};
  const jint failures = env->CallStaticIntMethod(runner, run, texts[0], texts[1], texts[2], texts[3], texts[4]);
  if (env->ExceptionCheck()) {
    env->ExceptionDescribe();
    env->ExceptionClear();
    return 1;
  }
  for (jstring text : texts) env->DeleteLocalRef(text);
  env->DeleteLocalRef(runner);
  return failures;
}

int runSdlMain(const std::vector<std::string>& args) {
  // The VM loaded the library already: this is the same instance, with its host installed.
  void* library = ::dlopen(args[0].c_str(), RTLD_NOW | RTLD_NOLOAD);
  auto sdlMain = library == nullptr ? nullptr : reinterpret_cast<MainFunction>(::dlsym(library, "SDL_main"));
  if (sdlMain == nullptr) {
    std::printf("FAIL: SDL_main not found in %s\n", args[0].c_str());
    return 1;
  }
  std::vector<std::string> mainArgs = {"app_process", "--headless", "--frames", "240", "--assets", args[1],
                                       "--data-dir", args[4]};
  std::vector<char*> argv;
  for (std::string& arg : mainArgs) argv.push_back(arg.data());
  argv.push_back(nullptr);
  const int code = sdlMain(static_cast<int>(mainArgs.size()), argv.data());
  if (code != 0) std::printf("FAIL: SDL_main returned %d\n", code);
  ::dlclose(library);
  return code == 0 ? 0 : 1;
}

int runInVm(const std::vector<std::string>& args) {
  std::string classPath = "-Djava.class.path=" + args[2];
  JavaVMOption options[2];
  options[0].optionString = const_cast<char*>("-Xcheck:jni");
  options[0].extraInfo = nullptr;
  options[1].optionString = classPath.data();
  options[1].extraInfo = nullptr;
  JavaVMInitArgs init{JNI_VERSION_1_6, 2, options, JNI_FALSE};
  JavaVM* vm = nullptr;
  void* env = nullptr;
  if (JNI_CreateJavaVM(&vm, &env, &init) != JNI_OK) {
    std::printf("FAIL: no Java VM\n");
    return 1;
  }
  auto* jni = static_cast<JNIEnv*>(env);
  int failures = runSuite(jni, "device", args);
  failures += runSdlMain(args);
  failures += runSuite(jni, "deviceStopped", args);
  std::printf(failures == 0 ? "jni suite sdlmain: passed\n" : "jni suite sdlmain: FAILED %d\n", failures);
  std::fflush(stdout);
  vm->DestroyJavaVM();
  return failures == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 6) {
    std::fprintf(stderr, "usage: vm_sdl_main_runner library assets runner-classes app-classes data-dir\n");
    return 2;
  }
  const std::vector<std::string> args(argv + 1, argv + argc);
  // The VM's threads want a stack of their own size, not the process's first one.
  int result = 1;
  std::thread vmThread([&] { result = runInVm(args); });
  vmThread.join();
  return result;
}
