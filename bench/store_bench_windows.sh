#!/usr/bin/env bash
# Builds bench/store_bench.cpp as a Windows program and runs it under Wine: the settings stores'
# figures there. Google Benchmark comes from the machine's own Debian source package (the
# version of its libbenchmark-dev), cross-built with MinGW-w64 into <build>/bench-deps; the
# launcher's libraries come from the Windows build, so run scripts/test-windows.sh first.
# Arguments go to the benchmark (for example --benchmark_filter=capped).
#
# Build directory: $GLIMWICK_WIN64_BUILD_DIR, default build-win64 in the work tree.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
say() { printf 'store_bench_windows: %s\n' "$*" >&2; }
# shellcheck source=../scripts/lib.sh
source "$root/scripts/lib.sh"
build=${GLIMWICK_WIN64_BUILD_DIR:-$root/build-win64}
deps="$build/bench-deps"
win64="$GLIMWICK_CACHE/win64"
triple=x86_64-w64-mingw32
[ -f "$build/libglimwick_shell.a" ] || { say "no Windows build in $build: run scripts/test-windows.sh first"; exit 1; }

if [ ! -f "$deps/prefix/lib/libbenchmark.a" ]; then
  version=$(dpkg-query -W -f='${source:Version}' libbenchmark-dev)
  GLIMWICK_SOURCE_CACHE="$deps/src"  # the build's own, not the shared cache
  tarball=$(fetch_source_tarball machine benchmark "$version")
  say "cross-building Google Benchmark $version into $deps/prefix"
  rm -rf "$deps/benchmark-src" "$deps/benchmark-build"
  mkdir -p "$deps/benchmark-src"
  tar -xf "$tarball" -C "$deps/benchmark-src" --strip-components=1
  cmake -S "$deps/benchmark-src" -B "$deps/benchmark-build" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$deps/prefix" -DBENCHMARK_ENABLE_TESTING=OFF -DBENCHMARK_ENABLE_WERROR=OFF > /dev/null
  cmake --build "$deps/benchmark-build" -j 2 > /dev/null
  cmake --install "$deps/benchmark-build" > /dev/null
fi

say "building store_bench.exe"
"$triple-g++-posix" -O3 -DNDEBUG -std=c++20 -DBENCHMARK_STATIC_DEFINE -DIMGUI_DISABLE_OBSOLETE_FUNCTIONS \
  -I"$root" -I"$win64/sdl3/include" -isystem "$GLIMWICK_IMGUI_DIR" -isystem "$deps/prefix/include" \
  "$root/bench/store_bench.cpp" -o "$deps/store_bench.exe" -static \
  "$build/libglimwick_shell.a" "$build/libglimwick_screens.a" "$build/libglimwick_models.a" \
  "$build/libglimwick_ui.a" "$build/libglimwick_fonts.a" "$build/libglimwick_text.a" "$build/libglimwick_images.a" \
  "$build/libglimwick_settings.a" "$build/libglimwick_platform.a" "$build/libglimwick_imgui.a" "$win64/sdl3/lib/libSDL3.dll.a" \
  "$win64/ffmpeg/lib/libavcodec.dll.a" "$win64/ffmpeg/lib/libavutil.dll.a" "$win64/ffmpeg/lib/libswscale.dll.a" \
  "$build/libglimwick_assets.a" "$deps/prefix/lib/libbenchmark.a" -lshlwapi -lshell32 -lole32

export WINEPREFIX="$build/wine-prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
export WINEPATH="Z:${build//\//\\}\\package\\launcher"
/usr/lib/wine/wine64 "$deps/store_bench.exe" "$@"
