#!/usr/bin/env bash
# Builds the release archives a player downloads, into dist/ ($GLIMWICK_DIST_DIR):
#
#   glimwick-<version>-linux-x86_64.tar.gz
#   glimwick-<version>-windows-x64.zip
#   SHA256SUMS
#
# Each archive holds the launcher/ folder as the player unpacks it beside the game's files:
# the package the builds lay out (build/package, build-win64/package), with its executables
# and libraries stripped of symbols and debug information, and its notices (licenses/). Each
# must pass tests/release/check_archive.sh (notices, libraries, build paths, resources) before
# SHA256SUMS is written.
#
# Two runs on one commit give the same bytes: every file carries the commit's time
# (SOURCE_DATE_EPOCH when it is set), the archives hold their files in name order, owned by
# root, with plain permissions, and the binaries name no build path and no build time
# (cmake/reproducible.cmake). scripts/test-release.sh checks it with builds in two places.
#
#   GLIMWICK_BUILD_DIR, GLIMWICK_WIN64_BUILD_DIR   the two builds (build/, build-win64/)
#   GLIMWICK_DIST_DIR                              where the archives go (dist/)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
linux_build=${GLIMWICK_BUILD_DIR:-$root/build}
win_build=${GLIMWICK_WIN64_BUILD_DIR:-$root/build-win64}
dist=${GLIMWICK_DIST_DIR:-$root/dist}

say() { printf 'release: %s\n' "$*" >&2; }

"$root/scripts/bootstrap.sh"
GLIMWICK_BUILD_DIR=$linux_build "$root/scripts/build.sh" --target glimwick_package
GLIMWICK_WIN64_BUILD_DIR=$win_build "$root/scripts/build-windows.sh" --target glimwick_package

if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
  SOURCE_DATE_EPOCH=$(git -C "$root" log -1 --format=%ct 2> /dev/null) ||
    { say "no commit to take the files' time from: set SOURCE_DATE_EPOCH"; exit 1; }
fi
# strip writes it into the Windows headers it rewrites, as the time the file was made.
export SOURCE_DATE_EPOCH
if [ -n "$(git -C "$root" status --porcelain --untracked-files=no 2> /dev/null)" ]; then
  say "the tree has changes beyond commit $(git -C "$root" rev-parse --short HEAD): the archives hold them"
fi
version=$(cat "$linux_build/release/version")
[ "$version" = "$(cat "$win_build/release/version")" ] ||
  { say "the builds are of different versions: $version and $(cat "$win_build/release/version")"; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/glimwick-release.XXXXXX")
trap 'rm -rf "$work"' EXIT

# stage NAME BUILD STRIP: BUILD's launcher/ folder as it ships, in $work/NAME: binaries
# stripped with STRIP, every file readable by all (and runnable where it is a program or a
# library), every time the commit's.
stage() {
  local dir="$work/$1" strip=$3 file
  mkdir -p "$dir"
  cp -R "$2/package/launcher" "$dir/"
  find "$dir" -type d -exec chmod 755 {} +
  find "$dir" -type f -exec chmod 644 {} +
  while IFS= read -r -d '' file; do
    case $file in
      *.exe | */launcher/glimwick) "$strip" --strip-all "$file" ;;
      *.dll | *.so | *.so.*) "$strip" --strip-unneeded "$file" ;;
      *) continue ;;
    esac
    chmod 755 "$file"
  done < <(find "$dir/launcher" -type f -print0)
  [ ! -f "$dir/launcher/install-desktop-entry.sh" ] || chmod 755 "$dir/launcher/install-desktop-entry.sh"
  find "$dir" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +
}

stage linux "$linux_build" strip
stage windows "$win_build" x86_64-w64-mingw32-strip

mkdir -p "$dist"
rm -f "$dist"/glimwick-*.tar.gz "$dist"/glimwick-*.zip "$dist/SHA256SUMS"
linux_archive="glimwick-$version-linux-x86_64.tar.gz"
windows_archive="glimwick-$version-windows-x64.zip"

tar --sort=name --format=gnu --owner=0 --group=0 --numeric-owner --mtime="@$SOURCE_DATE_EPOCH" \
  -C "$work/linux" -cf - launcher | gzip -9 -n > "$dist/$linux_archive"
# zip keeps each file's time as local time: UTC, so the archive is the same in every zone. -X
# leaves out owners and the extra time fields.
(cd "$work/windows" && find launcher -print | LC_ALL=C sort |
  TZ=UTC zip -X -9 -q -@ "$dist/$windows_archive")

# Nothing leaves here that a distributor could not put on a download page as it is.
"$root/tests/release/check_archive.sh" "$dist/$linux_archive" &&
  "$root/tests/release/check_archive.sh" "$dist/$windows_archive" ||
  { say "the archives are left in $dist, but they are not fit to ship"; exit 1; }

(cd "$dist" && sha256sum "$linux_archive" "$windows_archive" > SHA256SUMS)
say "archives of Glimwick $version in $dist:"
cat "$dist/SHA256SUMS"
