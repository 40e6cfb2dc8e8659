# Sourced by the scripts: where the dependency cache lives. Outside the work tree on purpose,
# so a clean clone reuses what an earlier run built.
: "${GLIMWICK_CACHE:=${XDG_CACHE_HOME:-$HOME/.cache}/glimwick}"
GLIMWICK_SDL3_PREFIX="$GLIMWICK_CACHE/sdl3-3.2.10"
GLIMWICK_IMGUI_DIR="$GLIMWICK_CACHE/imgui-1.92.2b"
export GLIMWICK_CACHE GLIMWICK_SDL3_PREFIX GLIMWICK_IMGUI_DIR
