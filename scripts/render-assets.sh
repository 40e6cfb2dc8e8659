#!/usr/bin/env bash
# Renders the pictures in assets/ from their SVG sources: the controller picture compiled into
# the program and the package's background and logo. The PNGs are committed, so this runs only
# after a source changes. Needs rsvg-convert (Debian's librsvg2-bin) and the DejaVu fonts
# (fonts-dejavu-core), both installed by scripts/bootstrap.sh.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
command -v rsvg-convert > /dev/null || { echo "render-assets: rsvg-convert missing (apt-get install librsvg2-bin)" >&2; exit 1; }

render() {  # source.svg target.png width height
  rsvg-convert --format=png --width="$3" --height="$4" "$root/assets/$1" --output="$root/assets/$2.tmp"
  mv "$root/assets/$2.tmp" "$root/assets/$2"
  printf 'render-assets: %s (%s x %s, %s bytes)\n' "$2" "$3" "$4" "$(stat -c %s "$root/assets/$2")" >&2
}

render controller.svg controller.png 880 594
render background.svg background.png 1152 648
render logo.svg logo.png 780 270
