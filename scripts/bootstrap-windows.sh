#!/usr/bin/env bash
# Prepares the Windows cross build: SDL3, FFmpeg and GoogleTest built with Debian's MinGW-w64
# into $GLIMWICK_CACHE/win64 (default ~/.cache/glimwick/win64), outside the work tree.
#  - SDL3 from the same Debian source package as scripts/bootstrap.sh (its downloaded tarball
#    is reused), without the subsystems the launcher never touches (audio, camera, sensors,
#    the GPU API). Joysticks stay: SDL 3.2 does not link with them switched off.
#    Debian's repacked source carries no compiled Direct3D shaders, so the Windows renderer
#    is OpenGL, with the software renderer behind it.
#  - FFmpeg from the machine's release's own `ffmpeg` source package, cut down to what the
#    launcher uses: the PNG decoder, libavutil and libswscale, with zlib linked in statically
#    from libz-mingw-w64-dev.
#  - GoogleTest from the machine's /usr/src/googletest.
# Each part leaves a stamp, so a ready machine is checked in seconds. scripts/bootstrap.sh
# installs the cross compiler, the cross zlib and Wine (run it first).
#
# Prints the prefixes, ';'-separated, on stdout (for GLIMWICK_WIN64_PREFIXES); progress goes
# to stderr.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/.." && pwd)
# shellcheck source=lib.sh
source "$here/lib.sh"

say() { printf 'bootstrap-windows: %s\n' "$*" >&2; }

win64="$GLIMWICK_CACHE/win64"
toolchain="$root/cmake/mingw-w64-x86_64.cmake"
triple=x86_64-w64-mingw32
jobs=$(( $(nproc) < 2 ? $(nproc) : 2 ))
sdl3_prefix="$win64/sdl3" ffmpeg_prefix="$win64/ffmpeg" gtest_prefix="$win64/googletest"

for tool in "$triple-gcc-posix" "$triple-g++-posix"; do
  command -v "$tool" > /dev/null || { say "$tool is missing: run scripts/bootstrap.sh"; exit 1; }
done
[ -f "/usr/$triple/lib/libz.a" ] || { say "libz-mingw-w64-dev is missing: run scripts/bootstrap.sh"; exit 1; }

# Runs a long build step with its output in a log, shown only when it fails.
logged() {
  local log=$1; shift
  "$@" > "$log" 2>&1 || { tail -n 40 "$log" >&2; say "failed, full log in $log"; return 1; }
}

# What each part is built with. A part's stamp carries a digest of its recipe, so a change
# here rebuilds that part and nothing else.
sdl3_options=(
  -DCMAKE_BUILD_TYPE=Release -DSDL_SHARED=ON -DSDL_STATIC=OFF
  -DSDL_TEST_LIBRARY=OFF -DSDL_TESTS=OFF -DSDL_EXAMPLES=OFF
  -DSDL_AUDIO=OFF -DSDL_CAMERA=OFF -DSDL_SENSOR=OFF -DSDL_POWER=OFF -DSDL_GPU=OFF
  -DSDL_VULKAN=OFF -DSDL_OPENGLES=OFF
  -DSDL_RENDER_D3D=OFF -DSDL_RENDER_D3D11=OFF -DSDL_RENDER_D3D12=OFF
)
# Everything off but the PNG decoder, libavutil and libswscale. `-static` links the C runtime
# helpers (libgcc, winpthread) into the DLLs, so the package needs no MinGW DLLs.
ffmpeg_options=(
  --target-os=mingw32 --arch=x86_64 --cross-prefix="$triple-"
  --cc="$triple-gcc-posix" --cxx="$triple-g++-posix"
  --enable-shared --disable-static --disable-programs --disable-doc --disable-debug
  --disable-autodetect --disable-everything --disable-network --disable-x86asm
  --disable-avformat --disable-avdevice --disable-avfilter --disable-swresample --disable-postproc
  --enable-avcodec --enable-avutil --enable-swscale --enable-decoder=png --enable-zlib
  --enable-w32threads
)
ffmpeg_ldflags="-static"
gtest_options=(-DCMAKE_BUILD_TYPE=Release -DBUILD_GMOCK=ON -DINSTALL_GTEST=ON)

