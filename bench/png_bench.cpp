// KavriPng::DecodeRgba on the compiled-in controller picture, beside libpng's simplified reading
// API decoding the same bytes to RGBA in the same run, and on a "bomb": a few hundred bytes
// whose header claims 16000 x 16000 16-bit RGBA. Both decoders allocate their output each time,
// as a caller decoding a picture once would.
//
// Memory is counted by this program's own malloc, calloc, realloc, posix_memalign and friends,
// which stand in front of glibc's (FFmpeg allocates through them, C++ through operator new on
// top of malloc): `peak_alloc_bytes` is the most memory held at once during one call beyond
// what was held before it, `largest_alloc_bytes` the largest single request. `max_rss_growth_kb`
// is how far the process's peak resident size rose while the benchmark ran (0 when it stayed
// under an earlier peak; the bomb runs first so that its figure means something).
//
// The controller pairs run twice. First with the allocator as it comes: our decode holds two
// picture-sized buffers (FFmpeg's frame and the RGBA output), and glibc hands that much memory
// back to the system between calls, so every call pays for fresh pages (see the page_faults
// counter); on a machine where a page fault is expensive that cost can outweigh the decoding
// itself. Then with glibc told to keep freed memory, which leaves the decoding work alone to
// compare. `ReadHeader/controller` is the part of a decode that looks at the header before
// FFmpeg does: the price of refusing bombs, paid by every valid picture.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <malloc.h>
#include <png.h>
#include <sys/resource.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "assets/controller_png.h"
#include "images/png.h"
#include "images/png_header.h"

// ---- counting allocator -----------------------------------------------------------------------

extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* old, size_t size);
void* __libc_memalign(size_t alignment, size_t size);
void __libc_free(void* p);
}

namespace {

std::atomic<std::int64_t> g_live_bytes{0};
std::atomic<std::int64_t> g_peak_bytes{0};
std::atomic<std::int64_t> g_largest_request{0};

void raise_to(std::atomic<std::int64_t>& mark, std::int64_t value) {
  std::int64_t seen = mark.load(std::memory_order_relaxed);
  while (value > seen && !mark.compare_exchange_weak(seen, value, std::memory_order_relaxed)) {
  }
}

void* counted(void* p, size_t requested) {
  if (!p) return p;
  raise_to(g_largest_request, static_cast<std::int64_t>(requested));
  const std::int64_t held = g_live_bytes += static_cast<std::int64_t>(malloc_usable_size(p));
  raise_to(g_peak_bytes, held);
  return p;
}

void uncount(void* p) {
  if (p) g_live_bytes -= static_cast<std::int64_t>(malloc_usable_size(p));
}

}  // namespace

extern "C" {
void* malloc(size_t size) { return counted(__libc_malloc(size), size); }
void* calloc(size_t count, size_t size) { return counted(__libc_calloc(count, size), count * size); }
void free(void* p) {
  uncount(p);
  __libc_free(p);
}
void* realloc(void* old, size_t size) {
  // glibc may move or free the old block; it is counted out first and the result counted in.
  const std::int64_t old_bytes = old ? static_cast<std::int64_t>(malloc_usable_size(old)) : 0;
  void* p = __libc_realloc(old, size);
  if (!p && size != 0) return p;  // failed: the old block is still held
  g_live_bytes -= old_bytes;
  return counted(p, size);
}
void* memalign(size_t alignment, size_t size) { return counted(__libc_memalign(alignment, size), size); }
void* aligned_alloc(size_t alignment, size_t size) { return memalign(alignment, size); }
int posix_memalign(void** out, size_t alignment, size_t size) {
  void* p = memalign(alignment, size);
  if (!p) return ENOMEM;
  *out = p;
  return 0;
}
void* valloc(size_t size) { return memalign(4096, size); }
void* pvalloc(size_t size) { return memalign(4096, (size + 4095) & ~size_t{4095}); }
}

namespace {

// ---- pictures ----------------------------------------------------------------------------------

std::string be32(std::uint32_t v) {
  return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8), static_cast<char>(v)};
}

std::string chunk(const std::string& type, const std::string& data) {
  const std::string body = type + data;
  const auto crc = KavriPng::chunk_crc(reinterpret_cast<const std::uint8_t*>(body.data()), body.size());
  return be32(static_cast<std::uint32_t>(data.size())) + body + be32(crc);
}

