#!/usr/bin/env bash
# The real-display tier: the launcher as a user meets it, on an X server of its own (Xvfb) with
# a real window manager (openbox), driven with synthetic input (xdotool) and checked by window
# states, screenshots and exit codes. Each flow unpacks the release archive (scripts/release.sh)
# into an empty folder beside a stand-in game, so what runs is what a player downloads. tests/desktop/desktop_probe.cpp, compiled here
# into <build>/desktop, takes the screenshots and reads their pixels. The Linux package runs
# first, then the Windows package under Wine on the same display. The display is 2560 x 1440,
# so that one flow can also scale it to 200 % (Xft.dpi 192 for Linux, a Wine prefix at 192 DPI
# for Windows) and find the window at twice its size.
#
# Needs both builds (scripts/build.sh and scripts/test-windows.sh), the archives made from them
# (scripts/release.sh) and the packages that scripts/bootstrap.sh installs; installs nothing
# itself. Ends with "desktop: N passed, N failed".
#
#   GLIMWICK_BUILD_DIR, GLIMWICK_WIN64_BUILD_DIR   the two builds (build/, build-win64/)
#   GLIMWICK_DIST_DIR                              the release archives (dist/)
#   GLIMWICK_DESKTOP_DISPLAY                       first display number tried (90); the next
#                                                  free one is used
#   GLIMWICK_DESKTOP_SHOTS                         where the screenshots are kept
#                                                  (<build>/desktop-shots)
#   GLIMWICK_DESKTOP_FLOWS                         only these flows, as platform/flow
#                                                  ("linux/dead_folder windows/language");
#                                                  every flow when unset
#
# The flows live in tests/desktop/flows.sh, one function per flow; the helpers they share
# (display, package, launcher, clicks, screenshots, bounded waits) in tests/desktop/desktop.sh.
set -uo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
linux_build=${GLIMWICK_BUILD_DIR:-$root/build}
win_build=${GLIMWICK_WIN64_BUILD_DIR:-$root/build-win64}
shots=${GLIMWICK_DESKTOP_SHOTS:-$linux_build/desktop-shots}
dist=${GLIMWICK_DIST_DIR:-$root/dist}
linux_archive=""
windows_archive=""

# shellcheck source=../tests/desktop/desktop.sh
source "$root/tests/desktop/desktop.sh"
# shellcheck source=../tests/desktop/flows.sh
source "$root/tests/desktop/flows.sh"

# A font that looks plainly unlike the packaged DejaVu Sans, to stand in for Segoe UI.
system_font_regular=/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf
system_font_bold=/usr/share/fonts/truetype/liberation/LiberationSans-Bold.ttf

# Puts the East Asian fonts Windows ships into a Wine prefix (copies of Debian's Noto Sans CJK).
wine_fonts="$root/scripts/wine-fonts.sh"

wine_dir=/usr/lib/wine
wine="$wine_dir/wine64"
wine_server_started=""
wine_prefix_96="$win_build/desktop-wine-prefix"
wine_prefix_192="$win_build/desktop-wine-prefix-192"

passed=0
failed=0

work=$(mktemp -d "${TMPDIR:-/tmp}/glimwick-desktop.XXXXXX")
cleanup() {
  stop_launcher
  release_stand_ins
  local prefix
  for prefix in "$wine_prefix_96" "$wine_prefix_192"; do
    [ -z "$wine_server_started" ] || [ ! -d "$prefix" ] || WINEPREFIX=$prefix "$wine_dir/wineserver" -k 2> /dev/null
  done
  stop_display
  rm -rf "$work"
}
trap cleanup EXIT

report() {  # report NAME SECONDS: counts and prints the outcome of the check that just ran
  if [ -z "$fail_reason" ]; then
    passed=$((passed + 1))
    printf 'PASS  %s (%s s)\n' "$1" "$2"
  else
    failed=$((failed + 1))
    printf 'FAIL  %s (%s s): %s\n' "$1" "$2" "$fail_reason"
  fi
}

summary_and_exit() {
  printf 'desktop: %d passed, %d failed\n' "$passed" "$failed"
  [ "$failed" -eq 0 ]
  exit
}

# A step that the whole tier needs; when it fails the tier stops with the reason.
require() {
  local name=$1
  shift
  fail_reason=""
  "$@" || { [ -n "$fail_reason" ] || fail_reason="failed"; }
  if [ -n "$fail_reason" ]; then
    report "$name" 0
    summary_and_exit
  fi
}

# Lets every interpreter stand-in that still waits for its release end now.
release_stand_ins() {
  local package
  for package in "$work"/*/; do
    [ ! -d "$package/launcher" ] || : > "$package/release"
  done
}

run_flow() {
  local name="$platform/$1" started=$SECONDS
  fail_reason=""
  "flow_$1" || { [ -n "$fail_reason" ] || fail_reason="failed"; }
  if [ -n "$fail_reason" ]; then
    "$probe" grab root "$shots/$platform-$1-FAILED.png" 2> /dev/null
    local out
    out=$(ls -t "$work/$platform-"*/launcher.out 2> /dev/null | head -n 1)
    [ -z "$out" ] || [ ! -s "$out" ] || fail_reason+=$'\n'"  launcher output: $(tail -n 5 "$out")"
  fi
  stop_launcher
  release_stand_ins
  window=""
  ui_scale=1
  report "$name" $((SECONDS - started))
}

