#!/usr/bin/env bash
# check_archive.sh ARCHIVE: checks a release archive (scripts/release.sh) as a distributor
# would before putting it on a download page. Prints nothing when it passes; otherwise each
# fault, one a line, and exits 1.
#
#  - It holds launcher/ and nothing beside it.
#  - Notices: launcher/licenses/README.txt names, for every file of the folder, the texts that
#    go with it, and each of them is there. A file that carries a library's code or data (found
#    by that library's own marks, in the table below) names that library's notice; every text
#    in licenses/ goes with some file.
#  - Nothing is missing: each DLL or shared library a program of the folder loads is in the
#    folder, or is the system's (Windows' own DLLs; on Linux, a library of the system's
#    packages).
#  - No binary names the place it was built: the work tree, the build's dependency cache, the
#    home folder.
#  - Windows: glimwick.exe holds its icon, version and manifest (wrestool). Linux: the desktop
#    entry is valid and its icon is in the folder's icon theme at every size.
set -uo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
archive=$1
name=$(basename "$archive")

faults=0
fault() {
  printf 'check_archive: %s: %s\n' "$name" "$*" >&2
  faults=$((faults + 1))
}

work=$(mktemp -d "${TMPDIR:-/tmp}/glimwick-check.XXXXXX")
trap 'rm -rf "$work"' EXIT
case $archive in
  *.zip) unzip -q "$archive" -d "$work" ;;
  *.tar.gz) tar -xzf "$archive" -C "$work" ;;
  *) fault "not a release archive"; exit 1 ;;
esac || { fault "cannot be unpacked"; exit 1; }
[ "$(ls -A "$work")" = launcher ] || fault "holds $(ls -A "$work" | tr '\n' ' ')beside launcher/, or no launcher/"
folder="$work/launcher"
readme="$folder/licenses/README.txt"
[ -s "$readme" ] || { fault "has no licenses/README.txt"; exit 1; }

# ---- notices ----

# A library's marks in the files that carry it (grep -E on the bytes), and the texts that must
# then go with the file. The marks are the library's own words, found in its compiled code or
# data, never in a program that merely uses it (our executables speak of FFmpeg and SDL too).
readonly fingerprints=(
  'Glimwick 0\.7|##launcher'               'glimwick.txt'
  'imgui_log\.txt'                         'Dear-ImGui.txt'
  'SDL_app'                                'SDL3.txt'
  'DejaVu Sans'                            'DejaVu-fonts.txt'
  'LGPL version 2\.1 or later'             'FFmpeg.txt LGPL-2.1.txt'
  'inflate [0-9.]+ Copyright'              'zlib.txt'
  'Mingw-w64 runtime failure'              'MinGW-w64-runtime.txt'
  'terminate called after throwing'        'GCC-runtime.txt GPL-3.txt'
)

# The texts README.txt gives FILE (a path inside launcher/), one a line.
notices_of() {
  local line pattern
  while IFS= read -r line; do
    pattern=${line%%: *}
    # shellcheck disable=SC2053  # the left side is a pattern on purpose ("icons/*")
    [[ $1 == $pattern ]] || continue
    tr ',' '\n' <<< "${line#*: }" | tr -d ' '
  done < <(grep -E '^[^ ]+: [^ ]' "$readme")
}

