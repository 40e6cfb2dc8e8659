# The user flows of the real-display tier (sourced by scripts/test-desktop.sh after
# desktop.sh). One function per flow; each starts its own launcher from a fresh package and
# returns 0 when everything it checks held. `run_flow` ends a launcher a flow left behind.

# Where things are, in window coordinates (the launcher's design units at 1x).
readonly tab_centres=("106 597" "258 597" "410 597")   # LAUNCHER, OPTIONS, CONTROLS
readonly tab_names=(launcher options controls)
# A point of each tab button's face left of its label: kPurple when that tab is current.
readonly tab_face_probes=("45 597" "197 597" "349 597")
readonly selected_face="153,69,224"                   # kPurple
readonly minimise_centre="1058 35"
readonly close_centre="1108 35"
readonly play_centre="256 359"
readonly content_area="452x364+36+188"                # LAUNCHER and OPTIONS tab bodies
readonly logo_area="390x135+34+22"
readonly tab_bar_and_footer="664x46+36+574"
readonly status_red="255,158,158"                     # the red error line, (1.00, 0.62, 0.62)
readonly footer_text="140x24+496+586"                 # "Glimwick 0.7 Beta"
readonly play_ring="452x80+32+321"                    # PLAY with the focus ring around it
readonly focus_amber="240,179,51"                     # the keyboard and pad focus ring
readonly design_size=1152x648
# At 200 % a glyph edge may carry this many times the grey pixels it has at 100 % before the
# text counts as stretched (stretching 1x text twice as large doubles them).
readonly sharpness_allowance=1.5

# tab_shows N FILE: a fresh screenshot in FILE shows tab N as the current one.
tab_shows() {
  local tab=$1 file=$2 i=0 colour
  screenshot "$file" || return 1
  # shellcheck disable=SC2068  # each probe is "X Y"
  for colour in $(pixel_of "$file" ${tab_face_probes[@]}); do
    if colour_near "$colour" "$selected_face"; then
      [ "$i" = "$tab" ] || return 1
    else
      [ "$i" != "$tab" ] || return 1
    fi
    i=$((i + 1))
  done
  [ "$i" = 3 ]
}

# show_tab N [NAME]: clicks tab N's button and waits until it is drawn as current; the
# screenshot is kept as <shots>/<platform>-<NAME, else the tab's name>.png.
show_tab() {
  # shellcheck disable=SC2086
  click_at ${tab_centres[$1]} || return 1
  local suffix=""
  [ "$ui_scale" = 1 ] || suffix="-${ui_scale}00"
  wait_for "the ${tab_names[$1]^^} tab to be shown" 10 tab_shows "$1" "$shots/$platform-${2:-${tab_names[$1]}}$suffix.png"
}

window_is_back() { window_state_is Normal && xwininfo -id "$window" 2> /dev/null | grep -q 'IsViewable'; }

# play_until_back ROOT: PLAY starts the stand-in interpreter of the package at ROOT, the window
# is iconified while it runs, and comes back once the stand-in is released and ends.
play_until_back() {
  # shellcheck disable=SC2086
  click_at $play_centre || return 1
  wait_for "the stand-in interpreter to start" 20 test -e "$1/$(dirname "$interpreter")/fake_python.record" || return 1
  wait_for "the window to be iconified while the game runs" 15 window_state_is Iconic || return 1
  : > "$1/release"
  wait_for "the window to come back when the game ended" 30 window_is_back ||
    fail "$fail_reason; WM_STATE stays $(window_state)"
}

failure_line_shows() {
  screenshot "$1" || return 1
  [ "$(count_colour "$1" "$content_area" "$status_red")" -ge 20 ]
}

# The window appears at its size, and the tab buttons switch tabs.
flow_window_and_tabs() {
  start_launcher "$(make_package tabs)" || return 1
  local size
  size=$(window_size)
  [ "$size" = "$design_size" ] || fail "the window is $size, not $design_size" || return 1
  wait_for "the LAUNCHER tab to be shown" 10 tab_shows 0 "$shots/$platform-launcher.png" || return 1
  show_tab 1 || return 1
  show_tab 2 || return 1
  # The logo is drawn on LAUNCHER and OPTIONS, and CONTROLS puts its own body there.
  local same different
  same=$(differing_pixels "$shots/$platform-launcher.png" "$shots/$platform-options.png" "$logo_area")
  different=$(differing_pixels "$shots/$platform-launcher.png" "$shots/$platform-controls.png" "$logo_area")
  [ "$same" -lt 100 ] || fail "the logo area changed between LAUNCHER and OPTIONS ($same pixels)" || return 1
  [ "$different" -gt 5000 ] || fail "the logo area looks alike on LAUNCHER and CONTROLS ($different pixels differ)"
}

# A game run minimises the window; it is back when the game ends, with the red failure line.
flow_game_run() {
  local root
  root=$(make_package game-run)
  configure_stand_in "$root" 3
  start_launcher "$root" || return 1
  wait_for "the LAUNCHER tab to be shown" 10 tab_shows 0 "$work/$platform-before-run.png" || return 1
  [ "$(count_colour "$work/$platform-before-run.png" "$content_area" "$status_red")" -lt 20 ] ||
    fail "a red line shows before any run" || return 1

  play_until_back "$root" || return 1
  wait_for "the red failure line" 10 failure_line_shows "$shots/$platform-failed-run.png"
}

