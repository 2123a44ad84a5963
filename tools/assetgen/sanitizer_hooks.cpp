// Leak-checker settings for sanitizer builds: fontconfig keeps its font cache until the process
// ends and never frees it, which is not a leak of this tool; the build log stays quiet about it.
// Unused in other builds.
extern "C" const char* __lsan_default_suppressions();
extern "C" const char* __lsan_default_options();
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }
