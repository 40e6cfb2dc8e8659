# Shared helpers of the real-display tier (sourced by scripts/test-desktop.sh).
#
# The tier runs the packaged launcher on its own X server with a real window manager, drives it
# with synthetic input and checks what a user would see: window states, screenshots, exit codes.
#
# A flow is a shell function that returns 0 when it passed. It calls `fail "reason"` (which
# returns 1) on the first thing that is wrong and stops there:
#
#   flow_example() {
#     start_launcher "$(make_package example)" || return 1
#     click_at 256 359 || return 1
#     wait_for "the window to iconify" 10 window_state_is Iconic || return 1
#   }
#
# Everything a flow needs about the platform under test comes from `use_platform`: the release
# archive to unpack, the stand-in interpreter, how to start the launcher and how to write a path
# for it.
# Points and areas are given in the launcher's design units (its window's pixels at 100 %);
# `ui_scale` (1 unless a flow runs on a scaled display) turns them into window pixels.
# Every wait is bounded (`wait_for`), never a fixed sleep.

# ---------------------------------------------------------------------------------------------
# Results

fail_reason=""
fail() {
  fail_reason=$*
  return 1
}

# wait_for DESCRIPTION SECONDS COMMAND...: runs COMMAND every 100 ms until it succeeds; fails
# with "timed out waiting for DESCRIPTION" when it has not within SECONDS.
wait_for() {
  local what=$1 seconds=$2
  shift 2
  local deadline=$((SECONDS + seconds))
  until "$@"; do
    [ "$SECONDS" -lt "$deadline" ] || fail "timed out after ${seconds} s waiting for $what" || return 1
    sleep 0.1
  done
}

# ---------------------------------------------------------------------------------------------
# The display: an Xvfb of our own on a free display number, with openbox on it. Large enough
# for the window at 200 % (2304 x 1296) with room to spare.

screen_size=2560x1440x24
xvfb_pid=""
wm_pid=""

display_is_up() { xdpyinfo -display "$1" > /dev/null 2>&1; }
window_manager_is_up() { xprop -display "$DISPLAY" -root _NET_SUPPORTING_WM_CHECK 2> /dev/null | grep -q 'window id'; }

# Starts Xvfb on the first free display from $1 on (trying a few) and exports DISPLAY.
start_display() {
  local first=$1 n log
  command -v Xvfb > /dev/null || fail "Xvfb is not installed (scripts/bootstrap.sh installs it)" || return 1
  for ((n = first; n < first + 20; n++)); do
    [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] && continue
    log="$work/xvfb-$n.log"
    Xvfb ":$n" -screen 0 "$screen_size" -nolisten tcp -noreset > "$log" 2>&1 &
    xvfb_pid=$!
    local deadline=$((SECONDS + 15))
    while kill -0 "$xvfb_pid" 2> /dev/null && ! display_is_up ":$n" && [ "$SECONDS" -lt "$deadline" ]; do
      sleep 0.1
    done
    if display_is_up ":$n"; then
      export DISPLAY=":$n"
      return 0
    fi
    # Taken after all (another server raced us to it), or Xvfb could not start: say why.
    kill "$xvfb_pid" 2> /dev/null
    wait "$xvfb_pid" 2> /dev/null
    xvfb_pid=""
    fail_reason="Xvfb did not start on :$n: $(tail -n 3 "$log" | tr '\n' ' ')"
  done
  fail "no X server: ${fail_reason:-no free display number from :$first}"
}

start_window_manager() {
  openbox --sm-disable > "$work/openbox.log" 2>&1 &
  wm_pid=$!
  wait_for "openbox to manage the display" 15 window_manager_is_up ||
    fail "openbox did not start: $(tail -n 3 "$work/openbox.log" | tr '\n' ' ')"
}

stop_display() {
  local pid
  for pid in "$wm_pid" "$xvfb_pid"; do
    [ -n "$pid" ] || continue
    kill "$pid" 2> /dev/null
    wait "$pid" 2> /dev/null
  done
  wm_pid="" xvfb_pid=""
}

# ---------------------------------------------------------------------------------------------
# Platforms

platform=""
archive=""          # the release archive, which holds launcher/ as a player unpacks it
launcher_exe=""     # the executable, relative to the package root
stand_in=""         # the interpreter stand-in program
interpreter=""      # where the package keeps its interpreter, relative to the package root

# use_platform linux BUILD_DIR ARCHIVE | windows BUILD_DIR ARCHIVE
use_platform() {
  platform=$1
  local build=$2
  archive=$3
  case "$platform" in
    linux)
      launcher_exe=launcher/glimwick
      stand_in="$build/tests/helpers/fake_python"
      interpreter=python/bin/python3
      ;;
    windows)
      launcher_exe=launcher/glimwick.exe
      stand_in="$build/tests/helpers/fake_python.exe"
      interpreter=python/python.exe
      ;;
  esac
}

# A path as the launcher under test names it: Wine shows the root file system as drive Z:.
native_path() {
  if [ "$platform" = windows ]; then printf 'Z:%s' "$1" | tr / '\\'; else printf '%s' "$1"; fi
}

# unpack_archive DIR: the release archive unpacked into DIR, as a player does beside the game.
unpack_archive() {
  case "$archive" in
    *.zip) unzip -q "$archive" -d "$1" ;;
    *) tar -xzf "$archive" -C "$1" ;;
  esac
}

# make_package NAME: a fresh package root laid out like the real one: the release archive
# unpacked into an empty folder, the stand-in as the interpreter (told by fake_python.cfg beside
# it how to behave), an empty launch script, and a game folder that the launcher finds,
# remembered in game-folder.txt. Prints the root.
make_package() {
  local root="$work/$platform-$1"
  rm -rf "$root"
  mkdir -p "$root"
  unpack_archive "$root"
  mkdir -p "$root/$(dirname "$interpreter")" "$root/scripts" "$root/game/sce_sys" "$root/out/QPRD40917"
  cp "$stand_in" "$root/$interpreter"
  : > "$root/scripts/kavri_launch.py"
  : > "$root/game/sce_sys/param.sfo"
  native_path "$root/game" > "$root/out/QPRD40917/game-folder.txt"
  printf '%s' "$root"
}

# configure_stand_in ROOT EXIT_CODE: the next run exits with EXIT_CODE once ROOT/release exists.
configure_stand_in() {
  printf 'exit %s\nwait %s\n' "$2" "$(native_path "$1/release")" > "$1/$(dirname "$interpreter")/fake_python.cfg"
}

# ---------------------------------------------------------------------------------------------
# The launcher under test

launcher_pid=""
window=""           # its X window
window_x=0 window_y=0

find_window() {
  window=$(xdotool search --onlyvisible --name '^Glimwick$' 2> /dev/null | head -n 1)
  [ -n "$window" ]
}

# Every start shows the LAUNCHER tab, whose button face is then kPurple at this point.
readonly first_frame_probe="45 597" first_frame_colour="153,69,224"

# The launcher's window is up and has drawn a frame. SDL may replace the first window it makes
# (Windows' OpenGL renderer needs a window of its own kind), so the window is looked up afresh
# until one shows a frame.
window_draws() {
  find_window && read_window_position && "$probe" grab "$window" "$work/first-frame.png" 2> /dev/null || return 1
  # shellcheck disable=SC2086
  colour_near "$(pixel_of "$work/first-frame.png" $first_frame_probe)" "$first_frame_colour"
}

# start_launcher ROOT: starts the launcher of the package at ROOT and waits for its first frame.
start_launcher() {
  local root=$1
  case "$platform" in
    linux) SDL_VIDEO_DRIVER=x11 "$root/$launcher_exe" > "$root/launcher.out" 2>&1 & ;;
    windows) "$wine" "$root/$launcher_exe" > "$root/launcher.out" 2>&1 & ;;
  esac
  launcher_pid=$!
  wait_for "the launcher's window to draw its first frame" 30 window_draws
}

read_window_position() {
  local info
  info=$(xwininfo -id "$window" 2> /dev/null) || return 1
  window_x=$(sed -n 's/^ *Absolute upper-left X: *//p' <<< "$info")
  window_y=$(sed -n 's/^ *Absolute upper-left Y: *//p' <<< "$info")
}

window_size() {
  xwininfo -id "$window" 2> /dev/null | awk '/^ *Width:/ {w = $2} /^ *Height:/ {h = $2} END {print w "x" h}'
}

# The ICCCM state the window manager gives the window: Normal, Iconic or Withdrawn.
window_state() { xprop -id "$window" WM_STATE 2> /dev/null | sed -n 's/^.*window state: *//p'; }
window_state_is() { [ "$(window_state)" = "$1" ]; }

launcher_ended() { ! kill -0 "$launcher_pid" 2> /dev/null; }

# wait_for_exit SECONDS: waits for the launcher to end and sets `exit_code` to its exit code.
exit_code=""
wait_for_exit() {
  wait_for "the launcher to end" "$1" launcher_ended || return 1
  wait "$launcher_pid"
  exit_code=$?
  launcher_pid=""
}

