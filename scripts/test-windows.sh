#!/usr/bin/env bash
# Cross-builds the Windows launcher, its package and the test programs with MinGW-w64
# (scripts/build-windows.sh), then runs the test programs as Windows programs under Wine,
# headless (SDL's dummy video driver; no display needed). The Windows package lands in
# <build>/package, as on Linux.
#
# Build directory: $GLIMWICK_WIN64_BUILD_DIR, default build-win64 in the work tree. Wine keeps
# its private prefix in <build>/wine-prefix and never touches ~/.wine.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
# shellcheck source=env.sh
source "$root/scripts/env.sh"
build=${GLIMWICK_WIN64_BUILD_DIR:-$root/build-win64}

say() { printf 'test-windows: %s\n' "$*" >&2; }

"$root/scripts/bootstrap.sh"
"$root/scripts/build-windows.sh"

wine_dir=/usr/lib/wine
export WINEPREFIX="$build/wine-prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  say "making the Wine prefix $WINEPREFIX"
  "$wine_dir/wine64" wineboot --init > /dev/null 2>&1 || true
  "$wine_dir/wineserver" -w
  [ -f "$WINEPREFIX/system.reg" ] || { say "Wine could not make its prefix"; exit 1; }
fi
# The East Asian fonts Windows ships, for the tests of the fonts taken from the system.
"$root/scripts/wine-fonts.sh" "$WINEPREFIX"
# One Wine server for the whole run (ended on the way out), so each test program starts
# without bringing up its own. Wine's background services are started here, away from ctest:
# started by the first test they would hold its output pipe open, and ctest would wait for them.
"$wine_dir/wineserver" -p
trap '"$wine_dir/wineserver" -k 2> /dev/null || true' EXIT
"$wine_dir/wine64" wineboot < /dev/null > /dev/null 2>&1

# SDL leaves XInput alone in the test programs: they start and stop SDL many times in one
# process, and Wine's xinput keeps a thread of its own running after SDL has unloaded it, which
# now and then faults at the program's end. The packaged launcher loads XInput once, as on
# Windows, and the real-display tier drives it with XInput on.
SDL_XINPUT_ENABLED=0 SDL_VIDEO_DRIVER=dummy ctest --test-dir "$build" --output-on-failure -j 2
