// KavriPng::DecodeRgba on the compiled-in controller picture, beside libpng's simplified reading
// API decoding the same bytes to RGBA in the same run. Both allocate their output each time, as
// a caller decoding a picture once would.
//
// Each pair runs twice. First with the allocator as it comes: our decode holds two picture-sized
// buffers (FFmpeg's frame and the RGBA output), and glibc hands that much memory back to the
// system between calls, so every call pays for fresh pages (see the page_faults counter); on a
// machine where a page fault is expensive that cost can outweigh the decoding itself. Then with
// glibc told to keep freed memory, which leaves the decoding work alone to compare.
#include <benchmark/benchmark.h>
#include <png.h>

#include <cstring>
#include <vector>

#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <sys/resource.h>

#include "assets/controller_png.h"
#include "images/png.h"

namespace {

long minor_faults() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_minflt;
}

bool libpng_rgba(std::vector<std::uint8_t>& pixels) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, kControllerPng, kControllerPngSize)) return false;
  image.format = PNG_FORMAT_RGBA;
  pixels.assign(PNG_IMAGE_SIZE(image), 0);
  return png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr) != 0;
}

void retain_freed_memory(const benchmark::State&) {
#ifdef __GLIBC__
  mallopt(M_MMAP_THRESHOLD, 256 << 20);
  mallopt(M_TRIM_THRESHOLD, 512 << 20);
#endif
}

void count(benchmark::State& state, long faults_before) {
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * 880 * 594 * 4);
  state.counters["page_faults"] = benchmark::Counter(static_cast<double>(minor_faults() - faults_before),
                                                     benchmark::Counter::kAvgIterations);
}

void BM_KavriDecodeRgba(benchmark::State& state) {
  KavriPng::Image img;
  const long faults = minor_faults();
  for (auto _ : state) {
    if (!KavriPng::DecodeRgba(kControllerPng, kControllerPngSize, img)) {
      state.SkipWithError("KavriPng::DecodeRgba failed on the controller picture");
      break;
    }
    benchmark::DoNotOptimize(img.pixels.data());
  }
  count(state, faults);
}

void BM_LibpngSimplified(benchmark::State& state) {
  // Same bytes in, same pixels out, or the comparison means nothing.
  KavriPng::Image ours;
  std::vector<std::uint8_t> theirs;
  if (!KavriPng::DecodeRgba(kControllerPng, kControllerPngSize, ours) || !libpng_rgba(theirs) ||
      ours.pixels != theirs) {
    state.SkipWithError("the two decoders disagree on the controller picture");
    return;
  }
  ours = KavriPng::Image{};
  theirs = std::vector<std::uint8_t>{};
  const long faults = minor_faults();
  for (auto _ : state) {
    std::vector<std::uint8_t> pixels;
    if (!libpng_rgba(pixels)) {
      state.SkipWithError("libpng failed on the controller picture");
      break;
    }
    benchmark::DoNotOptimize(pixels.data());
  }
  count(state, faults);
}

}  // namespace

// Registration order is run order: the allocator's defaults first, then the retained heap.
BENCHMARK(BM_KavriDecodeRgba)->Name("DecodeRgba/default_heap")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LibpngSimplified)->Name("libpng_simplified/default_heap")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KavriDecodeRgba)
    ->Name("DecodeRgba/retained_heap")
    ->Setup(retain_freed_memory)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LibpngSimplified)
    ->Name("libpng_simplified/retained_heap")
    ->Setup(retain_freed_memory)
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
