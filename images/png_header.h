// The few facts of a PNG file we read ourselves before FFmpeg sees a byte: the signature and
// the IHDR chunk (so an absurd size is refused before anything is allocated for it), and the
// tRNS grey level of a low-bit-depth greyscale picture, which FFmpeg's decoder does not apply.
#pragma once

#include <cstdint>

namespace KavriPng {

// PNG colour types as IHDR spells them.
inline constexpr std::uint8_t kColourGrey = 0;
inline constexpr std::uint8_t kColourRgb = 2;
inline constexpr std::uint8_t kColourPalette = 3;
inline constexpr std::uint8_t kColourGreyAlpha = 4;
inline constexpr std::uint8_t kColourRgba = 6;

// What the header says. `width` and `height` are the declared sides, which a valid IHDR keeps
// within 0..2^31-1; whether they fit our bounds is the verdict's business.
struct Header {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::uint8_t bit_depth = 0;
  std::uint8_t colour_type = 0;
  std::uint8_t interlace = 0;
  // For greyscale of 1, 2 or 4 bits only: the grey level tRNS marks transparent, reduced to the
  // picture's bit depth as libpng and FFmpeg both read it.
  bool has_grey_key = false;
  std::uint16_t grey_key = 0;
};

enum class HeaderVerdict {
  kValid,            // a PNG signature and a valid IHDR, sides within 1..kMaxSide
  kNotPng,           // no PNG signature, or IHDR missing, damaged or inconsistent
  kSizeOutOfBounds,  // a valid IHDR whose width or height lies outside 1..kMaxSide
};

// Reads the signature and the IHDR chunk at the start of `size` bytes at `data`. Work done is
// constant, plus one walk over the chunk headers before the image data when a greyscale key
// matters. `out` holds the header on kValid and kSizeOutOfBounds.
HeaderVerdict read_header(const std::uint8_t* data, std::uint64_t size, Header& out);

// The standard CRC-32 of PNG chunks (ISO 3309, as zlib computes it).
std::uint32_t chunk_crc(const std::uint8_t* bytes, std::uint64_t count);

}  // namespace KavriPng