# The minimise button iconifies the window; the close button ends the launcher with exit code 0.
flow_window_buttons() {
  start_launcher "$(make_package buttons)" || return 1
  wait_for "the LAUNCHER tab to be shown" 10 tab_shows 0 "$work/$platform-buttons.png" || return 1
  # shellcheck disable=SC2086
  click_at $minimise_centre || return 1
  wait_for "the minimise button to iconify the window" 10 window_state_is Iconic || return 1
  # Back, as a click on its task bar entry would bring it.
  xdotool windowactivate "$window" 2> /dev/null
  wait_for "the window to be restored" 10 window_is_back || return 1
  wait_for "the window to draw again" 10 tab_shows 0 "$work/$platform-buttons.png" || return 1
  # shellcheck disable=SC2086
  click_at $close_centre || return 1
  wait_for_exit 15 || return 1
  [ "$exit_code" = 0 ] || fail "the launcher ended with exit code $exit_code after the close button"
}

focus_ring_on_play() {
  screenshot "$1" || return 1
  [ "$(count_colour "$1" "$play_ring" "$focus_amber")" -ge 200 ]
}

# The keyboard alone: Tab shows the focus, which starts on PLAY; Enter starts the game; the
# window comes back when it ends; Ctrl+Tab and Ctrl+Shift+Tab switch tabs.
flow_keyboard() {
  local root
  root=$(make_package keyboard)
  configure_stand_in "$root" 0
  start_launcher "$root" || return 1
  wait_for "the LAUNCHER tab to be shown" 10 tab_shows 0 "$work/$platform-keyboard-before.png" || return 1
  [ "$(count_colour "$work/$platform-keyboard-before.png" "$play_ring" "$focus_amber")" -lt 20 ] ||
    fail "the focus shows before any key was pressed" || return 1
  xdotool windowactivate --sync "$window" 2> /dev/null
  xdotool key --window "$window" Tab || fail "xdotool could not press Tab" || return 1
  wait_for "the focus ring around PLAY" 10 focus_ring_on_play "$shots/$platform-keyboard-focus.png" || return 1

  xdotool key --window "$window" Return
  wait_for "Enter to start the stand-in interpreter" 20 test -e "$root/$(dirname "$interpreter")/fake_python.record" || return 1
  wait_for "the window to be iconified while the game runs" 15 window_state_is Iconic || return 1
  : > "$root/release"
  wait_for "the window to come back when the game ended" 30 window_is_back || return 1

  xdotool windowactivate --sync "$window" 2> /dev/null
  sleep 0.3  # past the quiet time after a run, in which keys do not count
  xdotool key --window "$window" ctrl+Tab
  wait_for "Ctrl+Tab to show the OPTIONS tab" 10 tab_shows 1 "$work/$platform-keyboard-options.png" || return 1
  xdotool key --window "$window" ctrl+shift+Tab ctrl+shift+Tab
  wait_for "Ctrl+Shift+Tab twice to show the CONTROLS tab" 10 tab_shows 2 "$work/$platform-keyboard-controls.png"
}

# Windows only: a font installed as the system's Segoe UI is what the launcher draws with.
flow_system_font() {
  local fonts="$WINEPREFIX/drive_c/windows/Fonts"
  rm -f "$fonts/segoeui.ttf" "$fonts/segoeuib.ttf"
  start_launcher "$(make_package font-packaged)" || return 1
  wait_for "the LAUNCHER tab to be shown" 10 tab_shows 0 "$work/font-packaged.png" || return 1
  stop_launcher

  mkdir -p "$fonts"
  cp "$system_font_regular" "$fonts/segoeui.ttf"
  cp "$system_font_bold" "$fonts/segoeuib.ttf"
  start_launcher "$(make_package font-system)"
  local started=$?
  [ "$started" = 0 ] && wait_for "the LAUNCHER tab to be shown" 10 tab_shows 0 "$shots/$platform-system-font.png"
  started=$?
  rm -f "$fonts/segoeui.ttf" "$fonts/segoeuib.ttf"
  [ "$started" = 0 ] || return 1
  local changed
  changed=$(differing_pixels "$work/font-packaged.png" "$shots/$platform-system-font.png" "$tab_bar_and_footer")
  [ "$changed" -gt 300 ] ||
    fail "the tab labels and footer look the same with the system font as without ($changed pixels differ)"
}

# within_allowance SHARPNESS_100 SHARPNESS_200: the text at 200 % has no more grey per
# glyph edge than the allowance over 100 %.
within_allowance() { awk -v a="$1" -v b="$2" -v k="$sharpness_allowance" 'BEGIN { exit !(b <= a * k) }'; }

