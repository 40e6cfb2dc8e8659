#!/usr/bin/env bash
# Checks the release archives (a step of scripts/test.sh, after the Linux and Windows builds):
#
#  1. scripts/release.sh from the usual builds (build/, build-win64/) into dist/;
#  2. the same from builds of the same commit in two other directories (build-repro/linux and
#     build-repro/win64, compiled there, with a ccache of their own), into build-repro/dist.
#     Both runs must give byte-identical archives: the same SHA256SUMS;
#  3. every file each archive holds is listed. scripts/release.sh has held each archive to
#     tests/release/check_archive.sh before it wrote SHA256SUMS: the notice of everything it
#     ships, nothing it needs missing, no build path, and the Windows executable's icon,
#     version and manifest, the Linux desktop entry and its icons.
#
# The real-display tier (scripts/test-desktop.sh) then runs the archives of dist/ as a player
# unpacks them. Prints "release: ... passed" or stops at the first failure.
#
#   GLIMWICK_REPRO_DIR   where the second builds and archives go (build-repro/)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
dist=${GLIMWICK_DIST_DIR:-$root/dist}
repro=${GLIMWICK_REPRO_DIR:-$root/build-repro}

say() { printf 'release: %s\n' "$*" >&2; }
started=$SECONDS
step_started=$SECONDS
# The seconds since the last step, for the next line said.
step_time() {
  took="($((SECONDS - step_started)) s)"
  step_started=$SECONDS
}

GLIMWICK_DIST_DIR=$dist "$root/scripts/release.sh" > /dev/null
step_time
say "archives from build/ and build-win64/ $took"
# ccache keeps the second builds' objects in a namespace of their own: each is what the compiler
# made in that directory (once per source), never a copy of the first build's.
CCACHE_NAMESPACE=glimwick-second-build GLIMWICK_BUILD_DIR=$repro/linux GLIMWICK_WIN64_BUILD_DIR=$repro/win64 \
  GLIMWICK_DIST_DIR=$repro/dist "$root/scripts/release.sh" > /dev/null
step_time
say "archives from $repro/linux and $repro/win64 $took"

# Where two archives differ, which files inside do.
show_differences() {
  local a=$1 b=$2 where
  where=$(mktemp -d)
  mkdir -p "$where/a" "$where/b"
  case $a in
    *.zip) unzip -q "$a" -d "$where/a" && unzip -q "$b" -d "$where/b" ;;
    *) tar -xzf "$a" -C "$where/a" && tar -xzf "$b" -C "$where/b" ;;
  esac
  (cd "$where/a" && find . -type f -exec sha256sum {} + | sort -k 2) > "$where/a.sums"
  (cd "$where/b" && find . -type f -exec sha256sum {} + | sort -k 2) > "$where/b.sums"
  diff "$where/a.sums" "$where/b.sums" | sed 's/^/    /' >&2 || true
  rm -rf "$where"
}

if ! cmp -s "$dist/SHA256SUMS" "$repro/dist/SHA256SUMS"; then
  say "FAIL: two builds of one commit gave different archives"
  diff "$dist/SHA256SUMS" "$repro/dist/SHA256SUMS" | sed 's/^/    /' >&2 || true
  while read -r _ archive; do
    cmp -s "$dist/$archive" "$repro/dist/$archive" || show_differences "$dist/$archive" "$repro/dist/$archive"
  done < "$dist/SHA256SUMS"
  exit 1
fi
say "two builds in two places gave the same archives:"
sed 's/^/    /' "$dist/SHA256SUMS" >&2

while read -r _ archive; do
  say "$archive holds (bytes, file):"
  case $archive in
    *.zip) unzip -l "$dist/$archive" | awk '$4 ~ /^launcher\// && $4 !~ /\/$/ { print $1, $4 }' ;;
    *) tar -tvzf "$dist/$archive" | awk '$1 !~ /^d/ { print $3, $6 }' ;;
  esac | awk '{ printf "    %10s  %s\n", $1, $2 }' >&2
done < "$dist/SHA256SUMS"
say "passed ($((SECONDS - started)) s in all)"
