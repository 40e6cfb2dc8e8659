#!/usr/bin/env bash
# The launcher on a display scaled to 200 %, on a real X server: an Xvfb of its own (2560 x 1440,
# large enough for the doubled window) with openbox, driven with xdotool.
#
#  - windows/200%: the Windows package under Wine with the desktop at 192 DPI opens a
#    2304 x 1296 window; a click on PLAY at its scaled place starts the run; the footer text is
#    as sharp as at 96 DPI (as many grey pixels per glyph edge, not twice as many).
#  - linux/200%: the Linux package with Xft.dpi at 192 (read by SDL from the X resources) opens
#    the same 2304 x 1296 window.
#
# Needs both builds (scripts/build.sh, scripts/test-windows.sh) and the packages that
# scripts/bootstrap.sh installs; installs nothing itself. Screenshots of every tab at 100 % and
# 200 % are kept in $GLIMWICK_SCALE_SHOTS (default <build>/desktop-scale-shots). Ends with
# "desktop-scale: N passed, N failed".
#
#   GLIMWICK_BUILD_DIR, GLIMWICK_WIN64_BUILD_DIR   the two builds (build/, build-win64/)
#   GLIMWICK_SCALE_DISPLAY                         first display number tried (51)
set -uo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
linux_build=${GLIMWICK_BUILD_DIR:-$root/build}
win_build=${GLIMWICK_WIN64_BUILD_DIR:-$root/build-win64}
shots=${GLIMWICK_SCALE_SHOTS:-$linux_build/desktop-scale-shots}

readonly screen_size=2560x1440x24
readonly design_size=1152x648
# Design units (the window's pixels at 100 %).
readonly tab_centres=("106 597" "258 597" "410 597")  # LAUNCHER, OPTIONS, CONTROLS
readonly tab_names=(launcher options controls)
# A point of each tab button's face left of its label: kPurple when that tab is current.
readonly tab_face_probes=("45 597" "197 597" "349 597")
readonly selected_face="153,69,224"
readonly play_centre="256 333"
readonly footer_text="140x24+496+586"                # "Glimwick 0.7 Beta"
# At 200 % a glyph edge may carry this many more grey pixels than at 100 % before the text
# counts as stretched (stretching a 1x glyph twice as large doubles them).
readonly sharpness_allowance=1.5

wine_dir=/usr/lib/wine
wine="$wine_dir/wine64"

work=$(mktemp -d "${TMPDIR:-/tmp}/glimwick-scale.XXXXXX")
xvfb_pid="" wm_pid="" launcher_pid="" window="" wine_prefix_ready=""
passed=0 failed=0 fail_reason=""

fail() {
  fail_reason=$*
  return 1
}

# wait_for DESCRIPTION SECONDS COMMAND...: COMMAND every 100 ms until it succeeds, at most SECONDS.
wait_for() {
  local what=$1 seconds=$2
  shift 2
  local deadline=$((SECONDS + seconds))
  until "$@"; do
    [ "$SECONDS" -lt "$deadline" ] || fail "timed out after ${seconds} s waiting for $what" || return 1
    sleep 0.1
  done
}

stop_launcher() {
  [ -n "$launcher_pid" ] || return 0
  kill "$launcher_pid" 2> /dev/null
  local deadline=$((SECONDS + 5))
  while kill -0 "$launcher_pid" 2> /dev/null && [ "$SECONDS" -lt "$deadline" ]; do sleep 0.1; done
  kill -9 "$launcher_pid" 2> /dev/null
  wait "$launcher_pid" 2> /dev/null
  launcher_pid="" window=""
}

stop_wine() { [ -z "$wine_prefix_ready" ] || "$wine_dir/wineserver" -k 2> /dev/null; }

cleanup() {
  stop_launcher
  stop_wine
  local pid
  for pid in "$wm_pid" "$xvfb_pid"; do
    [ -n "$pid" ] || continue
    kill "$pid" 2> /dev/null
    wait "$pid" 2> /dev/null
  done
  rm -rf "$work"
}
trap cleanup EXIT

report() {  # report NAME: counts and prints the outcome of the check that just ran
  if [ -z "$fail_reason" ]; then
    passed=$((passed + 1))
    printf 'PASS  %s\n' "$1"
  else
    failed=$((failed + 1))
    printf 'FAIL  %s: %s\n' "$1" "$fail_reason"
  fi
}

