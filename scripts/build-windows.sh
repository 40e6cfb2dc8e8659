#!/usr/bin/env bash
# Cross-builds the Windows launcher, its package and the test programs with MinGW-w64 into
# build-win64/ ($GLIMWICK_WIN64_BUILD_DIR), after setting up the cross-built dependencies
# (scripts/bootstrap-windows.sh). Arguments go to `cmake --build` (`--target glimwick_package`
# builds the package alone). The package lands in <build>/package, as on Linux.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
# shellcheck source=env.sh
source "$root/scripts/env.sh"
build=${GLIMWICK_WIN64_BUILD_DIR:-$root/build-win64}

prefixes=$("$root/scripts/bootstrap-windows.sh")
sdl3_prefix=${prefixes%%;*}

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
  -DGLIMWICK_WIN64_PREFIXES="$prefixes" -DGLIMWICK_SDL3_PREFIX="$sdl3_prefix" \
  -DGLIMWICK_IMGUI_DIR="$GLIMWICK_IMGUI_DIR" -DGLIMWICK_BENCH=OFF > /dev/null
cmake --build "$build" -j 2 "$@"
