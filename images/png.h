// PNG pictures decoded to tightly packed 8-bit RGBA through FFmpeg. Plain C++, no SDL: the
// texture side lives in images/texture.h.
#pragma once

#include <cstdint>
#include <vector>

namespace KavriPng {

// The largest PNG input we hold or hand to the decoder; more is refused, never truncated.
inline constexpr std::uint64_t kMaxInputBytes = 64ull * 1024 * 1024;
// Files are read in pieces of this size.
inline constexpr std::size_t kReadChunkBytes = 64 * 1024;
// Decoded width and height each lie in 1..kMaxSide, which also caps the RGBA output at 64 MiB.
inline constexpr int kMaxSide = 4096;

// A decoded picture: `w` x `h` pixels of R, G, B, A bytes, rows top to bottom with no gap.
// Empty (0, 0, no bytes) until a decode succeeds and again after any failure.
struct Image {
  std::int32_t w = 0;
  std::int32_t h = 0;
  std::vector<std::uint8_t> pixels;
};

// Decodes `size` bytes of PNG at `data` into `out`. Problems the caller could not have seen
// coming are printed to standard error with the prefix "KAVRI PNG:"; bounds the caller can
// check itself (null data, 0 bytes, more than kMaxInputBytes) fail silently.
bool DecodeRgba(const std::uint8_t* data, std::uint64_t size, Image& out);

// Reads the PNG file at the UTF-8 `path` (at most kMaxInputBytes are accepted) and decodes it
// into `out`. A file that cannot be opened prints "KAVRI PNG: could not open image: <reason>".
bool LoadRgba(const char* path, Image& out);

}  // namespace KavriPng
