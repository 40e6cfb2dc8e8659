#!/bin/sh
# Puts Glimwick into this user's application menu, and so within reach of a dock or task bar
# that pins it: the desktop entry beside this script, pointed at the launcher in this folder,
# goes into ~/.local/share/applications and its icons into the user's hicolor icon theme
# ($XDG_DATA_HOME stands for ~/.local/share where it is set). Nothing outside those two places
# is touched. Run it again after moving the game's folder;
#
#   ./install-desktop-entry.sh            add (or point anew) the menu entry
#   ./install-desktop-entry.sh --remove   take the entry and its icons away again
set -eu

here=$(cd "$(dirname "$0")" && pwd)
data=${XDG_DATA_HOME:-$HOME/.local/share}
entry="$data/applications/glimwick.desktop"
theme="$data/icons/hicolor"

# Menus read a changed entry at once; the desktop's caches, where it keeps them, are told.
refresh() {
  if command -v update-desktop-database > /dev/null 2>&1; then
    update-desktop-database -q "$data/applications" || true
  fi
}

case "${1:-}" in
  "") ;;
  --remove)
    rm -f "$entry"
    for icon in "$here"/icons/hicolor/*/apps/glimwick.*; do
      rm -f "$theme/${icon#"$here"/icons/hicolor/}"
    done
    refresh
    echo "Glimwick is no longer in the application menu."
    exit 0
    ;;
  *)
    echo "usage: $0 [--remove]" >&2
    exit 2
    ;;
esac

for icon in "$here"/icons/hicolor/*/apps/glimwick.*; do
  target="$theme/${icon#"$here"/icons/hicolor/}"
  mkdir -p "$(dirname "$target")"
  cp "$icon" "$target"
done

# The launcher's path in the entry's Exec key: quoted, with ", `, $ and \ escaped inside the
# quotes, and every backslash then doubled again for the file's own escapes.
launcher=$(printf '%s\n' "$here/glimwick" | sed -e 's/[\\"`$]/\\&/g' -e 's/\\/\\\\/g')
mkdir -p "$data/applications"
sed -e "s|^Exec=.*|Exec=\"$(printf '%s' "$launcher" | sed 's/[|&\\]/\\&/g')\"|" \
  "$here/glimwick.desktop" > "$entry.tmp"
mv "$entry.tmp" "$entry"
refresh
echo "Glimwick is in the application menu; it starts $here/glimwick."
