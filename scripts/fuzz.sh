#!/usr/bin/env bash
# Builds the PNG decoder's libFuzzer target with clang (AddressSanitizer and
# UndefinedBehaviorSanitizer) in a build directory of its own, linked against FFmpeg built with
# the same sanitizers and coverage counters (scripts/fuzz-ffmpeg.sh, cached outside the work
# tree), and runs it for a bounded time (GLIMWICK_FUZZ_SECONDS, default 60) from a seed corpus
# that fuzz/png_seeds.cpp generates. Then the PSF reader (a game folder's param.sfo) the same
# way, under the same sanitizers (GLIMWICK_PSF_FUZZ_SECONDS, default 30; seeds from
# fuzz/psf_seeds.cpp). Then the settings store (GLIMWICK_STORE_FUZZ_SECONDS, default 20): any
# file, then any changes, loads and saves with another program saving between them.
# Exits non-zero when the fuzzer finds a crash, a leak, undefined behaviour, a single
# allocation over the memory bound, or an input that takes too long; the input that caused it
# is left in <fuzz build>/artifacts/.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
source "$root/scripts/env.sh"
build=${GLIMWICK_FUZZ_BUILD_DIR:-${GLIMWICK_BUILD_DIR:-$root/build}-fuzz}
seconds=${GLIMWICK_FUZZ_SECONDS:-60}

ffmpeg_prefix=$("$root/scripts/fuzz-ffmpeg.sh")

CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DGLIMWICK_FUZZ=ON -DGLIMWICK_FUZZ_ONLY=ON -DGLIMWICK_TESTS=OFF -DGLIMWICK_BENCH=OFF \
  -DGLIMWICK_FUZZ_FFMPEG_PREFIX="$ffmpeg_prefix" \
  -DGLIMWICK_SDL3_PREFIX="$GLIMWICK_SDL3_PREFIX" -DGLIMWICK_IMGUI_DIR="$GLIMWICK_IMGUI_DIR" > /dev/null
cmake --build "$build" --target png_fuzz png_seeds psf_fuzz psf_seeds store_fuzz -j 2

# Seeds are written afresh each run; the fuzzer adds what it finds to corpus/, which lives in
# the build tree and so carries over from one run to the next.
seeds="$build/seeds"
rm -rf "$seeds"
mkdir -p "$build/corpus" "$build/artifacts"
"$build/fuzz/png_seeds" "$seeds" >&2

# The largest allocation a valid picture needs is FFmpeg's frame of a 4096 x 4096 16-bit RGBA
# picture (128 MiB), or the copy of a 64 MiB input: anything above 160 MiB in one piece is a
# bound that failed. One input may take 10 s under the sanitizers, no more.
echo "fuzz: png_fuzz for ${seconds}s" >&2
"$build/fuzz/png_fuzz" "$build/corpus" "$seeds" -dict="$root/fuzz/png.dict" \
  -max_total_time="$seconds" -timeout=10 -malloc_limit_mb=160 \
  -close_fd_mask=2 -print_final_stats=1 -artifact_prefix="$build/artifacts/"

# The PSF reader takes at most 64 KiB; inputs up to a little past that try the limit itself.
# Nothing it does allocates more than a copy of its input.
psf_seconds=${GLIMWICK_PSF_FUZZ_SECONDS:-30}
psf_seeds="$build/psf-seeds"
rm -rf "$psf_seeds"
mkdir -p "$build/psf-corpus"
"$build/fuzz/psf_seeds" "$psf_seeds" >&2
echo "fuzz: psf_fuzz for ${psf_seconds}s" >&2
"$build/fuzz/psf_fuzz" "$build/psf-corpus" "$psf_seeds" -dict="$root/fuzz/psf.dict" \
  -max_total_time="$psf_seconds" -max_len=65552 -timeout=10 -malloc_limit_mb=64 \
  -close_fd_mask=2 -print_final_stats=1 -artifact_prefix="$build/artifacts/"

# The settings store reads a file of up to 1 KiB (the first bytes say how much), and the rest
# of the input are its steps. It writes the files in a directory of its own under the temporary
# directory.
store_seconds=${GLIMWICK_STORE_FUZZ_SECONDS:-20}
mkdir -p "$build/store-corpus"
echo "fuzz: store_fuzz for ${store_seconds}s" >&2
"$build/fuzz/store_fuzz" "$build/store-corpus" -max_total_time="$store_seconds" -max_len=2048 -timeout=10 \
  -malloc_limit_mb=64 -close_fd_mask=2 -print_final_stats=1 -artifact_prefix="$build/artifacts/"
