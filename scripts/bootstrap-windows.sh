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
# SDL3's and FFmpeg's DLLs go into the package as built here: they carry no path of this
# machine and no link time, so the release archives are the same wherever they are built.
# Each part leaves a stamp, so a ready machine is checked in seconds; SDL3 and FFmpeg live in
# a directory named after their recipe, so trees that build them differently (an older
# branch) each keep their own. scripts/bootstrap.sh installs the cross compiler, the cross
# zlib and Wine (run it first).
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
gtest_prefix="$win64/googletest"

for tool in "$triple-gcc-posix" "$triple-g++-posix"; do
  command -v "$tool" > /dev/null || { say "$tool is missing: run scripts/bootstrap.sh"; exit 1; }
done
[ -f "/usr/$triple/lib/libz.a" ] || { say "libz-mingw-w64-dev is missing: run scripts/bootstrap.sh"; exit 1; }

# Runs a long build step with its output in a log, shown only when it fails.
logged() {
  local log=$1; shift
  "$@" > "$log" 2>&1 || { tail -n 40 "$log" >&2; say "failed, full log in $log"; return 1; }
}

# What each part is built with. A part's stamp (and SDL3's and FFmpeg's directory) carries a
# digest of its recipe, so a change here rebuilds that part and nothing else.
sdl3_src="$win64/build/sdl3-src" sdl3_build="$win64/build/sdl3"
sdl3_options=(
  -DCMAKE_BUILD_TYPE=Release -DSDL_SHARED=ON -DSDL_STATIC=OFF
  "-DCMAKE_C_FLAGS=-ffile-prefix-map=$sdl3_src=sdl3 -ffile-prefix-map=$sdl3_build=sdl3-build"
  -DCMAKE_SHARED_LINKER_FLAGS=-Wl,--no-insert-timestamp
  -DSDL_TEST_LIBRARY=OFF -DSDL_TESTS=OFF -DSDL_EXAMPLES=OFF
  -DSDL_AUDIO=OFF -DSDL_CAMERA=OFF -DSDL_SENSOR=OFF -DSDL_POWER=OFF -DSDL_GPU=OFF
  -DSDL_VULKAN=OFF -DSDL_OPENGLES=OFF
  -DSDL_RENDER_D3D=OFF -DSDL_RENDER_D3D11=OFF -DSDL_RENDER_D3D12=OFF
)
# Everything off but the PNG decoder, libavutil and libswscale. `-static` links the C runtime
# helpers (libgcc, winpthread) into the DLLs, so the package needs no MinGW DLLs. FFmpeg keeps
# its configure line in libavutil (and the notices repeat it), so the line names no directory:
# the prefix is given to `make install` instead, and the static zlib is found through
# LIBRARY_PATH.
ffmpeg_options=(
  --target-os=mingw32 --arch=x86_64 --cross-prefix="$triple-"
  --cc="$triple-gcc-posix" --cxx="$triple-g++-posix"
  --enable-shared --disable-static --disable-programs --disable-doc --disable-debug
  --disable-autodetect --disable-everything --disable-network --disable-x86asm
  --disable-avformat --disable-avdevice --disable-avfilter --disable-swresample --disable-postproc
  --enable-avcodec --enable-avutil --enable-swscale --enable-decoder=png --enable-zlib
  --enable-w32threads
)
ffmpeg_ldflags="-static -Wl,--no-insert-timestamp"
# `make install` strips the DLLs, and binutils then writes the time into their headers unless
# SOURCE_DATE_EPOCH names one.
ffmpeg_install_env=(SOURCE_DATE_EPOCH=0)
gtest_options=(-DCMAKE_BUILD_TYPE=Release -DBUILD_GMOCK=ON -DINSTALL_GTEST=ON)

recipe_digest() { printf '%s\n' "$@" | md5sum | cut -c1-12; }
sdl3_prefix="$win64/sdl3-$(recipe_digest "${sdl3_options[@]}")"
ffmpeg_prefix="$win64/ffmpeg-$(recipe_digest "${ffmpeg_options[@]}" "$ffmpeg_ldflags" "${ffmpeg_install_env[@]}")"

build_sdl3() {
  local stamp; stamp="$sdl3_prefix/.built-$GLIMWICK_SDL3_SRC_VERSION-$(recipe_digest "${sdl3_options[@]}")"
  [ -f "$stamp" ] && return 0
  local tarball; tarball=$(fetch_source_tarball newer libsdl3 "$GLIMWICK_SDL3_SRC_VERSION")
  say "cross-building SDL3 $GLIMWICK_SDL3_SRC_VERSION into $sdl3_prefix"
  local src=$sdl3_src build=$sdl3_build
  rm -rf "$src" "$build" "$sdl3_prefix"
  mkdir -p "$src"
  tar -xf "$tarball" -C "$src" --strip-components=1
  logged "$win64/sdl3-configure.log" cmake -S "$src" -B "$build" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_INSTALL_PREFIX="$sdl3_prefix" "${sdl3_options[@]}"
  logged "$win64/sdl3-build.log" cmake --build "$build" -j "$jobs"
  cmake --install "$build" > /dev/null
  rm -rf "$src" "$build"
  record_source "$tarball" "$sdl3_prefix/share/doc/libsdl3" "$GLIMWICK_SDL3_SRC_VERSION"
  touch "$stamp"
}

build_ffmpeg() {
  local stamp; stamp="$ffmpeg_prefix/.built-$(recipe_digest "${ffmpeg_options[@]}" "$ffmpeg_ldflags" "${ffmpeg_install_env[@]}")"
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
  # library of zlib1.dll first: a directory with only the static archive, searched before it
  # through LIBRARY_PATH, keeps zlib inside.
  ln -sf "/usr/$triple/lib/libz.a" "$zlib_dir/libz.a"
  (cd "$src" && logged "$win64/ffmpeg-configure.log" env LIBRARY_PATH="$zlib_dir" ./configure \
    "${ffmpeg_options[@]}" --extra-ldflags="$ffmpeg_ldflags")
  logged "$win64/ffmpeg-build.log" env LIBRARY_PATH="$zlib_dir" make -C "$src" -j "$jobs"
  logged "$win64/ffmpeg-install.log" env "${ffmpeg_install_env[@]}" make -C "$src" install prefix="$ffmpeg_prefix"
  # The pkg-config files still name the prefix configure assumed.
  local default_prefix; default_prefix=$(sed -n 's/^prefix=//p' "$src/ffbuild/config.mak")
  sed -i "s|^\([a-z_]*\)=$default_prefix|\1=$ffmpeg_prefix|" "$ffmpeg_prefix"/lib/pkgconfig/*.pc
  local imports; imports=$("$triple-objdump" -p "$ffmpeg_prefix"/bin/avcodec-*.dll)
  if grep -qi 'DLL Name: zlib' <<< "$imports"; then
    say "FFmpeg took zlib's DLL, not its static library"
    return 1
  fi
  rm -rf "$src" "$zlib_dir"
  record_source "$tarball" "$ffmpeg_prefix/share/doc/ffmpeg" "$version"
  # What the notice of the package's FFmpeg DLLs says they were built with.
  { printf 'configure=./configure'
    printf ' %s' "${ffmpeg_options[@]}"
    printf " --extra-ldflags='%s'\n" "$ffmpeg_ldflags"
    printf 'zlib=%s\n' "$(dpkg-query -W -f='${Package} ${Version}' libz-mingw-w64-dev)"
  } >> "$ffmpeg_prefix/share/doc/ffmpeg/source.txt"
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
