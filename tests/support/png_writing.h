// The pieces of a PNG file as the tests and the fuzz seed writer put them together: colour
// types, chunks with their CRC, the signature, and scanlines of packed samples.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace png_writing {

enum Colour : std::uint8_t { kGrey = 0, kRgb = 2, kPalette = 3, kGreyAlpha = 4, kRgba = 6 };

inline int channels(Colour c) {
  switch (c) {
    case kGrey:
    case kPalette: return 1;
    case kGreyAlpha: return 2;
    case kRgb: return 3;
    case kRgba: return 4;
  }
  return 0;
}

inline std::string be32(std::uint32_t v) {
  return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8), static_cast<char>(v)};
}

inline std::uint32_t crc32_of(const std::string& bytes) {
  static const auto table = [] {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t n = 0; n < 256; ++n) {
      std::uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  std::uint32_t c = 0xFFFFFFFFu;
  for (const char b : bytes) c = table[(c ^ static_cast<std::uint8_t>(b)) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

// Length, type, data and the CRC of type and data.
inline std::string chunk(const std::string& type, const std::string& data) {
  return be32(static_cast<std::uint32_t>(data.size())) + type + data + be32(crc32_of(type + data));
}

inline const std::string kSignature("\x89PNG\r\n\x1a\n", 8);

// Samples packed big-endian at their bit depth into a scanline, several to a byte below 8 bits,
// from the high bits down.

class ScanlinePacker {
 public:
  ScanlinePacker(std::string& out, int depth) : out_(out), depth_(depth) {}
  void add(std::uint16_t sample) {
    if (depth_ == 16) {
      out_.push_back(static_cast<char>(sample >> 8));
      out_.push_back(static_cast<char>(sample));
    } else if (depth_ == 8) {
      out_.push_back(static_cast<char>(sample));
    } else {
      pending_ = (pending_ << depth_) | sample;
      pending_bits_ += depth_;
      if (pending_bits_ == 8) flush();
    }
  }
  // Ends the row: a byte left part-filled goes out with its low bits zero.
  void finish() {
    if (pending_bits_) {
      pending_ <<= 8 - pending_bits_;
      flush();
    }
  }

 private:
  void flush() {
    out_.push_back(static_cast<char>(pending_));
    pending_ = 0;
    pending_bits_ = 0;
  }
  std::string& out_;
  int depth_;
  unsigned pending_ = 0;
  int pending_bits_ = 0;
};

}  // namespace png_writing