# ---------------------------------------------------------------------------------------------
# Set-up

tools_present() {
  local tool missing=()
  for tool in Xvfb openbox xdotool xprop xwininfo xdpyinfo c++ "$wine"; do
    command -v "$tool" > /dev/null || missing+=("$tool")
  done
  [ ${#missing[@]} -eq 0 ] || fail "missing ${missing[*]} (scripts/bootstrap.sh installs them)"
}

builds_present() {
  local file
  for file in "$linux_build/package/launcher/glimwick" "$linux_build/tests/helpers/fake_python" \
    "$win_build/package/launcher/glimwick.exe" "$win_build/tests/helpers/fake_python.exe"; do
    [ -e "$file" ] || fail "$file is missing (scripts/build.sh and scripts/test-windows.sh make the builds)" || return 1
  done
}

probe=""
build_probe() {
  c++ -std=c++17 -O2 -o "$work/scale_probe" "$root/tests/desktop/scale_probe.cpp" -lX11 -lpng 2> "$work/probe.log" ||
    fail "scale_probe did not build: $(head -n 5 "$work/probe.log" | tr '\n' ' ')" || return 1
  probe="$work/scale_probe"
}

display_is_up() { xdpyinfo -display "$1" > /dev/null 2>&1; }
window_manager_is_up() { xprop -root _NET_SUPPORTING_WM_CHECK 2> /dev/null | grep -q 'window id'; }

# An Xvfb on the first free display number from $1 on, with openbox on it.
start_display() {
  local n
  for ((n = $1; n < $1 + 20; n++)); do
    [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] && continue
    Xvfb ":$n" -screen 0 "$screen_size" -nolisten tcp -noreset > "$work/xvfb.log" 2>&1 &
    xvfb_pid=$!
    local deadline=$((SECONDS + 15))
    while kill -0 "$xvfb_pid" 2> /dev/null && ! display_is_up ":$n" && [ "$SECONDS" -lt "$deadline" ]; do
      sleep 0.1
    done
    if display_is_up ":$n"; then
      export DISPLAY=":$n"
      openbox --sm-disable > "$work/openbox.log" 2>&1 &
      wm_pid=$!
      wait_for "openbox" 15 window_manager_is_up
      return
    fi
    kill "$xvfb_pid" 2> /dev/null
    wait "$xvfb_pid" 2> /dev/null
    xvfb_pid=""
  done
  fail "no X server from :$1 on: $(tail -n 3 "$work/xvfb.log" | tr '\n' ' ')"
}

# A Wine prefix of this check's own, kept between runs (making one takes a while).
start_wine() {
  export WINEPREFIX="$win_build/scale-wine-prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    "$wine" wineboot --init > /dev/null 2>&1
    "$wine_dir/wineserver" -w
    [ -f "$WINEPREFIX/system.reg" ] || fail "Wine could not make its prefix $WINEPREFIX" || return 1
  fi
  wine_prefix_ready=1
}

# The desktop's DPI for the Windows programs that start next. Wine reads it when its server
# starts, so the server is stopped first.
set_wine_dpi() {
  "$wine_dir/wineserver" -k 2> /dev/null
  "$wine_dir/wineserver" -w
  "$wine" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$1" /f > /dev/null 2>&1 ||
    fail "wine reg add LogPixels $1 failed" || return 1
  "$wine_dir/wineserver" -w
}

# ---------------------------------------------------------------------------------------------
# The launcher

# make_package PLATFORM NAME: a package root with the built launcher folder, the stand-in as
# its interpreter (it exits 0 once ROOT/release exists) and a game folder the launcher finds.
make_package() {
  local platform=$1 root="$work/$1-$2" build interpreter stand_in game
  if [ "$platform" = windows ]; then
    build=$win_build interpreter=python/python.exe stand_in=fake_python.exe
  else
    build=$linux_build interpreter=python/bin/python3 stand_in=fake_python
  fi
  mkdir -p "$root/$(dirname "$interpreter")" "$root/scripts" "$root/game/sce_sys" "$root/out/QPRD40917"
  cp -r "$build/package/launcher" "$root/"
  cp "$build/tests/helpers/$stand_in" "$root/$interpreter"
  : > "$root/scripts/kavri_launch.py"
  : > "$root/game/sce_sys/param.sfo"
  if [ "$platform" = windows ]; then
    printf 'Z:%s' "$root/game" | tr / '\\' > "$root/out/QPRD40917/game-folder.txt"
    printf 'wait %s\nexit 0\n' "$(printf 'Z:%s' "$root/release" | tr / '\\')" > "$root/python/fake_python.cfg"
  else
    printf '%s' "$root/game" > "$root/out/QPRD40917/game-folder.txt"
    printf 'wait %s\nexit 0\n' "$root/release" > "$root/python/bin/fake_python.cfg"
  fi
  printf '%s' "$root"
}

# The launcher's visible X window; while it is iconified, the one last seen.
find_window() {
  local found
  found=$(xdotool search --onlyvisible --name '^Glimwick$' 2> /dev/null | head -n 1)
  if [ -n "$found" ]; then
    window=$found
    return 0
  fi
  [ -n "$window" ] && xwininfo -id "$window" > /dev/null 2>&1
}

# start_launcher PLATFORM ROOT [ENV=VALUE...]: starts it and waits for its window.
start_launcher() {
  local platform=$1 root=$2
  shift 2
  if [ "$platform" = windows ]; then
    env "$@" "$wine" "$root/launcher/glimwick.exe" > "$root/launcher.out" 2>&1 &
  else
    env "$@" SDL_VIDEO_DRIVER=x11 "$root/launcher/glimwick" > "$root/launcher.out" 2>&1 &
  fi
  launcher_pid=$!
  window=""
  wait_for "the launcher's window" 60 find_window
}

# Wine may replace the X window behind the launcher's window (when it reshapes it, say), so the
# window is looked up afresh before each use.
window_size() { find_window || return 1; xwininfo -id "$window" | awk '/^ *Width:/ {w = $2} /^ *Height:/ {h = $2} END {print w "x" h}'; }
window_state_is() { find_window && xprop -id "$window" WM_STATE 2> /dev/null | grep -q "window state: $1"; }

# The window keeps the size it asked for (the window manager may take a moment to map it).
window_size_is() { [ "$(window_size)" = "$1" ]; }

# scaled SCALE X Y: a design point in window pixels.
scaled() { printf '%s %s' $(($2 * $1)) $(($3 * $1)); }

click_at() {
  find_window || fail "the launcher's window is gone" || return 1
  xdotool mousemove --window "$window" "$1" "$2" click 1 || fail "xdotool could not click at $1,$2" || return 1
  xdotool mousemove 1 1
}

screenshot() { find_window && "$probe" grab "$window" "$1" > /dev/null || fail "could not take a screenshot"; }

# scaled_area SCALE WxH+X+Y: a design rectangle in window pixels.
scaled_area() {
  local w h x y
  IFS='x+' read -r w h x y <<< "$2"
  printf '%dx%d+%d+%d' $((w * $1)) $((h * $1)) $((x * $1)) $((y * $1))
}

# colour_near "R,G,B" "R,G,B": each channel within 3.
colour_near() {
  local -a a b
  local i d
  IFS=, read -ra a <<< "$1"
  IFS=, read -ra b <<< "$2"
  for i in 0 1 2; do
    d=$((a[i] - b[i]))
    [ "${d#-}" -le 3 ] || return 1
  done
}

# tab_shows SCALE N FILE: a fresh screenshot in FILE shows tab N, and only it, as the current one
# (and no tab button as hovered or pressed).
tab_shows() {
  local scale=$1 tab=$2 file=$3 i=0 colour probe_point points=()
  screenshot "$file" || return 1
  for probe_point in "${tab_face_probes[@]}"; do
    # shellcheck disable=SC2086
    points+=($(scaled "$scale" $probe_point))
  done
  for colour in $("$probe" pixel "$file" "${points[@]}"); do
    if colour_near "$colour" "$selected_face"; then
      [ "$i" = "$tab" ] || return 1
    else
      [ "$i" != "$tab" ] || return 1
    fi
    i=$((i + 1))
  done
  [ "$i" = 3 ]
}

# Screenshots of the three tabs as <shots>/<name>-<tab>.png, each clicked at its scaled place.
shoot_tabs() {
  local scale=$1 name=$2 i
  wait_for "the LAUNCHER tab" 15 tab_shows "$scale" 0 "$work/first.png" || return 1
  for i in 1 2 0; do
    # shellcheck disable=SC2046
    click_at $(scaled "$scale" ${tab_centres[$i]}) || return 1
    wait_for "the ${tab_names[$i]^^} tab" 10 tab_shows "$scale" "$i" "$shots/$name-${tab_names[$i]}.png" || return 1
  done
}

# Grey pixels per glyph edge of the footer text at SCALE in FILE.
footer_sharpness() { "$probe" edges "$2" "$(scaled_area "$1" "$footer_text")" | awk '{print $3}'; }

# ---------------------------------------------------------------------------------------------
# Checks

sharpness_100=""

check_windows_at_100() {
  set_wine_dpi 96 || return 1
  local root
  root=$(make_package windows dpi96)
  start_launcher windows "$root" || return 1
  wait_for "a $design_size window" 15 window_size_is "$design_size" || fail "the window is $(window_size), not $design_size at 96 DPI" || return 1
  shoot_tabs 1 windows-100 || return 1
  sharpness_100=$(footer_sharpness 1 "$shots/windows-100-launcher.png") || fail "no footer text at 100 %" || return 1
}

check_windows_at_200() {
  set_wine_dpi 192 || return 1
  local root
  root=$(make_package windows dpi192)
  start_launcher windows "$root" || return 1
  wait_for "a 2304x1296 window" 15 window_size_is 2304x1296 || fail "the window is $(window_size), not 2304x1296 at 192 DPI" || return 1
  shoot_tabs 2 windows-200 || return 1

  local sharpness_200
  sharpness_200=$(footer_sharpness 2 "$shots/windows-200-launcher.png") || fail "no footer text at 200 %" || return 1
  printf '      footer text: %s grey pixels per edge at 100 %%, %s at 200 %%\n' "$sharpness_100" "$sharpness_200"
  [ -n "$sharpness_100" ] || fail "no figure at 100 % to compare with" || return 1
  awk -v a="$sharpness_100" -v b="$sharpness_200" -v k="$sharpness_allowance" 'BEGIN { exit !(b <= a * k) }' ||
    fail "the text at 200 % is blurred: $sharpness_200 grey pixels per edge against $sharpness_100 at 100 %" || return 1

  # shellcheck disable=SC2046
  click_at $(scaled 2 $play_centre) || return 1
  wait_for "the run to start" 20 test -e "$root/python/fake_python.record" || return 1
  wait_for "the window to be iconified while the game runs" 15 window_state_is Iconic || return 1
  : > "$root/release"
  wait_for "the window to come back after the run" 30 window_state_is Normal
}

check_linux_at_200() {
  xprop -root -format RESOURCE_MANAGER 8s -set RESOURCE_MANAGER "$(printf 'Xft.dpi:\t192\n')" ||
    fail "could not set Xft.dpi" || return 1
  local root
  root=$(make_package linux xft192)
  start_launcher linux "$root" || return 1
  wait_for "a 2304x1296 window" 15 window_size_is 2304x1296 || fail "the window is $(window_size), not 2304x1296 with Xft.dpi 192" || return 1
  wait_for "the LAUNCHER tab" 15 tab_shows 2 0 "$shots/linux-200-launcher.png"
}

run_check() {
  fail_reason=""
  "$2" || { [ -n "$fail_reason" ] || fail_reason="failed"; }
  if [ -n "$fail_reason" ] && [ -n "$window" ]; then
    screenshot "$shots/$1-FAILED.png" 2> /dev/null
    fail_reason+=" (launcher output: $(tail -n 3 "$work"/*/launcher.out 2> /dev/null | tr '\n' ' '))"
  fi
  stop_launcher
  report "$1"
}

require() {
  fail_reason=""
  "$2" "${@:3}" || { [ -n "$fail_reason" ] || fail_reason="failed"; }
  [ -z "$fail_reason" ] && return 0
  report "$1"
  printf 'desktop-scale: %d passed, %d failed\n' "$passed" "$failed"
  exit 1
}

mkdir -p "$shots"
rm -f "$shots"/*.png
require tools tools_present
require builds builds_present
require probe build_probe
require "X server" start_display "${GLIMWICK_SCALE_DISPLAY:-51}"
require Wine start_wine
printf 'desktop-scale: Xvfb %s on %s with openbox; screenshots in %s\n' "$screen_size" "$DISPLAY" "$shots"

run_check windows/100% check_windows_at_100
run_check windows/200% check_windows_at_200
run_check linux/200% check_linux_at_200

printf 'desktop-scale: %d passed, %d failed\n' "$passed" "$failed"
[ "$failed" -eq 0 ]
