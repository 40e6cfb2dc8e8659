# Cross toolchain for 64-bit Windows with Debian's MinGW-w64 (the posix threading flavour,
# which gives std::thread and std::mutex). Used by scripts/bootstrap-windows.sh for SDL3 and
# GoogleTest, and by scripts/test-windows.sh for the launcher itself.
#
#   cmake -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake ...
#
# GLIMWICK_WIN64_PREFIXES (a list, or the environment variable of that name, ';'-separated)
# names the install prefixes of the cross-built dependencies; they are searched as well as the
# MinGW-w64 sysroot and never the build machine's own libraries.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(GLIMWICK_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${GLIMWICK_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${GLIMWICK_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${GLIMWICK_MINGW_TRIPLE}-windres)

if(NOT GLIMWICK_WIN64_PREFIXES AND DEFINED ENV{GLIMWICK_WIN64_PREFIXES})
  set(GLIMWICK_WIN64_PREFIXES "$ENV{GLIMWICK_WIN64_PREFIXES}")
endif()
# try_compile projects get a fresh cache; hand the prefixes on to them.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES GLIMWICK_WIN64_PREFIXES)

set(CMAKE_FIND_ROOT_PATH /usr/${GLIMWICK_MINGW_TRIPLE} ${GLIMWICK_WIN64_PREFIXES})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# pkg-config (FFmpeg) sees only the cross-built .pc files, never the build machine's.
set(GLIMWICK_WIN64_PKG_CONFIG_DIRS /usr/${GLIMWICK_MINGW_TRIPLE}/lib/pkgconfig)
foreach(prefix IN LISTS GLIMWICK_WIN64_PREFIXES)
  list(PREPEND GLIMWICK_WIN64_PKG_CONFIG_DIRS ${prefix}/lib/pkgconfig)
endforeach()
list(JOIN GLIMWICK_WIN64_PKG_CONFIG_DIRS ":" GLIMWICK_WIN64_PKG_CONFIG_LIBDIR)
set(ENV{PKG_CONFIG_LIBDIR} "${GLIMWICK_WIN64_PKG_CONFIG_LIBDIR}")
set(ENV{PKG_CONFIG_PATH} "")
unset(ENV{PKG_CONFIG_SYSROOT_DIR})

# The C and C++ runtimes (libgcc, libstdc++, winpthread) go into each executable, so the
# package's launcher directory holds only SDL3 and FFmpeg beside the launcher.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# Windows programs built here run under Wine: ctest and gtest discovery go through this.
# The prefix is private to the build tree, so no test ever touches the user's own ~/.wine;
# "-all" keeps Wine's own chatter out of the test output.
find_program(GLIMWICK_WINE64 NAMES wine64 PATHS /usr/lib/wine NO_DEFAULT_PATH)
find_program(GLIMWICK_WINE64 NAMES wine64)
if(GLIMWICK_WINE64)
  set(CMAKE_CROSSCOMPILING_EMULATOR
      /usr/bin/env WINEPREFIX=${CMAKE_BINARY_DIR}/wine-prefix WINEDEBUG=-all
      WINEDLLOVERRIDES=mscoree,mshtml= ${GLIMWICK_WINE64})
endif()