recipe_digest() { printf '%s\n' "$@" | md5sum | cut -c1-12; }

build_sdl3() {
  local stamp; stamp="$sdl3_prefix/.built-$GLIMWICK_SDL3_SRC_VERSION-$(recipe_digest "${sdl3_options[@]}")"
  [ -f "$stamp" ] && return 0
  local tarball; tarball=$(fetch_source_tarball newer libsdl3 "$GLIMWICK_SDL3_SRC_VERSION")
  say "cross-building SDL3 $GLIMWICK_SDL3_SRC_VERSION into $sdl3_prefix"
  local src="$win64/build/sdl3-src" build="$win64/build/sdl3"
  rm -rf "$src" "$build" "$sdl3_prefix"
  mkdir -p "$src"
  tar -xf "$tarball" -C "$src" --strip-components=1
  logged "$win64/sdl3-configure.log" cmake -S "$src" -B "$build" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_INSTALL_PREFIX="$sdl3_prefix" "${sdl3_options[@]}"
  logged "$win64/sdl3-build.log" cmake --build "$build" -j "$jobs"
  cmake --install "$build" > /dev/null
  rm -rf "$src" "$build"
  touch "$stamp"
}

build_ffmpeg() {
  local stamp; stamp="$ffmpeg_prefix/.built-$(recipe_digest "${ffmpeg_options[@]}" "$ffmpeg_ldflags")"
  [ -f "$stamp" ] && return 0
  # The Linux build's libavcodec-dev says which FFmpeg this machine's release ships; any
  # FFmpeg source already fetched does as well.
  local version; version=$(dpkg-query -W -f='${source:Version}' libavcodec-dev 2>/dev/null || true)
  local tarball; tarball=$(fetch_source_tarball machine ffmpeg ${version:+"$version"} "")
  say "cross-building FFmpeg from $(basename "$tarball") into $ffmpeg_prefix"
  local src="$win64/build/ffmpeg" zlib_dir="$win64/build/zlib-static"
  rm -rf "$src" "$ffmpeg_prefix"
  mkdir -p "$src" "$zlib_dir"
  tar -xf "$tarball" -C "$src" --strip-components=1
  # The linker takes the first directory holding libz.*, and /usr/<triple>/lib has the import
  # library of zlib1.dll first: a directory with only the static archive keeps zlib inside.
  ln -sf "/usr/$triple/lib/libz.a" "$zlib_dir/libz.a"
  (cd "$src" && logged "$win64/ffmpeg-configure.log" ./configure --prefix="$ffmpeg_prefix" \
    "${ffmpeg_options[@]}" --extra-ldflags="-L$zlib_dir $ffmpeg_ldflags")
  logged "$win64/ffmpeg-build.log" make -C "$src" -j "$jobs"
  logged "$win64/ffmpeg-install.log" make -C "$src" install
  rm -rf "$src" "$zlib_dir"
  touch "$stamp"
}

build_googletest() {
  local stamp; stamp="$gtest_prefix/.built-$(recipe_digest "${gtest_options[@]}")"
  [ -f "$stamp" ] && return 0
  local version; version=$(dpkg-query -W -f='${Version}' googletest 2>/dev/null || echo unknown)
  say "cross-building GoogleTest $version into $gtest_prefix"
  local build="$win64/build/googletest"
  rm -rf "$build" "$gtest_prefix"
  logged "$win64/googletest-configure.log" cmake -S /usr/src/googletest -B "$build" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_INSTALL_PREFIX="$gtest_prefix" "${gtest_options[@]}"
  logged "$win64/googletest-build.log" cmake --build "$build" -j "$jobs"
  cmake --install "$build" > /dev/null
  rm -rf "$build"
  touch "$stamp"
}

mkdir -p "$win64"
build_sdl3
build_ffmpeg
build_googletest
rmdir "$win64/build" 2> /dev/null || true
say "ready"
printf '%s;%s;%s\n' "$sdl3_prefix" "$ffmpeg_prefix" "$gtest_prefix"
