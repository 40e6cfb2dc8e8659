#!/usr/bin/env bash
# Configures and builds Glimwick (launcher, package, tests, benchmarks) into build/.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
source "$root/scripts/env.sh"
build=${GLIMWICK_BUILD_DIR:-$root/build}
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DGLIMWICK_SDL3_PREFIX="$GLIMWICK_SDL3_PREFIX" -DGLIMWICK_IMGUI_DIR="$GLIMWICK_IMGUI_DIR" > /dev/null
cmake --build "$build" "$@"
