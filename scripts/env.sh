# Sourced by the scripts: the pinned dependency versions and where the dependency cache lives.
# The cache is outside the work tree on purpose, so a clean clone reuses what an earlier run
# built.

# Debian source packages of a newer release than the machine's (see scripts/lib.sh); each
# version names its cache directory and stamps, so a new pin rebuilds from scratch.
GLIMWICK_SDL3_SRC_VERSION=3.2.10+ds-1
GLIMWICK_IMGUI_SRC_VERSION=1.92.2b+ds-1

: "${GLIMWICK_CACHE:=${XDG_CACHE_HOME:-$HOME/.cache}/glimwick}"
# The -rN counts changes to how SDL3 is built (r2: no build paths in the library), so a tree
# on an older recipe keeps its own copy instead of rebuilding this one.
GLIMWICK_SDL3_PREFIX="$GLIMWICK_CACHE/sdl3-${GLIMWICK_SDL3_SRC_VERSION%%+*}-r2"
GLIMWICK_IMGUI_DIR="$GLIMWICK_CACHE/imgui-${GLIMWICK_IMGUI_SRC_VERSION%%+*}"
# Downloaded source tarballs, kept for rebuilds.
GLIMWICK_SOURCE_CACHE="$GLIMWICK_CACHE/src"
export GLIMWICK_CACHE GLIMWICK_SDL3_PREFIX GLIMWICK_IMGUI_DIR GLIMWICK_SOURCE_CACHE