# On a display scaled to 200 % (set up by `enter_scale_200`, per platform: Windows' desktop at
# 192 DPI, Xft.dpi 192 on X11) the window is twice the size, every tab button and PLAY work at
# their scaled places, and text is rasterised for the display: as sharp as at 100 %, while the
# 100 % text stretched twice as large is not. The 100 % figure comes from the LAUNCHER
# screenshot that window_and_tabs keeps.
flow_scaled_200() {
  local at_100="$shots/$platform-launcher.png" sharpness_100 control
  [ -e "$at_100" ] || fail "no screenshot at 100 % to compare with (window_and_tabs makes it)" || return 1
  sharpness_100=$(text_sharpness "$at_100" "$footer_text") || fail "no footer text at 100 %" || return 1
  control=$(stretched_sharpness "$at_100" "$footer_text" 2) || fail "no footer text in the stretched control" || return 1
  ! within_allowance "$sharpness_100" "$control" ||
    fail "the sharpness measure passes stretched text ($control grey pixels per edge against $sharpness_100)" || return 1

  at_scale_200 scaled_run_and_tabs "$sharpness_100" "$control"
}

# at_scale_200 COMMAND ARGS...: runs COMMAND on the display scaled to 200 % (ui_scale 2), ends
# the launcher it left, and takes the display back to 100 % whatever happened, keeping the first
# failure's reason.
at_scale_200() {
  local outcome=0 reason
  if enter_scale_200; then
    ui_scale=2
    "$@" || outcome=1
    ui_scale=1
    stop_launcher
  else
    outcome=1
  fi
  reason=$fail_reason
  leave_scale_200 || outcome=1
  [ -z "$reason" ] || fail_reason=$reason
  return "$outcome"
}

scaled_run_and_tabs() {
  local root size
  root=$(make_package scaled-200)
  configure_stand_in "$root" 0
  start_launcher "$root" || return 1
  size=$(scaled ${design_size/x/ })
  size=${size/ /x}
  wait_for "a $size window" 15 window_has_size "$size" || fail "the window is $(window_size), not $size at 200 %" || return 1
  wait_for "the LAUNCHER tab to be shown" 10 tab_shows 0 "$work/$platform-200-first.png" || return 1
  show_tab 1 || return 1
  show_tab 2 || return 1
  show_tab 0 || return 1

  local sharpness_200
  sharpness_200=$(text_sharpness "$shots/$platform-launcher-200.png" "$footer_text") || fail "no footer text at 200 %" || return 1
  printf '      footer text: %s grey pixels per edge at 100 %%, %s at 200 %%, %s stretched\n' "$1" "$sharpness_200" "$2"
  within_allowance "$1" "$sharpness_200" ||
    fail "the text at 200 % is blurred: $sharpness_200 grey pixels per edge against $1 at 100 %" || return 1

  play_until_back "$root"
}

# East Asian text: a game folder under Japanese, Korean and Chinese names holding a game titled
# in Japanese, and a failed run's log lines in the three scripts.
readonly east_asian_folder="ユーザー/게임/游戏/星の物語"
readonly east_asian_title="星の物語"
readonly east_asian_log=$'Traceback\n\e[31mエラー: 파일을 찾을 수 없습니다 / 找不到文件\e[0m\n'
readonly folder_field_and_found_line="452x66+36+210"
readonly found_line="440x22+36+252"
readonly folder_field_centre="192 229"
readonly folder_field="312x32+36+213"

# make_east_asian_package NAME: make_package with the East Asian game folder remembered, and the
# stand-in set to print the East Asian log lines and fail once released. Prints the root.
make_east_asian_package() {
  local root game
  root=$(make_package "$1")
  game="$root/$east_asian_folder"
  mkdir -p "$game/sce_sys"
  "$probe" psf "$game/sce_sys/param.sfo" "$east_asian_title"
  native_path "$game" > "$root/out/QPRD40917/game-folder.txt"
  printf '%s' "$east_asian_log" > "$root/log-lines.txt"
  printf 'exit 1\nwait %s\nprint %s\n' "$(native_path "$root/release")" "$(native_path "$root/log-lines.txt")" \
    > "$root/$(dirname "$interpreter")/fake_python.cfg"
  printf '%s' "$root"
}

# Starts the launcher at ROOT with no East Asian font of the system's in reach: fontconfig with a
# configuration that names no fonts; the Wine prefix without the East Asian fonts, which
# scripts/wine-fonts.sh puts back.
start_without_east_asian_fonts() {
  local outcome=0
  case "$platform" in
    linux)
      printf '<?xml version="1.0"?>\n<fontconfig></fontconfig>\n' > "$work/no-fonts.conf"
      FONTCONFIG_FILE="$work/no-fonts.conf" start_launcher "$1" || outcome=1
      ;;
    windows)
      rm -f "$WINEPREFIX/drive_c/windows/Fonts/"{YuGothM.ttc,msyh.ttc,msjh.ttc,malgun.ttf}
      start_launcher "$1" || outcome=1
      "$wine_fonts" "$WINEPREFIX"
      ;;
  esac
  return "$outcome"
}

# AREA of FILE (a fresh screenshot) differs from CONTROL's: differs_from CONTROL FILE AREA.
differs_from() {
  screenshot "$2" || return 1
  [ "$(differing_pixels "$1" "$2" "$3")" -ge 300 ]
}