// A valid signature and IHDR for 16000 x 16000 16-bit RGBA, then a tiny IDAT holding the first
// few rows (all zero) and IEND: nothing but the header says how big the picture is.
std::string bomb_png() {
  constexpr std::uint32_t kSide = 16000;
  const std::string ihdr = be32(kSide) + be32(kSide) + std::string("\x10\x06\x00\x00\x00", 5);
  const std::vector<Bytef> rows(4 * (1 + kSide * 8), 0);
  std::vector<Bytef> packed(compressBound(rows.size()));
  uLongf packed_size = packed.size();
  compress2(packed.data(), &packed_size, rows.data(), rows.size(), Z_BEST_COMPRESSION);
  return std::string("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", ihdr) +
         chunk("IDAT", std::string(reinterpret_cast<const char*>(packed.data()), packed_size)) + chunk("IEND", "");
}

// ---- measuring -----------------------------------------------------------------------------------

long minor_faults() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_minflt;
}

long max_rss_kb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// Peak and largest allocation of each iteration, the worst over the run.
struct AllocationWatch {
  std::int64_t worst_peak = 0;
  std::int64_t worst_request = 0;
  std::int64_t base = 0;

  void start() {
    base = g_live_bytes.load();
    g_peak_bytes = base;
    g_largest_request = 0;
  }
  void stop() {
    worst_peak = std::max(worst_peak, g_peak_bytes.load() - base);
    worst_request = std::max(worst_request, g_largest_request.load());
  }
  void report(benchmark::State& state) const {
    state.counters["peak_alloc_bytes"] = static_cast<double>(worst_peak);
    state.counters["largest_alloc_bytes"] = static_cast<double>(worst_request);
  }
};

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
  mallopt(M_MMAP_THRESHOLD, 256 << 20);
  mallopt(M_TRIM_THRESHOLD, 512 << 20);
}

void count(benchmark::State& state, long faults_before) {
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * 880 * 594 * 4);
  state.counters["page_faults"] =
      benchmark::Counter(static_cast<double>(minor_faults() - faults_before), benchmark::Counter::kAvgIterations);
}

void BM_Bomb(benchmark::State& state) {
  const std::string bomb = bomb_png();
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(bomb.data());
  const long rss_before = max_rss_kb();
  AllocationWatch watch;
  KavriPng::Image img;
  // The refusal prints its line each time; the run's output would drown in them.
  std::fflush(stderr);
  const int saved_stderr = dup(STDERR_FILENO);
  const int null_device = open("/dev/null", O_WRONLY);
  if (null_device >= 0) dup2(null_device, STDERR_FILENO);
  for (auto _ : state) {
    watch.start();
    const bool decoded = KavriPng::DecodeRgba(bytes, bomb.size(), img);
    watch.stop();
    if (decoded) {
      state.SkipWithError("the bomb decoded");
      break;
    }
  }
  std::fflush(stderr);
  if (saved_stderr >= 0) dup2(saved_stderr, STDERR_FILENO);
  for (const int fd : {saved_stderr, null_device})
    if (fd >= 0) close(fd);
  watch.report(state);
  state.counters["input_bytes"] = static_cast<double>(bomb.size());
  state.counters["max_rss_growth_kb"] = static_cast<double>(max_rss_kb() - rss_before);
}

void BM_ReadHeader(benchmark::State& state) {
  KavriPng::Header header;
  for (auto _ : state) {
    benchmark::DoNotOptimize(KavriPng::read_header(kControllerPng, kControllerPngSize, header));
    benchmark::ClobberMemory();
  }
}

void BM_KavriDecodeRgba(benchmark::State& state) {
  KavriPng::Image img;
  AllocationWatch watch;
  const long faults = minor_faults();
  for (auto _ : state) {
    watch.start();
    const bool decoded = KavriPng::DecodeRgba(kControllerPng, kControllerPngSize, img);
    watch.stop();
    if (!decoded) {
      state.SkipWithError("KavriPng::DecodeRgba failed on the controller picture");
      break;
    }
    benchmark::DoNotOptimize(img.pixels.data());
  }
  count(state, faults);
  watch.report(state);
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

// Registration order is run order: the bomb first (its resident-size figure needs a fresh
// process), then the allocator's defaults, then the retained heap.
BENCHMARK(BM_Bomb)->Name("DecodeRgba/bomb_16000x16000_rgba16")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReadHeader)->Name("ReadHeader/controller")->Unit(benchmark::kNanosecond);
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
