#!/usr/bin/env bash
# Sets up the machine, builds everything and runs every test headless (no display needed).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$root/scripts/bootstrap.sh"
"$root/scripts/build.sh"
build=${GLIMWICK_BUILD_DIR:-$root/build}
SDL_VIDEO_DRIVER=dummy ctest --test-dir "$build" --output-on-failure -j "$(nproc)"

# The sanitizer builds compile meanwhile, at the lowest priority, in a process group of their own
# (stopped if a step fails): the fuzzers, Wine and the real-display tier below leave a core idle
# much of the time. Their suites run last, on a machine left to them: many tests go by the clock.
sanitizer_log="$build/sanitizer-builds.log"
set -m
nice -n 19 "$root/scripts/test-sanitizers.sh" build < /dev/null > "$sanitizer_log" 2>&1 &
sanitizer_builds=$!
set +m
trap 'kill -- -"$sanitizer_builds" 2> /dev/null || true' EXIT

"$root/scripts/fuzz.sh"  # the PNG decoder under libFuzzer, about a minute
"$root/scripts/test-windows.sh"  # the Windows build and its tests, under Wine
"$root/scripts/test-release.sh"  # the release archives: the same from two builds, their notices
"$root/scripts/test-desktop.sh"  # the archives' launchers on a real X server, under a window manager

if ! wait "$sanitizer_builds"; then
  cat "$sanitizer_log" >&2
  exit 1
fi
trap - EXIT
"$root/scripts/test-sanitizers.sh" test  # the suite under ASan and UBSan, then under TSan