# East Asian text is drawn from the system's fonts: the same screen without them shows
# replacement glyphs and looks plainly different; a failed run's East Asian log lines show
# (screenshot kept); at 200 % the text is as sharp as at 100 %.
flow_east_asian_text() {
  local root control="$work/$platform-east-asian-control.png" at_100="$shots/$platform-east-asian.png"
  root=$(make_east_asian_package east-asian)
  start_without_east_asian_fonts "$root" || return 1
  wait_for "the LAUNCHER tab without East Asian fonts" 10 tab_shows 0 "$control" || return 1
  stop_launcher

  start_launcher "$root" || return 1
  wait_for "the East Asian folder and title drawn from the system's fonts" 10 \
    differs_from "$control" "$at_100" "$folder_field_and_found_line" ||
    fail "$fail_reason ($(differing_pixels "$control" "$at_100" "$folder_field_and_found_line") pixels differ)" ||
    return 1
  cp "$control" "$shots/$platform-east-asian-without-fonts.png"
  # The end of the folder's name, in the field.
  # shellcheck disable=SC2086
  click_at $folder_field_centre || return 1
  xdotool key --window "$window" End || fail "xdotool could not press End" || return 1
  wait_for "the field to show the end of the East Asian folder name" 10 \
    differs_from "$at_100" "$shots/$platform-east-asian-field.png" "$folder_field" || return 1
  play_until_back "$root" || return 1
  wait_for "the red failure line and the log lines" 10 failure_line_shows "$shots/$platform-east-asian-log.png" ||
    return 1
  stop_launcher

  local sharpness_100
  sharpness_100=$(text_sharpness "$at_100" "$found_line") || fail "no found line at 100 %" || return 1
  at_scale_200 east_asian_at_200 "$root" "$sharpness_100"
}

east_asian_at_200() {
  local size sharpness_200
  start_launcher "$1" || return 1
  size=$(scaled ${design_size/x/ })
  size=${size/ /x}
  wait_for "a $size window" 15 window_has_size "$size" || fail "the window is $(window_size), not $size at 200 %" || return 1
  wait_for "the LAUNCHER tab to be shown" 10 tab_shows 0 "$shots/$platform-east-asian-200.png" || return 1
  sharpness_200=$(text_sharpness "$shots/$platform-east-asian-200.png" "$found_line") ||
    fail "no found line at 200 %" || return 1
  printf '      found line: %s grey pixels per edge at 100 %%, %s at 200 %%\n' "$2" "$sharpness_200"
  within_allowance "$2" "$sharpness_200" ||
    fail "the East Asian text at 200 % is blurred: $sharpness_200 grey pixels per edge against $2 at 100 %"
}

# The flows every platform runs, in order; a platform may add its own.
readonly success_green="128,242,153"  # kSuccess, the "Game folder found" line

found_line_shows() {
  screenshot "$1" || return 1
  [ "$(count_colour "$1" "$found_line" "$success_green")" -ge 20 ]
}

# A game folder on a disk that takes seconds over each look (a network share, a drive spinning
# up; the slow-disk stand-in holds every call on its paths): the window draws at once, the tabs
# switch while the disk keeps its answer, and the folder is found once the disk answers.
flow_slow_folder() {
  local root game
  root=$(make_package slow-folder)
  game="$root/slow-share/QPRD40917"
  mkdir -p "$game/sce_sys"
  "$probe" psf "$game/sce_sys/param.sfo" "Slow Share" || fail "could not write param.sfo" || return 1
  native_path "$game" > "$root/out/QPRD40917/game-folder.txt"
  LD_PRELOAD=$slow_disk GLIMWICK_SLOW_DISK_MARK=slow-share GLIMWICK_SLOW_DISK_MS=1500 start_launcher "$root" ||
    return 1
  wait_for "the LAUNCHER tab to be shown" 10 tab_shows 0 "$shots/$platform-slow-folder-checking.png" || return 1
  [ "$(count_colour "$shots/$platform-slow-folder-checking.png" "$found_line" "$success_green")" -lt 20 ] ||
    fail "the folder was found before the slow disk could answer" || return 1
  show_tab 1 slow-folder-options || return 1
  show_tab 0 slow-folder-launcher || return 1
  wait_for "the game folder to be found once the slow disk answered" 60 \
    found_line_shows "$shots/$platform-slow-folder-found.png"
}

# A game folder whose disk never answers (a share whose server went away) holds up nothing
# else: the row says the folder is not answering, a healthy folder typed in is found at once,
# closing is quick, and a start on the same remembered folder draws its window as ever. A disk
# that fails every read says so, apart from a folder that simply lacks the game.
readonly not_found_red="255,140,140"  # the GAME FOLDER row's red lines, (1.00, 0.55, 0.55)
readonly folder_lines="440x44+36+252"

red_in_folder_row() { screenshot "$1" && [ "$(count_colour "$1" "$folder_lines" "$not_found_red")" -ge 20 ]; }

# Whether the field shows the caret or its active frame: it differs from how it looked before.
field_changed() { screenshot "$2" && [ "$(differing_pixels "$1" "$2" "$folder_field")" -ge 8 ]; }

