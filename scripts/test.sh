#!/usr/bin/env bash
# Sets up the machine, builds everything and runs every test headless (no display needed).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$root/scripts/bootstrap.sh"
"$root/scripts/build.sh"
build=${GLIMWICK_BUILD_DIR:-$root/build}
SDL_VIDEO_DRIVER=dummy ctest --test-dir "$build" --output-on-failure -j "$(nproc)"
"$root/scripts/fuzz.sh"  # the PNG decoder under libFuzzer, about a minute
"$root/scripts/test-windows.sh"  # the Windows build and its tests, under Wine
"$root/scripts/test-release.sh"  # the release archives: the same from two builds, their notices
"$root/scripts/test-desktop.sh"  # the archives' launchers on a real X server, under a window manager