# Ends a launcher the flow left running.
stop_launcher() {
  [ -n "$launcher_pid" ] || return 0
  kill "$launcher_pid" 2> /dev/null
  local deadline=$((SECONDS + 5))
  while kill -0 "$launcher_pid" 2> /dev/null && [ "$SECONDS" -lt "$deadline" ]; do sleep 0.1; done
  kill -9 "$launcher_pid" 2> /dev/null
  wait "$launcher_pid" 2> /dev/null
  launcher_pid=""
}

# The window has SIZE (WxH) in window pixels. The window is looked up afresh, as Wine may put
# a new X window behind the launcher's when it resizes it.
window_has_size() { find_window && [ "$(window_size)" = "$1" ]; }

# ---------------------------------------------------------------------------------------------
# Input and screenshots (design units, scaled by ui_scale into window pixels)

ui_scale=1

# scaled N...: each number times ui_scale.
scaled() {
  local n out=()
  for n in "$@"; do out+=($((n * ui_scale))); done
  printf '%s\n' "${out[*]}"
}

# scaled_area WxH+X+Y: that area in window pixels.
scaled_area() {
  local w h x y
  IFS='x+' read -r w h x y <<< "$1"
  printf '%dx%d+%d+%d' $((w * ui_scale)) $((h * ui_scale)) $((x * ui_scale)) $((y * ui_scale))
}

# Clicks at (X, Y) of the window, then moves the pointer off the window, so that no hover
# colour is left on what the next screenshot shows.
click_at() {
  local x=$(($1 * ui_scale)) y=$(($2 * ui_scale))
  xdotool mousemove --window "$window" "$x" "$y" click 1 || fail "xdotool could not click at $x,$y" || return 1
  xdotool mousemove 1 1
}

# screenshot FILE: the window's area of the screen, as a user sees it (PNG).
screenshot() {
  "$probe" grab "$window" "$1" || fail "could not take a screenshot"
}

# The colours of pixels (X, Y)... of FILE, as "R,G,B", one a line.
pixel_of() {
  local file=$1
  shift
  # shellcheck disable=SC2046
  "$probe" pixel "$file" $(scaled "$@")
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

# count_colour FILE WxH+X+Y "R,G,B": pixels in that area within 16 of that colour on every
# channel (anti-aliased text has few pixels of its exact colour).
count_colour() { "$probe" count "$1" "$(scaled_area "$2")" "$3" 16; }

# differing_pixels A B WxH+X+Y: how many pixels of that area differ between screenshots A and B.
differing_pixels() { "$probe" diff "$1" "$2" "$(scaled_area "$3")"; }

# text_sharpness FILE WxH+X+Y: grey pixels per glyph edge of the text in that area (fewer is
# sharper; see desktop_probe.cpp).
text_sharpness() { "$probe" edges "$1" "$(scaled_area "$2")" | awk '{print $3}'; }

# stretched_sharpness FILE WxH+X+Y N: the same figure for that area blown up N times, as text
# rasterised at 100 % and stretched would look.
stretched_sharpness() {
  local area w h
  area=$(scaled_area "$2")
  IFS='x+' read -r w h _ <<< "$area"
  "$probe" stretch "$1" "$area" "$3" "$work/stretched.png" &&
    "$probe" edges "$work/stretched.png" "$((w * $3))x$((h * $3))+0+0" | awk '{print $3}'
}

# build_probe DIR: compiles the screenshot and pixel helper into DIR (again only when its
# source is newer) and sets `probe`.
probe=""
build_probe() {
  local source compiler=(c++)
  source="$(dirname "${BASH_SOURCE[0]}")/desktop_probe.cpp"
  probe="$1/desktop_probe"
  [ "$probe" -nt "$source" ] && return 0
  mkdir -p "$1"
  ! command -v ccache > /dev/null || compiler=(ccache c++)
  "${compiler[@]}" -std=c++17 -O2 -o "$probe" "$source" -lX11 -lpng 2> "$1/probe-build.log" ||
    fail "desktop_probe did not build: $(head -n 5 "$1/probe-build.log" | tr '\n' ' ')"
}

# build_slow_disk DIR: compiles the slow-disk stand-in (tests/desktop/slow_disk.c) into DIR and
# sets `slow_disk`, the library the Linux launcher preloads to meet a disk that answers slowly.
slow_disk=""
build_slow_disk() {
  local source
  source="$(dirname "${BASH_SOURCE[0]}")/slow_disk.c"
  slow_disk="$1/slow_disk.so"
  [ "$slow_disk" -nt "$source" ] && return 0
  mkdir -p "$1"
  cc -O2 -shared -fPIC -o "$slow_disk" "$source" -ldl 2> "$1/slow-disk-build.log" ||
    fail "slow_disk.so did not build: $(head -n 5 "$1/slow-disk-build.log" | tr '\n' ' ')"
}