# type_into_folder_field TEXT LENGTH: the field's text (LENGTH characters) replaced by TEXT, as
# a user types it (the keys go to the focused window, as the keyboard's do), once the field has
# taken the click.
type_into_folder_field() {
  screenshot "$work/field-before.png" || return 1
  click_at 190 229 || return 1
  wait_for "the folder field to take the keyboard" 5 field_changed "$work/field-before.png" "$work/field-active.png" ||
    return 1
  # Emptied key by key from its end, as a user does.
  xdotool key End || fail "xdotool could not press End" || return 1
  xdotool key --repeat "$2" --delay 30 BackSpace || fail "xdotool could not clear the field" || return 1
  xdotool type --delay 30 "$1" || fail "xdotool could not type" || return 1
}

milliseconds_since() { echo $((($(date +%s%N) - $1) / 1000000)); }

flow_dead_folder() {
  local root healthy began took
  root=$(make_package dead-folder)
  healthy="$root/healthy"
  mkdir -p "$healthy/sce_sys" "$root/dead-share/sce_sys" "$root/failing-disk/QPRD40917/sce_sys" "$root/no-game"
  "$probe" psf "$healthy/sce_sys/param.sfo" "Healthy" || fail "could not write param.sfo" || return 1
  # Folders named from the package root, as the launch script takes them: short to type.
  printf 'dead-share\n' > "$root/out/QPRD40917/game-folder.txt"
  LD_PRELOAD=$slow_disk GLIMWICK_SLOW_DISK_MARK=dead-share GLIMWICK_SLOW_DISK_MS=never start_launcher "$root" ||
    return 1
  wait_for "the row to say the folder is not answering" 15 red_in_folder_row "$shots/$platform-dead-folder.png" ||
    return 1

  type_into_folder_field healthy 10 || return 1
  began=$(date +%s%N)
  wait_for "the folder typed in to be found while the old look still hangs" 5 \
    found_line_shows "$shots/$platform-dead-folder-typed.png" || return 1
  echo "      a healthy folder typed in: found in $(milliseconds_since "$began") ms"

  began=$(date +%s%N)
  # shellcheck disable=SC2086
  click_at $close_centre || return 1
  wait_for_exit 5 || return 1
  took=$(milliseconds_since "$began")
  echo "      closed in $took ms with a look still hanging"
  [ "$took" -lt 1000 ] || fail "closing took $took ms" || return 1

  # The remembered folder is the dead one still: the next start draws at once all the same.
  began=$(date +%s%N)
  LD_PRELOAD=$slow_disk GLIMWICK_SLOW_DISK_MARK=dead-share GLIMWICK_SLOW_DISK_MS=never start_launcher "$root" ||
    return 1
  echo "      restarted on the dead folder: first frame in $(milliseconds_since "$began") ms"
  wait_for "the row to say the folder is not answering again" 15 red_in_folder_row "$work/dead-again.png" || return 1
  stop_launcher

  # A folder without the game, then one on a disk that fails every read: each says its own.
  native_path "$root/no-game" > "$root/out/QPRD40917/game-folder.txt"
  start_launcher "$root" || return 1
  wait_for "the row to say the folder lacks the game" 10 red_in_folder_row "$work/no-game.png" || return 1
  stop_launcher
  native_path "$root/failing-disk/QPRD40917" > "$root/out/QPRD40917/game-folder.txt"
  LD_PRELOAD=$slow_disk GLIMWICK_SLOW_DISK_MARK=failing-disk GLIMWICK_SLOW_DISK_ERRNO=5 start_launcher "$root" ||
    return 1
  wait_for "the row to name the read error" 10 red_in_folder_row "$shots/$platform-failing-disk.png" || return 1
  [ "$(differing_pixels "$work/no-game.png" "$shots/$platform-failing-disk.png" "$folder_lines")" -ge 200 ] ||
    fail "a disk error reads like a folder without the game" || return 1
}

# The launcher in Japanese, the player's choice kept in out/launcher.ini: the tab labels are
# drawn from the system's Japanese font, not as replacement boxes (the same screen without the
# system's East Asian fonts looks plainly different). Then in German, whose longer words widen
# the tab buttons. The screenshots of each tab in both languages are kept.
flow_language() {
  local root control="$work/$platform-japanese-control.png"
  root=$(make_package language)
  printf 'language=ja\n' > "$root/out/launcher.ini"
  start_without_east_asian_fonts "$root" || return 1
  wait_for "the LAUNCHER tab without East Asian fonts" 10 tab_shows 0 "$control" || return 1
  stop_launcher
  start_launcher "$root" || return 1
  wait_for "the Japanese tab labels drawn from the system's fonts" 10 \
    differs_from "$control" "$shots/$platform-japanese.png" "$tab_bar_and_footer" ||
    fail "$fail_reason ($(differing_pixels "$control" "$shots/$platform-japanese.png" "$tab_bar_and_footer") pixels differ)" ||
    return 1
  show_tab 1 japanese-options || return 1
  show_tab 2 japanese-controls || return 1
  [ "$(grep -c '^language=ja$' "$root/out/launcher.ini")" = 1 ] || fail "the language choice was not kept as it stood" ||
    return 1
  stop_launcher

  # Back to English, then German chosen in OPTIONS: it speaks from the next frame on.
  : > "$root/out/launcher.ini"
  start_launcher "$root" || return 1
  wait_for "the LAUNCHER tab in English" 10 tab_shows 0 "$work/$platform-english.png" || return 1
  choose_german || return 1
  wait_for "the tabs in German right after the choice" 10 \
    differs_from "$shots/$platform-english-options.png" "$shots/$platform-german-chosen.png" "$tab_bar_and_footer" ||
    return 1
  wait_for "the choice kept in launcher.ini" 10 has_line "$root/out/launcher.ini" 'language=de' || return 1
  stop_launcher

  # The next start speaks it.
  start_launcher "$root" || return 1
  wait_for "the LAUNCHER tab in German" 10 tab_shows 0 "$shots/$platform-german.png" || return 1
  [ "$(differing_pixels "$shots/$platform-japanese.png" "$shots/$platform-german.png" "$tab_bar_and_footer")" -ge 300 ] ||
    fail "the tab bar in German looks like the Japanese one" || return 1
  show_tab 1 german-options || return 1
  show_tab 2 german-controls
}

