#include "images/png_header.h"

#include <array>
#include <cstring>

#include "images/png.h"

namespace KavriPng {

namespace {

constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
// Length and type before a chunk's data, its CRC after.
constexpr std::uint64_t kChunkHeadBytes = 8;
constexpr std::uint64_t kChunkCrcBytes = 4;
constexpr std::uint32_t kIhdrDataBytes = 13;
// PNG caps chunk lengths and picture sides at 2^31-1.
constexpr std::uint32_t kLargestPngNumber = 0x7FFFFFFFu;

constexpr std::array<std::uint32_t, 256> make_crc_table() {
  std::array<std::uint32_t, 256> table{};
  for (std::uint32_t n = 0; n < 256; ++n) {
    std::uint32_t c = n;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[n] = c;
  }
  return table;
}
constexpr std::array<std::uint32_t, 256> kCrcTable = make_crc_table();

std::uint32_t be32(const std::uint8_t* p) {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

bool is_type(const std::uint8_t* p, const char (&type)[5]) { return std::memcmp(p, type, 4) == 0; }

// The chunk whose length field starts at `chunk` (with at least kChunkHeadBytes there) fits the
// `left` bytes and carries the CRC of its type and data.
bool whole_and_intact(const std::uint8_t* chunk, std::uint64_t left) {
  const std::uint32_t length = be32(chunk);
  if (length > kLargestPngNumber || left < kChunkHeadBytes + length + kChunkCrcBytes) return false;
  return chunk_crc(chunk + 4, 4 + std::uint64_t{length}) == be32(chunk + kChunkHeadBytes + length);
}

// The combinations of colour type and bit depth the PNG format allows.
bool allowed_depth(std::uint8_t colour_type, std::uint8_t depth) {
  switch (colour_type) {
    case kColourGrey: return depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16;
    case kColourPalette: return depth == 1 || depth == 2 || depth == 4 || depth == 8;
    case kColourRgb:
    case kColourGreyAlpha:
    case kColourRgba: return depth == 8 || depth == 16;
    default: return false;
  }
}

// Finds the first intact tRNS before the image data. Chunks FFmpeg would drop for a bad CRC
// are skipped the same way; the walk ends at IDAT or wherever the chunk list stops making sense
// (FFmpeg then fails on its own).
void find_grey_key(const std::uint8_t* data, std::uint64_t size, std::uint64_t at, Header& out) {
  while (size - at >= kChunkHeadBytes) {
    const std::uint8_t* chunk = data + at;
    const std::uint64_t length = be32(chunk);
    if (length > kLargestPngNumber || size - at < kChunkHeadBytes + length + kChunkCrcBytes) return;
    if (is_type(chunk + 4, "IDAT")) return;
    if (is_type(chunk + 4, "tRNS") && length == 2 && whole_and_intact(chunk, size - at)) {
      const std::uint16_t level = static_cast<std::uint16_t>((chunk[8] << 8) | chunk[9]);
      out.has_grey_key = true;
      out.grey_key = static_cast<std::uint16_t>(level & ((1u << out.bit_depth) - 1));
      return;
    }
    at += kChunkHeadBytes + length + kChunkCrcBytes;
  }
}

}  // namespace

std::uint32_t chunk_crc(const std::uint8_t* bytes, std::uint64_t count) {
  std::uint32_t c = 0xFFFFFFFFu;
  for (std::uint64_t i = 0; i < count; ++i) c = kCrcTable[(c ^ bytes[i]) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

HeaderVerdict read_header(const std::uint8_t* data, std::uint64_t size, Header& out) {
  out = Header{};
  constexpr std::uint64_t kIhdrEnd = sizeof kSignature + kChunkHeadBytes + kIhdrDataBytes + kChunkCrcBytes;
  if (!data || size < kIhdrEnd || std::memcmp(data, kSignature, sizeof kSignature) != 0) return HeaderVerdict::kNotPng;

  // The PNG format puts IHDR first; a decoder that went looking for it further on could be
  // handed a second, unchecked one.
  const std::uint8_t* ihdr = data + sizeof kSignature;
  if (be32(ihdr) != kIhdrDataBytes || !is_type(ihdr + 4, "IHDR") || !whole_and_intact(ihdr, size - sizeof kSignature))
    return HeaderVerdict::kNotPng;

  const std::uint8_t* fields = ihdr + kChunkHeadBytes;
  out.width = be32(fields);
  out.height = be32(fields + 4);
  out.bit_depth = fields[8];
  out.colour_type = fields[9];
  out.interlace = fields[12];
  const std::uint8_t compression = fields[10], filter = fields[11];
  if (out.width > kLargestPngNumber || out.height > kLargestPngNumber ||
      !allowed_depth(out.colour_type, out.bit_depth) || compression != 0 || filter != 0 || out.interlace > 1) {
    out = Header{};
    return HeaderVerdict::kNotPng;
  }
  if (out.width < 1 || out.width > kMaxSide || out.height < 1 || out.height > kMaxSide)
    return HeaderVerdict::kSizeOutOfBounds;

  if (out.colour_type == kColourGrey && out.bit_depth < 8) find_grey_key(data, size, kIhdrEnd, out);
  return HeaderVerdict::kValid;
}

}  // namespace KavriPng
