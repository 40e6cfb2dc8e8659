// Feeds arbitrary bytes to KavriPng::DecodeRgba. Besides the sanitizers' own findings (overflows,
// undefined behaviour, leaks, and any single allocation over the -malloc_limit_mb that
// scripts/fuzz.sh sets), any broken promise of the decoder's result traps: a success must give
// 1..4096 pixels a side, the size its header declares, and exactly w x h x 4 bytes; a failure
// an empty picture.
#include <cstddef>
#include <cstdint>

#include "images/png.h"
#include "images/png_header.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  KavriPng::Image img;
  img.w = 5;  // stale content that a failure has to wipe
  img.h = 5;
  img.pixels.assign(100, 0xCD);

  if (KavriPng::DecodeRgba(data, size, img)) {
    if (img.w < 1 || img.w > KavriPng::kMaxSide || img.h < 1 || img.h > KavriPng::kMaxSide) __builtin_trap();
    if (img.pixels.size() != static_cast<std::size_t>(img.w) * static_cast<std::size_t>(img.h) * 4) __builtin_trap();
    // What FFmpeg decoded is what the header we checked declared, not some other size.
    KavriPng::Header header;
    if (KavriPng::read_header(data, size, header) != KavriPng::HeaderVerdict::kValid ||
        header.width != static_cast<std::uint32_t>(img.w) || header.height != static_cast<std::uint32_t>(img.h))
      __builtin_trap();
    // Touch the first and last byte so a short buffer shows up under AddressSanitizer.
    volatile std::uint8_t edge = img.pixels.front();
    edge = img.pixels.back();
    (void)edge;
  } else if (img.w != 0 || img.h != 0 || !img.pixels.empty() || img.pixels.capacity() != 0) {
    __builtin_trap();
  }
  return 0;
}