# has_line FILE LINE: FILE holds LINE, ended as either platform ends lines.
has_line() { tr -d '\r' < "$1" | grep -qx "$2"; }

# Shows OPTIONS (its screenshot kept as <platform>-english-options.png) and, scrolled to its end
# (the Language row then stands at the list's top), opens the Language combo and picks
# "Deutsch", the sixth language.
readonly options_list_point="250 400"
readonly language_combo_centre="350 201"
readonly german_in_combo="268 362"
choose_german() {
  show_tab 1 english-options || return 1
  local x y i
  read -r x y <<< "$(scaled $options_list_point)"
  xdotool mousemove --window "$window" "$x" "$y" || fail "xdotool could not move the pointer" || return 1
  for i in $(seq 30); do xdotool click 5; done
  sleep 0.5
  # shellcheck disable=SC2086
  click_at $language_combo_centre || return 1
  sleep 0.5
  # shellcheck disable=SC2086
  click_at $german_in_combo
}

# A settings file another program holds open while a change is made. OPTIONS says so in its
# amber line and the file stays as it was; the close button asks first, and "Keep open" keeps
# the window; once the other program lets go, the change is saved and the line goes.
readonly fps_counter_box="241 327"
readonly held_line_area="452x44+36+512"              # the band under the OPTIONS rows
readonly close_prompt_line="320x24+416+288"           # "1 change to kavri.ini could not be saved."
readonly keep_open_centre="656 341"
readonly warning_amber="255,217,115"                  # kWarning, (1.00, 0.85, 0.45)
amber_in() { screenshot "$1" && [ "$(count_colour "$1" "$2" "$warning_amber")" -ge 20 ]; }
no_amber_in() { screenshot "$1" && [ "$(count_colour "$1" "$2" "$warning_amber")" -lt 5 ]; }
flow_held_settings_file() {
  local root settings holder
  root=$(make_package held)
  settings="$root/out/QPRD40917/kavri.ini"
  printf 'vsync=1\r\n' > "$settings"
  start_launcher "$root" || return 1
  show_tab 1 held-before || return 1
  # Its release file is the one every flow's end writes, so a failed flow lets it go too.
  "$wine" "$win_build/tests/helpers/hold_file.exe" "$(native_path "$settings")" read-write \
    "$(native_path "$root/holder.ready")" "$(native_path "$root/release")" > /dev/null 2>&1 &
  holder=$!
  wait_for "the other program to hold the file" 20 test -e "$root/holder.ready" || return 1
  # shellcheck disable=SC2086
  click_at $fps_counter_box || return 1
  wait_for "the amber line about the held file" 10 amber_in "$shots/$platform-held-line.png" "$held_line_area" ||
    return 1
  ! has_line "$settings" 'show_fps=1' || fail "the file was written while another program held it" || return 1
  # shellcheck disable=SC2086
  click_at $close_centre || return 1
  wait_for "the close prompt" 10 amber_in "$shots/$platform-held-close-prompt.png" "$close_prompt_line" || return 1
  # shellcheck disable=SC2086
  click_at $keep_open_centre || return 1
  wait_for "the close prompt to go" 10 no_amber_in "$work/$platform-kept-open.png" "$close_prompt_line" || return 1
  ! launcher_ended || fail "\"Keep open\" closed the launcher" || return 1
  : > "$root/release"
  wait "$holder"
  wait_for "the change saved once the file is let go" 10 has_line "$settings" 'show_fps=1' || return 1
  wait_for "the amber line to go" 10 no_amber_in "$shots/$platform-held-saved.png" "$held_line_area"
}

# Every tab in every language at 100 %, and in six of them on a display scaled to 200 %, one
# launcher start per language (its choice in out/launcher.ini): LAUNCHER with the game folder found, after a key
# install that failed with its log lines and after one that installed the keys; OPTIONS at its
# top and at its end; CONTROLS with a caption waiting for a key. The screenshots are kept as
# <platform>-lang-<code>-<state>[-200].png for a person to read every text whole; the headless
# layout test (EveryLanguage) is what checks that none is cut.
readonly language_codes=(en ja zh_CN zh_TW ko de fr es pt_BR ru)
readonly languages_at_200=(ja zh_TW de fr pt_BR ru)
readonly install_keys_centre="256 425"
readonly lines_under_buttons="444x100+36+452"
readonly touchpad_left_caption="317 144"
readonly touchpad_left_area="80x20+277+134"
readonly waiting_amber="240,178,51"                   # a caption waiting for a key
readonly failing_log=$'Traceback (most recent call last):\n  File "kavri_launch.py", line 1234, in <module>, in a line longer than the column has room for\nRuntimeError: the stand-in failed on purpose\n'

