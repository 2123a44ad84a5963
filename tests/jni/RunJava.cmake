# Runs one suite of the Java test host in a VM with JNI checking and fails on a non-zero exit
# or on anything the VM's checks print. Variables: JAVA, RUNNER_CLASSES, SUITE, LIBRARY,
# ASSETS, CLASS_DIRS, MISSING, PRELOAD (a sanitizer runtime to load first, or empty).
if(PRELOAD)
  set(ENV{LD_PRELOAD} "${PRELOAD}")
  set(ENV{ASAN_OPTIONS} "handle_segv=0:allow_user_segv_handler=1:detect_leaks=0:abort_on_error=1")
  set(ENV{UBSAN_OPTIONS} "print_stacktrace=1:halt_on_error=1")
endif()
execute_process(
  COMMAND ${JAVA} -Xcheck:jni -cp ${RUNNER_CLASSES} com.zorvane.testrunner.Runner
          ${SUITE} ${LIBRARY} ${ASSETS} ${CLASS_DIRS} ${MISSING}
  RESULT_VARIABLE result
  OUTPUT_VARIABLE output
  ERROR_VARIABLE output
  TIMEOUT 240)
message("${output}")
# What -Xcheck:jni and the VM print for a misuse, and the scenarios' own failures.
set(bad_patterns "WARNING" "FATAL ERROR" "JNI call made" "Exception in thread" "FAIL" "ERROR: AddressSanitizer"
  "runtime error:")
foreach(pattern IN LISTS bad_patterns)
  string(FIND "${output}" "${pattern}" position)
  if(NOT position EQUAL -1)
    message(FATAL_ERROR "the Java VM run printed \"${pattern}\"")
  endif()
endforeach()
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the Java VM run ended with ${result}")
endif()
