# Runs one suite of the Java test host in a VM with JNI checking and fails on a non-zero exit,
# on anything the VM's checks print, or when a line the suite expects from the library's log
# is missing or comes another number of times. Variables: JAVA, RUNNER_CLASSES, SUITE,
# LIBRARY, ASSETS, CLASS_DIRS, MISSING, PRELOAD (a sanitizer runtime to load first, or empty),
# EXPECTED (a file of "<count> <text>" lines, or empty), DATA_HOME (a folder the VM gets as
# XDG_DATA_HOME, emptied first: nothing may be written there), SDL_MAIN_RUNNER (when set, the
# program that hosts the VM itself and runs SDL_main between two suites, instead of java; its
# session writes to DATA_HOME-session), SANITIZED (the runner is built with the sanitizers).
cmake_policy(VERSION 3.25)
if(PRELOAD)
  set(ENV{LD_PRELOAD} "${PRELOAD}")
endif()
if(PRELOAD OR SANITIZED)
  set(ENV{ASAN_OPTIONS} "handle_segv=0:allow_user_segv_handler=1:detect_leaks=0:abort_on_error=1")
  set(ENV{UBSAN_OPTIONS} "print_stacktrace=1:halt_on_error=1")
endif()
file(REMOVE_RECURSE "${DATA_HOME}")
file(MAKE_DIRECTORY "${DATA_HOME}")
set(ENV{XDG_DATA_HOME} "${DATA_HOME}")
if(SDL_MAIN_RUNNER)
  file(REMOVE_RECURSE "${DATA_HOME}-session")
  file(MAKE_DIRECTORY "${DATA_HOME}-session")
  set(command ${SDL_MAIN_RUNNER} ${LIBRARY} ${ASSETS} ${RUNNER_CLASSES} ${CLASS_DIRS} "${DATA_HOME}-session")
else()
  set(command ${JAVA} -Xcheck:jni -cp ${RUNNER_CLASSES} com.zorvane.testrunner.Runner
              ${SUITE} ${LIBRARY} ${ASSETS} ${CLASS_DIRS} ${MISSING})
endif()
execute_process(
  COMMAND ${command}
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

# The expected lines, read without CMake's lists: the texts hold JNI signatures with ';'.
if(EXPECTED)
  file(READ "${EXPECTED}" expectations)
  while(NOT expectations STREQUAL "")
    string(FIND "${expectations}" "\n" end)
    if(end EQUAL -1)
      string(LENGTH "${expectations}" end)
    endif()
    string(SUBSTRING "${expectations}" 0 ${end} line)
    math(EXPR next "${end} + 1")
    string(LENGTH "${expectations}" length)
    if(next GREATER length)
      set(next ${length})
    endif()
    string(SUBSTRING "${expectations}" ${next} -1 expectations)
    if(NOT line MATCHES "^([0-9]+) (.+)$")
      continue()
    endif()
    set(wanted ${CMAKE_MATCH_1})
    set(text "${CMAKE_MATCH_2}")
    string(LENGTH "${text}" text_length)
    set(rest "${output}")
    set(found 0)
    while(1)
      string(FIND "${rest}" "${text}" at)
      if(at EQUAL -1)
        break()
      endif()
      math(EXPR found "${found} + 1")
      math(EXPR at "${at} + ${text_length}")
      string(SUBSTRING "${rest}" ${at} -1 rest)
    endwhile()
    if(NOT found EQUAL wanted)
      message(FATAL_ERROR "the Java VM run logged \"${text}\" ${found} times, not ${wanted}")
    endif()
  endwhile()
endif()