lines_show() { screenshot "$1" && [ "$(count_colour "$1" "$lines_under_buttons" "$2")" -ge 20 ]; }
# The pointer over "Install Volume Keys...", whose face shows it (kept in FILE): the launcher
# follows the pointer, and a click there counts.
readonly install_keys_face="100 410"
readonly hovered_face="179,97,242"                    # kPurpleHi
install_hovered() {
  local x y
  read -r x y <<< "$(scaled $install_keys_centre)"
  xdotool mousemove --window "$window" "$x" "$y" && screenshot "$1" &&
    # shellcheck disable=SC2086
    colour_near "$(pixel_of "$1" $install_keys_face)" "$hovered_face"
}

# install_until CODE WHAT FILE COLOUR: clicks "Install Volume Keys..." once it answers the
# pointer, and waits for WHAT, a line in COLOUR under the buttons (kept in FILE).
install_until() {
  wait_for "the install button to follow the pointer ($1)" 10 install_hovered "$work/$platform-hovered.png" ||
    return 1
  # shellcheck disable=SC2086
  click_at $install_keys_centre || return 1
  wait_for "$2 ($1)" 20 lines_show "$3" "$4"
}

readonly install_keys_ring="452x58+32+398"           # the install button with the focus ring around it
focus_ring_on_install() {
  screenshot "$1" || return 1
  [ "$(count_colour "$1" "$install_keys_ring" "$focus_amber")" -ge 200 ]
}

caption_waits() { screenshot "$1" && [ "$(count_colour "$1" "$touchpad_left_area" "$waiting_amber")" -ge 200 ]; }

# stand_in_does ROOT DIRECTIVES: the next run of the stand-in at ROOT follows DIRECTIVES.
stand_in_does() { printf '%s\n' "$2" > "$1/$(dirname "$interpreter")/fake_python.cfg"; }

# language_shot CODE STATE: where the screenshot of STATE in language CODE is kept.
language_shot() {
  local suffix=""
  [ "$ui_scale" = 1 ] || suffix="-${ui_scale}00"
  printf '%s' "$shots/$platform-lang-$1-$2$suffix.png"
}

# language_tour ROOT CODE: the launcher of the package at ROOT in language CODE, through every
# tab, its screenshots kept.
language_tour() {
  local root=$1 code=$2
  printf 'language=%s\n' "$code" > "$root/out/launcher.ini"
  start_launcher "$root" || return 1
  wait_for "the game folder found ($code)" 10 found_line_shows "$(language_shot "$code" found)" || return 1

  stand_in_does "$root" "exit 1"$'\n'"print $(native_path "$root/log-lines.txt")"
  install_until "$code" "the red line of a failed key install, with its log lines" \
    "$(language_shot "$code" failed)" "$status_red" || return 1
  # Again from the keyboard, as the focus stands on PLAY after a run: down to the install button.
  # (Under Wine the launcher at times follows the pointer again only seconds after a key install.)
  stand_in_does "$root" "exit 10"
  xdotool windowactivate --sync "$window" 2> /dev/null
  sleep 0.3  # past the quiet time after a run, in which keys do not count
  # As a player does: Down, and Enter once the ring stands on the button. (Enter sent 12 ms after
  # Down was once in about twenty tours not acted on, the ring on the button.)
  xdotool key --window "$window" Down || fail "xdotool could not press Down" || return 1
  wait_for "the focus ring around the install button ($code)" 10 focus_ring_on_install "$work/$platform-install-focus.png" ||
    return 1
  xdotool key --window "$window" Return || fail "xdotool could not press Return" || return 1
  wait_for "the green line of the keys installed ($code)" 20 lines_show "$(language_shot "$code" keys)" "$success_green" ||
    return 1

  show_tab 1 "lang-$code-options" || return 1
  local x y
  read -r x y <<< "$(scaled $options_list_point)"
  xdotool mousemove --window "$window" "$x" "$y" click --repeat 30 --delay 5 5 ||
    fail "xdotool could not turn the wheel" || return 1
  xdotool mousemove 1 1
  wait_for "OPTIONS scrolled to its end ($code)" 10 \
    differs_from "$(language_shot "$code" options)" "$(language_shot "$code" options-end)" "$content_area" || return 1

  show_tab 2 "lang-$code-controls" || return 1
  # shellcheck disable=SC2086
  click_at $touchpad_left_caption || return 1
  wait_for "a caption waiting for a key ($code)" 10 caption_waits "$(language_shot "$code" waiting)" || return 1
  stop_launcher
}

# tour_languages CODE...: language_tour in each language given.
tour_languages() {
  local root code
  root=$(make_package languages)
  printf '%s' "$failing_log" > "$root/log-lines.txt"
  for code in "$@"; do
    language_tour "$root" "$code" || { fail_reason="$code: $fail_reason"; return 1; }
  done
}