tools_present() {
  local tool missing=()
  for tool in Xvfb openbox xdotool xprop xwininfo xdpyinfo c++ "$wine" unzip gio desktop-file-validate; do
    command -v "$tool" > /dev/null || missing+=("$tool")
  done
  [ ${#missing[@]} -eq 0 ] || fail "missing ${missing[*]} (scripts/bootstrap.sh installs them)"
}

builds_present() {
  local file
  for file in "$linux_build/tests/helpers/fake_python" \
    "$win_build/tests/helpers/fake_python.exe" "$win_build/tests/helpers/hold_file.exe" \
    "$system_font_regular" "$system_font_bold"; do
    [ -e "$file" ] || fail "$file is missing (scripts/build.sh and scripts/test-windows.sh make the builds)" || return 1
  done
  find_archive linux-x86_64.tar.gz || return 1
  linux_archive=$found_archive
  find_archive windows-x64.zip || return 1
  windows_archive=$found_archive
}

# find_archive SUFFIX: sets `found_archive` to the one archive of dist/ whose name ends in SUFFIX.
found_archive=""
find_archive() {
  local found=("$dist"/glimwick-*-"$1")
  [ ${#found[@]} = 1 ] && [ -f "${found[0]}" ] ||
    fail "no single release archive $dist/glimwick-*-$1 (scripts/release.sh makes them)" || return 1
  found_archive=${found[0]}
}

# use_wine_prefix DIR DPI: Wine in a prefix of the tier's own whose desktop is at DPI, kept
# between runs (making one takes a while), with a Wine server that stays up until the tier or
# the flow that switched to it ends.
use_wine_prefix() {
  export WINEPREFIX=$1 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    "$wine" wineboot --init > /dev/null 2>&1
    "$wine_dir/wineserver" -w
    [ -f "$WINEPREFIX/system.reg" ] || fail "Wine could not make its prefix $WINEPREFIX" || return 1
  fi
  "$wine_fonts" "$WINEPREFIX"
  # Wine reads the desktop's DPI when its server starts, so it is set before the server stays up.
  if [ "$(cat "$WINEPREFIX/glimwick-dpi" 2> /dev/null)" != "$2" ]; then
    "$wine" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$2" /f > /dev/null 2>&1 ||
      fail "wine reg add LogPixels $2 failed" || return 1
    "$wine_dir/wineserver" -w
    printf '%s' "$2" > "$WINEPREFIX/glimwick-dpi"
  fi
  "$wine_dir/wineserver" -p || fail "the Wine server did not start" || return 1
  "$wine" wineboot < /dev/null > /dev/null 2>&1
}

start_wine() {
  use_wine_prefix "$wine_prefix_96" 96 || return 1
  wine_server_started=1
}

# The display scaled to 200 % for the platform under test, and back to 100 %.
enter_scale_200() {
  case "$platform" in
    linux)
      xprop -root -format RESOURCE_MANAGER 8s -set RESOURCE_MANAGER "$(printf 'Xft.dpi:\t192\n')" ||
        fail "could not set Xft.dpi"
      ;;
    windows) use_wine_prefix "$wine_prefix_192" 192 ;;
  esac
}
leave_scale_200() {
  case "$platform" in
    linux) xprop -root -remove RESOURCE_MANAGER || fail "could not take Xft.dpi away" ;;
    windows)
      "$wine_dir/wineserver" -k 2> /dev/null
      export WINEPREFIX=$wine_prefix_96
      ;;
  esac
}

mkdir -p "$shots"
rm -f "$shots"/*.png
started=$SECONDS
require "tools" tools_present
require "builds" builds_present
require "probe" build_probe "$linux_build/desktop"
require "slow disk" build_slow_disk "$linux_build/desktop"
require "X server" start_display "${GLIMWICK_DESKTOP_DISPLAY:-90}"
require "window manager" start_window_manager
printf 'desktop: Xvfb on %s with openbox; screenshots in %s\n' "$DISPLAY" "$shots"
printf 'desktop: running %s and %s\n' "$(basename "$linux_archive")" "$(basename "$windows_archive")"

# Whether flow PLATFORM/FLOW is to run.
selected() { [ -z "${GLIMWICK_DESKTOP_FLOWS:-}" ] || [[ " $GLIMWICK_DESKTOP_FLOWS " == *" $1 "* ]]; }
platform_selected() { [ -z "${GLIMWICK_DESKTOP_FLOWS:-}" ] || [[ " $GLIMWICK_DESKTOP_FLOWS " == *" $1/"* ]]; }

if platform_selected linux; then
  use_platform linux "$linux_build" "$linux_archive"
  for flow in "${common_flows[@]}" "${linux_flows[@]}"; do selected "linux/$flow" && run_flow "$flow"; done
fi

if platform_selected windows; then
  require "Wine" start_wine
  use_platform windows "$win_build" "$windows_archive"
  for flow in "${common_flows[@]}" "${windows_flows[@]}"; do selected "windows/$flow" && run_flow "$flow"; done
fi

printf 'desktop: %d s in all\n' $((SECONDS - started))
summary_and_exit
