#!/usr/bin/env bash
# CPU cost of the packaged launcher on a real X server (Xvfb with the openbox window manager),
# beside the bare Dear ImGui program (bench/bare_window.cpp) running at the same time, and the
# X server's own: each tab waiting untouched, the pointer moving over the window, a text field
# with its caret blinking, the minimised window, and the minimised window while a game runs
# (a stand-in interpreter that sleeps), each over a few seconds of CPU time read from
# /proc/PID/stat. Targets: an untouched visible launcher at most 1 % of a core, minimised
# during a run at most 0.3 %.
#
# Usage: bench/desktop_cpu.sh [BUILD_DIR]     (default: build/ of this work tree)
#   GLIMWICK_DESKTOP_SECONDS   seconds measured per state (default 10)
#
# Needs xvfb, openbox, xdotool and xprop (scripts/bootstrap.sh installs them). Uses the first
# free display of :41 to :49 and ends everything it started by process id.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
build=$(cd "${1:-$here/../build}" && pwd)
seconds=${GLIMWICK_DESKTOP_SECONDS:-10}
launcher_dir="$build/package/launcher"
bare="$build/bench/bare_window"
idle_limit_percent=1
run_limit_percent=0.3

for tool in Xvfb openbox xdotool xprop; do
  command -v "$tool" > /dev/null || { echo "desktop_cpu: $tool is missing (run scripts/bootstrap.sh)" >&2; exit 2; }
done
[ -x "$launcher_dir/glimwick" ] && [ -x "$bare" ] || { echo "desktop_cpu: build glimwick and bare_window first" >&2; exit 2; }

work=$(mktemp -d)
pids=()
stop_all() {
  local pid
  for pid in "${pids[@]}"; do kill "$pid" 2> /dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2> /dev/null || true; done
  rm -rf "$work"
}
trap stop_all EXIT

# Waits up to `tries` tenths of a second for a command to succeed.
wait_for() {
  local tries=$1; shift
  for ((i = 0; i < tries; i++)); do "$@" > /dev/null 2>&1 && return 0; sleep 0.1; done
  return 1
}

display=""
for n in 41 42 43 44 45 46 47 48 49; do
  if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then display=":$n"; break; fi
done
[ -n "$display" ] || { echo "desktop_cpu: displays :41 to :49 are all taken" >&2; exit 2; }
export DISPLAY=$display

Xvfb "$display" -screen 0 1280x800x24 -nolisten tcp > "$work/xvfb.log" 2>&1 &
pids+=($!)
wait_for 100 xdotool getmouselocation || { echo "desktop_cpu: Xvfb did not start" >&2; exit 1; }
openbox --sm-disable > "$work/openbox.log" 2>&1 &
pids+=($!)
# A window mapped while openbox is still starting may be left unmapped; start the programs once
# it manages the display.
window_manager_is_up() { xprop -root _NET_SUPPORTING_WM_CHECK 2> /dev/null | grep -q 'window id'; }
wait_for 150 window_manager_is_up || { echo "desktop_cpu: openbox did not start" >&2; exit 1; }

# The launcher runs from a copy of its package, so that nothing it writes lands in the build.
mkdir -p "$work/package"
cp -r "$launcher_dir" "$work/package/launcher"
# A game folder, and a stand-in for the interpreter that plays a game by sleeping.
mkdir -p "$work/package/game/sce_sys" "$work/package/python/bin" "$work/package/scripts" "$work/package/out/QPRD40917"
echo sfo > "$work/package/game/sce_sys/param.sfo"
printf '#!/bin/sh\nexec sleep 600\n' > "$work/package/python/bin/python3"
chmod +x "$work/package/python/bin/python3"
: > "$work/package/scripts/kavri_launch.py"
echo "$work/package/game" > "$work/package/out/QPRD40917/game-folder.txt"

"$bare" "$launcher_dir" > "$work/bare.log" 2>&1 &
bare_pid=$!
pids+=("$bare_pid")
"$work/package/launcher/glimwick" > "$work/launcher.log" 2>&1 &
launcher_pid=$!
pids+=("$launcher_pid")

# The first visible window named $1. Judged by what it prints, not by the pipe's status: once
# `head` has its line, xdotool may die of SIGPIPE printing a second match.
window_of() {
  local id
  id=$(xdotool search --onlyvisible --name "^$1\$" 2> /dev/null | head -n 1) || true
  [ -n "$id" ] && echo "$id"
}
wait_for 200 window_of "Bare ImGui" || { echo "desktop_cpu: the bare program shows no window" >&2; exit 1; }
wait_for 200 window_of Glimwick || { echo "desktop_cpu: the launcher shows no window" >&2; exit 1; }
launcher_window=$(window_of Glimwick)
# Side by side on the screen, so that neither covers the other.
xdotool windowmove "$(window_of "Bare ImGui")" 0 0 windowmove "$launcher_window" 100 120

