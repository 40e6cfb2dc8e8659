# The test builds under the sanitizers (scripts/test-sanitizers.sh): every target compiled and
# linked with AddressSanitizer and UndefinedBehaviorSanitizer, or with ThreadSanitizer, and with
# the assertions the optimised build types compile out. Any report ends the program that made
# it with a failing exit status, so its test fails; `ctest` on such a build sets the runtime
# options itself (sanitizer_options.cmake below), so a run by hand behaves as the script's.
set(GLIMWICK_SANITIZE "" CACHE STRING "Build under sanitizers: address (ASan and UBSan) or thread (TSan); empty: none")
set_property(CACHE GLIMWICK_SANITIZE PROPERTY STRINGS "" address thread)
option(GLIMWICK_ASSERTS "Keep assert(), Dear ImGui's IM_ASSERT and the C++ library's checks in optimised builds" OFF)

if(GLIMWICK_SANITIZE STREQUAL "address")
  # UBSan stops at its first report rather than printing it and going on.
  set(GLIMWICK_SANITIZER_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=all)
elseif(GLIMWICK_SANITIZE STREQUAL "thread")
  set(GLIMWICK_SANITIZER_FLAGS -fsanitize=thread)
elseif(GLIMWICK_SANITIZE)
  message(FATAL_ERROR "GLIMWICK_SANITIZE is address, thread or empty, not \"${GLIMWICK_SANITIZE}\"")
endif()

if(GLIMWICK_SANITIZER_FLAGS)
  # -O1 with line tables only (after the build type's -O2 -g, so they win): the reports need
  # no more, and the tests under UBSan take half the time to compile.
  add_compile_options(${GLIMWICK_SANITIZER_FLAGS} -fno-omit-frame-pointer -O1 -g1)
  add_link_options(${GLIMWICK_SANITIZER_FLAGS})
  # halt_on_error: the first report ends the program (ASan and UBSan do so anyway once built not
  # to recover; TSan would go on and only fail the exit status at the end). Leaks are reported
  # at exit, except the system libraries' own that tests/sanitizers/lsan.supp names; telling
  # those from ours takes whole allocation stacks, which the frame pointers alone do not give
  # once a stack passes through a system library (fast_unwind_on_malloc=0).
  set(options_file ${CMAKE_BINARY_DIR}/sanitizer_options.cmake)
  file(WRITE ${options_file}
    "# Written by cmake/sanitizers.cmake: the sanitizers' runtime options for every test ctest runs.\n"
    "set(ENV{ASAN_OPTIONS} \"halt_on_error=1:detect_leaks=1:fast_unwind_on_malloc=0:check_initialization_order=1:strict_init_order=1:\$ENV{ASAN_OPTIONS}\")\n"
    "set(ENV{LSAN_OPTIONS} \"suppressions=${CMAKE_SOURCE_DIR}/tests/sanitizers/lsan.supp:print_suppressions=0:\$ENV{LSAN_OPTIONS}\")\n"
    "set(ENV{UBSAN_OPTIONS} \"halt_on_error=1:print_stacktrace=1:\$ENV{UBSAN_OPTIONS}\")\n"
    "set(ENV{TSAN_OPTIONS} \"halt_on_error=1:second_deadlock_stack=1:\$ENV{TSAN_OPTIONS}\")\n")
  set_property(DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY TEST_INCLUDE_FILES ${options_file})
endif()

if(GLIMWICK_ASSERTS)
  # Dear ImGui's IM_ASSERT is assert(), which NDEBUG turns off in the optimised build types; a
  # failed one aborts the test program. _GLIBCXX_ASSERTIONS checks indexes and the like in the
  # C++ library.
  foreach(language C CXX)
    foreach(config RELWITHDEBINFO RELEASE MINSIZEREL)
      string(REPLACE "-DNDEBUG" "" CMAKE_${language}_FLAGS_${config} "${CMAKE_${language}_FLAGS_${config}}")
    endforeach()
  endforeach()
  add_compile_definitions(_GLIBCXX_ASSERTIONS)
endif()
