#!/usr/bin/env bash
# Builds the test programs under the sanitizers, each kind in a build directory of its own, and
# runs the suite in each, headless: AddressSanitizer with UndefinedBehaviorSanitizer in
# <build>-asan/, ThreadSanitizer in <build>-tsan/, both with Dear ImGui's assertions (and the
# C++ library's checks) on. Any report, a leak at exit or a failed assertion fails its test and
# the run. Leaks that system libraries make are suppressed in tests/sanitizers/lsan.supp, each
# with its reason. Expects the machine set up (scripts/bootstrap.sh); the benchmarks are not
# built.
#
# Usage: test-sanitizers.sh [build|test]   (both, one after the other, when not given)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
source "$root/scripts/env.sh"
base=${GLIMWICK_BUILD_DIR:-$root/build}
step=${1:-all}

for kind in address thread; do
  case $kind in
    address) build="$base-asan" ;;
    thread) build="$base-tsan" ;;
  esac
  if [ "$step" != test ]; then
    echo "sanitizers: building under $kind in $build" >&2
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DGLIMWICK_SANITIZE="$kind" -DGLIMWICK_ASSERTS=ON -DGLIMWICK_BENCH=OFF \
      -DGLIMWICK_SDL3_PREFIX="$GLIMWICK_SDL3_PREFIX" -DGLIMWICK_IMGUI_DIR="$GLIMWICK_IMGUI_DIR" > /dev/null
    cmake --build "$build" -j "$(nproc)"
  fi
  if [ "$step" != build ]; then
    echo "sanitizers: the suite under $kind" >&2
    # The translations' checks run no program of ours: the plain build runs them.
    SDL_VIDEO_DRIVER=dummy ctest --test-dir "$build" --output-on-failure -j "$(nproc)" -E '^translations\.'
  fi
done