flow_every_language() {
  tour_languages "${language_codes[@]}" || return 1
  # At 200 %, the languages of the longest words and the East Asian fonts (the headless layout
  # test lays out all of them at both scales).
  at_scale_200 tour_languages "${languages_at_200[@]}"
}


# The window carries the launcher's icon, as a task bar, a window list or a dock shows it: on X
# its _NET_WM_ICON (set by SDL on Linux, by Wine from the window's Windows icon) is the icon the
# build rendered from assets/icon.svg, at the icon's size. The largest picture is kept as
# <platform>-window-icon.png.
readonly icon_likeness_limit=4  # mean difference of a channel, out of 255
flow_window_icon() {
  start_launcher "$(make_package window-icon)" || return 1
  local sizes size reference likeness
  sizes=$("$probe" icon "$window" "$shots/$platform-window-icon.png" 2>&1) ||
    fail "no icon on the window: $sizes" || return 1
  size=$(head -n 1 <<< "$sizes")
  reference="$linux_build/icons/glimwick-${size%x*}.png"
  [ "${size%x*}" = "${size#*x}" ] && [ -f "$reference" ] ||
    fail "the window's icon is $size, not a size the build renders" || return 1
  likeness=$("$probe" likeness "$shots/$platform-window-icon.png" "$reference") || fail "cannot compare the icons" ||
    return 1
  printf '      window icon: %s (pictures: %s), %s from the rendered icon\n' "$size" "$(echo $sizes)" "$likeness"
  awk -v d="$likeness" -v limit="$icon_likeness_limit" 'BEGIN { exit !(d <= limit) }' ||
    fail "the window's icon is not the launcher's: its channels lie $likeness apart from the rendered icon's"
}

# The Linux package's desktop entry, added to the menu by the script beside it (into a data
# folder of the flow's own, $XDG_DATA_HOME): the entry is valid, its icons are in the user's
# theme, and started from it as a menu does (gio launch) the launcher's window carries the class
# the entry names (StartupWMClass), so a dock shows the running launcher by the entry's name and
# picture. --remove takes the entry and the icons away again.
flow_desktop_entry() {
  local root data entry icon class expected
  root=$(make_package desktop-entry)
  data="$work/desktop-data"
  rm -rf "$data"
  XDG_DATA_HOME=$data "$root/launcher/install-desktop-entry.sh" > /dev/null ||
    fail "install-desktop-entry.sh failed" || return 1
  entry="$data/applications/glimwick.desktop"
  desktop-file-validate "$entry" > "$work/validate.out" 2>&1 ||
    fail "the installed entry is not valid: $(head -n 3 "$work/validate.out" | tr '\n' ' ')" || return 1
  for icon in "$root"/launcher/icons/hicolor/*/apps/glimwick.*; do
    cmp -s "$icon" "$data/icons/hicolor/${icon#"$root"/launcher/icons/hicolor/}" ||
      fail "${icon#"$root"/launcher/} is not in the user's icon theme" || return 1
  done
  [ -f "$data/icons/hicolor/48x48/apps/$(sed -n 's/^Icon=//p' "$entry").png" ] ||
    fail "the entry's Icon names no icon of the theme" || return 1

  gio launch "$entry" > "$root/launcher.out" 2>&1 || fail "gio launch failed: $(cat "$root/launcher.out")" || return 1
  wait_for "the launcher's window to draw its first frame" 30 window_draws || return 1
  # Started by gio, not by the tier: its process is found through its window, to be ended.
  launcher_pid=$(xprop -id "$window" _NET_WM_PID 2> /dev/null | sed -n 's/^.* = //p')
  class=$(xprop -id "$window" WM_CLASS 2> /dev/null | sed -n 's/^.*, "\(.*\)"$/\1/p')
  expected=$(sed -n 's/^StartupWMClass=//p' "$entry")
  [ -n "$expected" ] && [ "$class" = "$expected" ] ||
    fail "the window's class is \"$class\", the entry expects \"$expected\"" || return 1
  [ "$(readlink -f "/proc/$launcher_pid/exe")" = "$(readlink -f "$root/launcher/glimwick")" ] ||
    fail "the menu started $(readlink -f "/proc/$launcher_pid/exe"), not the unpacked launcher" || return 1
  stop_launcher

  XDG_DATA_HOME=$data "$root/launcher/install-desktop-entry.sh" --remove > /dev/null ||
    fail "install-desktop-entry.sh --remove failed" || return 1
  # What is left is the desktop's own (update-desktop-database's cache), none of it ours.
  local left
  left=$(find "$data" -type f -name 'glimwick*')
  [ -z "$left" ] || fail "--remove left $(head -n 1 <<< "$left")"
}

common_flows=(window_and_tabs window_icon game_run window_buttons keyboard scaled_200 east_asian_text language every_language)
# Windows refuses to replace a file another program holds open; elsewhere that stops nobody.
windows_flows=(system_font held_settings_file)
# The slow-disk stand-in is a library the Linux launcher preloads; desktop entries are Linux's.
linux_flows=(slow_folder dead_folder desktop_entry)
