#!/usr/bin/env bash
# Prepares a Debian machine to build Glimwick: installs the packages the build needs and
# builds SDL3 and unpacks Dear ImGui from Debian's source packages of a newer release into a
# cache outside the work tree. Safe to run again: a ready machine is checked in seconds.
#
# Prints nothing but progress to stderr. The cache lives in $GLIMWICK_CACHE
# (default ~/.cache/glimwick); scripts/env.sh tells CMake where to find it.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=lib.sh
source "$here/lib.sh"

say() { printf 'bootstrap: %s\n' "$*" >&2; }

packages=(
  build-essential cmake ninja-build pkg-config ccache dpkg-dev xz-utils
  libavcodec-dev libavutil-dev libswscale-dev zlib1g-dev libpng-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  gettext  # msgfmt compiles po/*.po into the program; msgcmp and xgettext test them
  clang libclang-rt-14-dev
  clang-format  # the layout every source keeps (.clang-format, checked by the test command)
  fonts-dejavu-core
  # the system's fonts for characters the launcher's fonts lack: fontconfig to find them, and a
  # CJK collection the tests expect it to find (Japanese, Chinese and Korean text)
  libfontconfig-dev fonts-noto-cjk
  librsvg2-bin  # scripts/render-assets.sh, and the icon the build renders (cmake/icons.cmake)
  icoutils  # the Windows icon (icotool), and its read-back in the release check (wrestool)
  # the release archives (scripts/release.sh) and their checks: the Linux desktop entry's
  # validator, zip for the Windows archive
  zip unzip desktop-file-utils
  # a real desktop for bench/desktop_cpu.sh: X server, window manager, synthetic input, and
  # OpenGL through Mesa's software rasteriser
  xvfb openbox xdotool libgl1-mesa-dri
  # SDL3's X11 video back end and its desktop services (folder dialog via the portal)
  libx11-dev libxext-dev libxrandr-dev libxcursor-dev libxi-dev libxss-dev libxfixes-dev
  libxtst-dev libxkbcommon-dev libdbus-1-dev
  # the Windows build (scripts/test-windows.sh): MinGW-w64, its zlib, and Wine to run the tests
  g++-mingw-w64-x86-64-posix libz-mingw-w64-dev wine64
  # the real-display tier (scripts/test-desktop.sh): an X
  # server, a window manager, synthetic input, window properties, a font unlike DejaVu Sans
  # to stand in for Windows' own, and gio to start the desktop entry as a menu does
  xvfb openbox xdotool x11-utils fonts-liberation libglib2.0-bin
)

as_root() { if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi; }

install_packages() {
  local missing=()
  for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  say "installing: ${missing[*]}"
  as_root apt-get update -qq
  DEBIAN_FRONTEND=noninteractive as_root apt-get install -y -qq --no-install-recommends "${missing[@]}" >&2
}

build_sdl3() {
  local stamp="$GLIMWICK_SDL3_PREFIX/.built-$GLIMWICK_SDL3_SRC_VERSION"
  [ -f "$stamp" ] && return 0
  say "building SDL3 $GLIMWICK_SDL3_SRC_VERSION into $GLIMWICK_SDL3_PREFIX"
  local tarball; tarball=$(fetch_source_tarball newer libsdl3 "$GLIMWICK_SDL3_SRC_VERSION")
  local srcdir="$GLIMWICK_SOURCE_CACHE/sdl3" builddir="$GLIMWICK_CACHE/build/sdl3"
  rm -rf "$srcdir" "$builddir" "$GLIMWICK_SDL3_PREFIX"
  mkdir -p "$srcdir"
  tar -xf "$tarball" -C "$srcdir" --strip-components=1
  # The library goes into the package: its messages name SDL's sources, never this cache.
  cmake -S "$srcdir" -B "$builddir" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_C_FLAGS="-ffile-prefix-map=$srcdir=sdl3 -ffile-prefix-map=$builddir=sdl3-build" \
    -DCMAKE_INSTALL_PREFIX="$GLIMWICK_SDL3_PREFIX" -DSDL_SHARED=ON -DSDL_STATIC=OFF \
    -DSDL_TESTS=OFF -DSDL_EXAMPLES=OFF -DSDL_INSTALL_TESTS=OFF \
    -DSDL_AUDIO=OFF -DSDL_CAMERA=OFF -DSDL_WAYLAND=OFF \
    -DSDL_RPATH=ON > /dev/null
  cmake --build "$builddir" > "$GLIMWICK_CACHE/sdl3-build.log" 2>&1 \
    || { tail -n 40 "$GLIMWICK_CACHE/sdl3-build.log" >&2; return 1; }
  cmake --install "$builddir" > /dev/null
  rm -rf "$builddir"
  record_source "$tarball" "$GLIMWICK_SDL3_PREFIX/share/doc/libsdl3" "$GLIMWICK_SDL3_SRC_VERSION"
  touch "$stamp"
}

unpack_imgui() {
  local stamp="$GLIMWICK_IMGUI_DIR/.unpacked-$GLIMWICK_IMGUI_SRC_VERSION"
  local tarball
  if [ ! -f "$stamp" ]; then
    say "unpacking Dear ImGui $GLIMWICK_IMGUI_SRC_VERSION into $GLIMWICK_IMGUI_DIR"
    tarball=$(fetch_source_tarball newer imgui "$GLIMWICK_IMGUI_SRC_VERSION")
    rm -rf "$GLIMWICK_IMGUI_DIR"
    mkdir -p "$GLIMWICK_IMGUI_DIR"
    tar -xf "$tarball" -C "$GLIMWICK_IMGUI_DIR" --strip-components=1
    touch "$stamp"
  fi
  # Its notice, for the packages (a tree unpacked before the packages carried notices gets
  # it now).
  if [ ! -f "$GLIMWICK_IMGUI_DIR/debian-source/copyright" ]; then
    tarball=$(fetch_source_tarball newer imgui "$GLIMWICK_IMGUI_SRC_VERSION")
    record_source "$tarball" "$GLIMWICK_IMGUI_DIR/debian-source" "$GLIMWICK_IMGUI_SRC_VERSION"
  fi
}

install_packages
build_sdl3
unpack_imgui
say "ready"
