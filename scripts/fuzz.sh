#!/usr/bin/env bash
# Builds the PNG decoder's libFuzzer target with clang (AddressSanitizer and
# UndefinedBehaviorSanitizer) in a build directory of its own and runs it for a bounded time
# (GLIMWICK_FUZZ_SECONDS, default 60) from a seed corpus of the project's own pictures.
# Exits non-zero when the fuzzer finds a crash, a leak or undefined behaviour; the input that
# caused it is left in <fuzz build>/artifacts/.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
source "$root/scripts/env.sh"
build=${GLIMWICK_FUZZ_BUILD_DIR:-${GLIMWICK_BUILD_DIR:-$root/build}-fuzz}
seconds=${GLIMWICK_FUZZ_SECONDS:-60}

CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DGLIMWICK_FUZZ=ON -DGLIMWICK_FUZZ_ONLY=ON -DGLIMWICK_TESTS=OFF -DGLIMWICK_BENCH=OFF \
  -DGLIMWICK_SDL3_PREFIX="$GLIMWICK_SDL3_PREFIX" -DGLIMWICK_IMGUI_DIR="$GLIMWICK_IMGUI_DIR" > /dev/null
cmake --build "$build" --target png_fuzz -j 2

# Seeds: the shipped pictures, and small renders of the same drawings, which the fuzzer can
# run far more often. The fuzzer adds what it finds to corpus/, which lives in the build tree.
# FFmpeg is the system's, without coverage counters, so every valid picture looks alike to the
# fuzzer; -keep_seed keeps them all as starting points anyway.
seeds="$build/seeds"
rm -rf "$seeds"
mkdir -p "$seeds" "$build/corpus" "$build/artifacts"
cp "$root"/assets/*.png "$seeds/"
if command -v rsvg-convert > /dev/null; then
  for svg in "$root"/assets/*.svg; do
    name=$(basename "$svg" .svg)
    rsvg-convert --width=48 --keep-aspect-ratio "$svg" --output="$seeds/$name-small.png"
  done
fi

echo "fuzz: png_fuzz for ${seconds}s" >&2
"$build/fuzz/png_fuzz" "$build/corpus" "$seeds" -dict="$root/fuzz/png.dict" \
  -max_total_time="$seconds" -timeout=30 -keep_seed=1 -close_fd_mask=2 -print_final_stats=1 \
  -artifact_prefix="$build/artifacts/"
