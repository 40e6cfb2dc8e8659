#!/usr/bin/env bash
# Puts Debian's Noto Sans CJK collection into a Wine prefix's fonts folder under the names of
# the fonts every Windows 10 and 11 edition ships for Japanese, Simplified and Traditional
# Chinese and Korean, so that the Windows launcher under Wine finds East Asian fonts where it
# looks for them on Windows. Wine itself brings none of them.
#
#   scripts/wine-fonts.sh PREFIX
#
# The collection comes from fonts-noto-cjk (scripts/bootstrap.sh installs it); without it the
# prefix is left alone and the tests that need the fonts say they were skipped.
set -euo pipefail
prefix=$1
collection=${GLIMWICK_CJK_FONT_FILE:-/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc}
if [ ! -f "$collection" ]; then
  printf 'wine-fonts: %s is missing (scripts/bootstrap.sh installs fonts-noto-cjk)\n' "$collection" >&2
  exit 0
fi
fonts="$prefix/drive_c/windows/Fonts"
mkdir -p "$fonts"
# Yu Gothic UI, Microsoft YaHei UI, Microsoft JhengHei UI, Malgun Gothic.
for name in YuGothM.ttc msyh.ttc msjh.ttc malgun.ttf; do
  cmp -s "$collection" "$fonts/$name" 2> /dev/null && continue
  ln -f "$collection" "$fonts/$name" 2> /dev/null || cp -f "$collection" "$fonts/$name"
done
