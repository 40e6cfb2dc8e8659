#!/usr/bin/env bash
# Builds the parts of FFmpeg the launcher uses (the PNG decoder, libavutil, libswscale) as
# static libraries with libFuzzer's coverage counters, AddressSanitizer and
# UndefinedBehaviorSanitizer, so the fuzzer sees and guards the decoder's own code, not just
# ours. Same source as the Windows build (scripts/bootstrap-windows.sh): the machine's release's
# `ffmpeg` source package, preferably at the version of the installed libavcodec-dev, fetched
# into the cache when no bootstrap has yet.
#
# Installs into $GLIMWICK_CACHE/fuzz-ffmpeg-<version>, outside the work tree; a stamp with a
# digest of the recipe makes a ready machine a check of seconds. Prints the prefix on stdout;
# progress goes to stderr.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

say() { printf 'fuzz-ffmpeg: %s\n' "$*" >&2; }
# shellcheck source=lib.sh
source "$here/lib.sh"

version=$(dpkg-query -W -f='${source:Version}' libavcodec-dev 2>/dev/null || true)
tarball=$(fetch_source_tarball machine ffmpeg ${version:+"$version"} "")
upstream=$(basename "$tarball")
upstream=${upstream#ffmpeg_}
upstream=${upstream%.orig.tar.*}
prefix="$GLIMWICK_CACHE/fuzz-ffmpeg-$upstream"

# Coverage for the fuzzer without its main (that comes with the fuzz target), and the same
# sanitizers as the target. Undefined behaviour stops the run here too: a finding inside FFmpeg
# is as much a finding as one in our code. No assembly: the sanitizers see only compiled C.
sanitize="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all"
ffmpeg_options=(
  --cc=clang --cxx=clang++
  --enable-static --disable-shared --disable-programs --disable-doc --disable-stripping
  --disable-autodetect --disable-everything --disable-network --disable-asm
  --disable-avformat --disable-avdevice --disable-avfilter --disable-swresample --disable-postproc
  --enable-avcodec --enable-avutil --enable-swscale --enable-decoder=png --enable-zlib
  --enable-pthreads
  "--extra-cflags=$sanitize -fno-omit-frame-pointer -gline-tables-only"
  "--extra-ldflags=$sanitize"
)
stamp="$prefix/.built-$(printf '%s\n' "${ffmpeg_options[@]}" | md5sum | cut -c1-12)"
if [ -f "$stamp" ]; then
  printf '%s\n' "$prefix"
  exit 0
fi

say "building FFmpeg $upstream with coverage and sanitizers into $prefix (once; takes a while)"
src="$GLIMWICK_CACHE/build/fuzz-ffmpeg"
log="$GLIMWICK_CACHE/fuzz-ffmpeg-build.log"
rm -rf "$src" "$prefix"
mkdir -p "$src"
tar -xf "$tarball" -C "$src" --strip-components=1
jobs=$(( $(nproc) < 2 ? $(nproc) : 2 ))
if ! { (cd "$src" && ./configure --prefix="$prefix" "${ffmpeg_options[@]}") &&
       make -C "$src" -j "$jobs" && make -C "$src" install; } > "$log" 2>&1; then
  tail -n 40 "$log" >&2
  say "failed, full log in $log"
  exit 1
fi
rm -rf "$src"
touch "$stamp"
printf '%s\n' "$prefix"