while IFS= read -r file; do
  given=$(notices_of "$file")
  [ -n "$given" ] || { fault "$file has no line in licenses/README.txt"; continue; }
  for ((i = 0; i < ${#fingerprints[@]}; i += 2)); do
    grep -aqE "${fingerprints[i]}" "$folder/$file" || continue
    for text in ${fingerprints[i + 1]}; do
      grep -qx "$text" <<< "$given" ||
        fault "$file carries the work $text goes with, but licenses/README.txt does not give it $text"
    done
  done
done < <(cd "$folder" && find . -type f ! -path './licenses/*' | sed 's|^\./||' | LC_ALL=C sort)

named=$(grep -E '^[^ ]+: [^ ]' "$readme" | sed 's/^[^ ]*: //' | tr ',' '\n' | tr -d ' ' | sort -u)
while IFS= read -r text; do
  [ -s "$folder/licenses/$text" ] || fault "licenses/$text, named in README.txt, is missing or empty"
done <<< "$named"
while IFS= read -r text; do
  grep -qx "$text" <<< "$named" || fault "licenses/$text goes with no file of the package"
done < <(cd "$folder/licenses" && find . -type f ! -name README.txt | sed 's|^\./||')

# ---- what the programs load ----

# Windows' own DLLs that the launcher and its libraries may load.
readonly windows_dlls=(advapi32.dll bcrypt.dll comctl32.dll comdlg32.dll dwmapi.dll gdi32.dll imm32.dll
  kernel32.dll msvcrt.dll ole32.dll oleaut32.dll opengl32.dll setupapi.dll shcore.dll shell32.dll
  shlwapi.dll user32.dll uxtheme.dll version.dll winmm.dll)
is_windows_dll() {
  local dll
  for dll in "${windows_dlls[@]}"; do [ "$dll" = "$1" ] && return 0; done
  return 1
}

system_libraries=$(ldconfig -p)
while IFS= read -r -d '' file; do
  magic=$(head -c 4 "$file" | od -An -c | tr -d ' ')
  case $magic in
    MZ*)
      while IFS= read -r dll; do
        [ -z "$dll" ] && continue
        lower=$(tr '[:upper:]' '[:lower:]' <<< "$dll")
        is_windows_dll "$lower" && continue
        [ -n "$(find "$folder" -maxdepth 1 -iname "$dll")" ] ||
          fault "${file#"$folder"/} loads $dll, which is neither in the folder nor Windows' own"
      done < <(x86_64-w64-mingw32-objdump -p "$file" | sed -n 's/^[[:space:]]*DLL Name: //p')
      ;;
    177ELF)
      while IFS= read -r library; do
        [ -e "$folder/$library" ] && continue
        grep -q "^[[:space:]]*$library " <<< "$system_libraries" ||
          fault "${file#"$folder"/} loads $library, which is neither in the folder nor the system's"
      done < <(readelf -d "$file" | sed -n 's/^.*(NEEDED).*\[\(.*\)\]$/\1/p')
      ;;
  esac
done < <(find "$folder" -type f -print0)

# ---- build paths ----

for place in "$root" "${GLIMWICK_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/glimwick}" "$HOME"; do
  while IFS= read -r file; do
    fault "${file#"$folder"/} names $place"
  done < <(grep -rlaF "$place" "$folder")
done

# ---- the platform's own ----

if [ -f "$folder/glimwick.exe" ]; then
  resources=$(wrestool --list "$folder/glimwick.exe" 2> /dev/null)
  for kind in "--type=14 " "--type=16 " "--type=24 "; do
    grep -q -- "$kind" <<< "$resources" || fault "glimwick.exe has no resource of $kind(icon group 14, version 16, manifest 24)"
  done
  wrestool --extract --type=14 "$folder/glimwick.exe" > "$work/glimwick.ico" 2> /dev/null
  sizes=" $(icotool --list "$work/glimwick.ico" 2> /dev/null | sed -n 's/.*--width=\([0-9]*\).*/\1/p' | tr '\n' ' ')"
  # What Explorer, the task bar and Alt+Tab draw at 100 % and 200 %, and the large icon view.
  for size in 16 32 48 64 256; do
    [[ $sizes == *" $size "* ]] || fault "glimwick.exe's icon has no $size px picture (it has${sizes:- none})"
  done
fi
if [ -f "$folder/glimwick.desktop" ]; then
  desktop-file-validate "$folder/glimwick.desktop" > "$work/validate.out" 2>&1 ||
    fault "glimwick.desktop is not valid: $(head -n 3 "$work/validate.out" | tr '\n' ' ')"
  icon=$(sed -n 's/^Icon=//p' "$folder/glimwick.desktop")
  # The sizes menus, docks and file managers ask the theme for most.
  for size in 16 24 32 48 64 128 256; do
    [ -s "$folder/icons/hicolor/${size}x${size}/apps/$icon.png" ] || fault "no $size px icon $icon in icons/hicolor"
  done
  [ -s "$folder/icons/hicolor/scalable/apps/$icon.svg" ] || fault "no scalable icon $icon in icons/hicolor"
  [ -x "$folder/install-desktop-entry.sh" ] || fault "install-desktop-entry.sh cannot be run"
fi

[ "$faults" = 0 ]