xserver_pid=${pids[0]}
ticks_per_second=$(getconf CLK_TCK)
# utime + stime of every thread of the process, in clock ticks; the fields after the command
# name, which may itself hold spaces, so everything up to its closing parenthesis is dropped.
cpu_ticks() { sed 's/^.*) //' "/proc/$1/stat" | awk '{ print $12 + $13 }'; }

# Percent of one core the bare program, the launcher and the X server used over the next
# `seconds`.
measure() {
  local b0 l0 x0 b1 l1 x1
  b0=$(cpu_ticks "$bare_pid"); l0=$(cpu_ticks "$launcher_pid"); x0=$(cpu_ticks "$xserver_pid")
  sleep "$seconds"
  b1=$(cpu_ticks "$bare_pid"); l1=$(cpu_ticks "$launcher_pid"); x1=$(cpu_ticks "$xserver_pid")
  awk -v b=$((b1 - b0)) -v l=$((l1 - l0)) -v x=$((x1 - x0)) -v hz="$ticks_per_second" -v s="$seconds" \
    'BEGIN { printf "%.1f %.2f %.1f\n", 100 * b / hz / s, 100 * l / hz / s, 100 * x / hz / s }'
}

click_at() {  # x y in window coordinates
  xdotool mousemove --window "$launcher_window" "$1" "$2" click 1
  sleep 0.5  # a few frames for the click to land; the measurement starts after it
}
click_tab() { click_at "$1" 597; }
# The pointer off the window, so that nothing is hovered.
park_pointer() { xdotool mousemove 1270 790; sleep 1; }

printf '%-26s %12s %12s %12s\n' "state" "bare, % core" "launcher, %" "X server, %"
report() {
  read -r bare_percent launcher_percent x_percent
  printf '%-26s %12s %12s %12s\n' "$1" "$bare_percent" "$launcher_percent" "$x_percent"
  echo "$launcher_percent" > "$work/last"
}
over=0
# within LIMIT: the launcher's last figure is within the limit, or the run fails at the end.
within() {
  local got; got=$(cat "$work/last")
  if awk -v p="$got" -v limit="$1" 'BEGIN { exit !(p <= limit) }'; then echo "  within $1 %"; else echo "  OVER $1 %"; over=1; fi
}

sleep 1  # start-up over
click_tab 106; park_pointer; measure | report "LAUNCHER tab, untouched"; within "$idle_limit_percent"
click_tab 258; park_pointer; measure | report "OPTIONS tab, untouched"; within "$idle_limit_percent"
click_tab 410; park_pointer; measure | report "CONTROLS tab, untouched"; within "$idle_limit_percent"
click_tab 106
# The pointer moving back and forth over the tab bar for the whole measurement.
( end=$((SECONDS + seconds + 1)); while [ $SECONDS -lt $end ]; do
    xdotool mousemove --window "$launcher_window" 150 597; sleep 0.05
    xdotool mousemove --window "$launcher_window" 380 597; sleep 0.05
  done ) &
mover=$!
measure | report "pointer moving (hovered)"
wait "$mover" 2> /dev/null || true
click_at 190 226  # into the GAME FOLDER field: the caret blinks
xdotool mousemove 1270 790
measure | report "caret blinking (typing)"
xdotool key Escape
xdotool windowminimize "$launcher_window"
wait_for 100 sh -c "! xdotool search --onlyvisible --name '^Glimwick\$' | grep -q ." \
  || { echo "desktop_cpu: the launcher did not minimise" >&2; exit 1; }
sleep 0.5
measure | report "minimised"; within "$idle_limit_percent"

# A run: restored, PLAY, and the game run minimises the launcher.
xdotool windowactivate "$launcher_window" 2> /dev/null || xdotool windowmap "$launcher_window"
wait_for 100 window_of Glimwick || { echo "desktop_cpu: the launcher did not come back" >&2; exit 1; }
sleep 0.5
click_at 256 359
wait_for 100 sh -c "! xdotool search --onlyvisible --name '^Glimwick\$' | grep -q ." \
  || { echo "desktop_cpu: PLAY did not start a run" >&2; exit 1; }
sleep 0.5
measure | report "minimised during a run"; within "$run_limit_percent"
exit "$over"
