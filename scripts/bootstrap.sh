#!/usr/bin/env bash
# Prepares a Debian machine to build Glimwick: installs the packages the build needs and
# builds SDL3 and unpacks Dear ImGui from Debian's source packages of a newer release into a
# cache outside the work tree. Safe to run again: a ready machine is checked in seconds.
#
# Prints nothing but progress to stderr. The cache lives in $GLIMWICK_CACHE
# (default ~/.cache/glimwick); scripts/env.sh tells CMake where to find it.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=env.sh
source "$here/env.sh"

say() { printf 'bootstrap: %s\n' "$*" >&2; }

SDL3_SRC_VERSION=3.2.10+ds-1
IMGUI_SRC_VERSION=1.92.2b+ds-1

packages=(
  build-essential cmake ninja-build pkg-config ccache dpkg-dev xz-utils
  libavcodec-dev libavutil-dev libswscale-dev zlib1g-dev libpng-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev
  fonts-dejavu-core
  librsvg2-bin  # scripts/render-assets.sh
  # a real desktop for bench/desktop_cpu.sh: X server, window manager, synthetic input, and
  # OpenGL through Mesa's software rasteriser
  xvfb openbox xdotool libgl1-mesa-dri
  # SDL3's X11 video back end and its desktop services (folder dialog via the portal)
  libx11-dev libxext-dev libxrandr-dev libxcursor-dev libxi-dev libxss-dev libxfixes-dev
  libxtst-dev libxkbcommon-dev libdbus-1-dev
  # the Windows build (scripts/test-windows.sh): MinGW-w64, its zlib, and Wine to run the tests
  g++-mingw-w64-x86-64-posix libz-mingw-w64-dev wine64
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

# apt-get source through a private source list built from the machine's own configured
# mirrors, so the system's apt configuration is never touched.
fetch_sources() {
  local dest=$1; shift
  local work; work=$(mktemp -d)
  trap 'rm -rf "$work"; trap - RETURN' RETURN
  mkdir -p "$work/parts" "$work/lists/partial"
  local uris
  uris=$( { grep -rhoE '^URIs:.*' /etc/apt/sources.list.d/*.sources 2>/dev/null | sed 's/^URIs:[[:space:]]*//' | tr ' ' '\n';
            grep -hoE '^deb[[:space:]]+(\[[^]]*\][[:space:]]+)?[^[:space:]]+' /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null | awk '{print $NF}'; } \
          | grep -E '/debian/?$' | sort -u | tr '\n' ' ' || true)
  [ -n "$uris" ] || { say "no Debian mirror found in the apt configuration"; return 1; }
  cat > "$work/parts/glimwick-src.sources" <<SRC
Types: deb-src
URIs: $uris
Suites: trixie sid
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SRC
  local opts=(-o "Dir::Etc::SourceList=/dev/null" -o "Dir::Etc::SourceParts=$work/parts"
              -o "Dir::State::Lists=$work/lists" -o "APT::Sandbox::User=root" -qq)
  apt-get "${opts[@]}" update >&2
  mkdir -p "$dest"
  (cd "$dest" && apt-get "${opts[@]}" source --download-only "$@" >&2)
}

# The orig tarball of Debian source package `package` at `version`, fetched once into the cache.
source_tarball() {
  local package=$1 version=$2 dl="$GLIMWICK_CACHE/src"
  local tarball="$dl/${package}_${version%-*}.orig.tar.xz"
  [ -f "$tarball" ] || fetch_sources "$dl" "$package=$version"
  printf '%s\n' "$tarball"
}

build_sdl3() {
  local stamp="$GLIMWICK_SDL3_PREFIX/.built-$SDL3_SRC_VERSION"
  [ -f "$stamp" ] && return 0
  say "building SDL3 $SDL3_SRC_VERSION into $GLIMWICK_SDL3_PREFIX"
  local tarball; tarball=$(source_tarball libsdl3 "$SDL3_SRC_VERSION")
  local srcdir="$GLIMWICK_CACHE/src/sdl3" builddir="$GLIMWICK_CACHE/build/sdl3"
  rm -rf "$srcdir" "$builddir" "$GLIMWICK_SDL3_PREFIX"
  mkdir -p "$srcdir"
  tar -xf "$tarball" -C "$srcdir" --strip-components=1
  cmake -S "$srcdir" -B "$builddir" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$GLIMWICK_SDL3_PREFIX" -DSDL_SHARED=ON -DSDL_STATIC=OFF \
    -DSDL_TESTS=OFF -DSDL_EXAMPLES=OFF -DSDL_INSTALL_TESTS=OFF \
    -DSDL_AUDIO=OFF -DSDL_CAMERA=OFF -DSDL_WAYLAND=OFF \
    -DSDL_RPATH=ON > /dev/null
  cmake --build "$builddir" > "$GLIMWICK_CACHE/sdl3-build.log" 2>&1 \
    || { tail -n 40 "$GLIMWICK_CACHE/sdl3-build.log" >&2; return 1; }
  cmake --install "$builddir" > /dev/null
  rm -rf "$builddir"
  touch "$stamp"
}

unpack_imgui() {
  local stamp="$GLIMWICK_IMGUI_DIR/.unpacked-$IMGUI_SRC_VERSION"
  [ -f "$stamp" ] && return 0
  say "unpacking Dear ImGui $IMGUI_SRC_VERSION into $GLIMWICK_IMGUI_DIR"
  local tarball; tarball=$(source_tarball imgui "$IMGUI_SRC_VERSION")
  rm -rf "$GLIMWICK_IMGUI_DIR"
  mkdir -p "$GLIMWICK_IMGUI_DIR"
  tar -xf "$tarball" -C "$GLIMWICK_IMGUI_DIR" --strip-components=1
  touch "$stamp"
}

install_packages
build_sdl3
unpack_imgui
say "ready"
