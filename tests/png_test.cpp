// PNG decoding to RGBA, file loading, textures and the pictures the launcher ships. Every test
// picture is built here from raw samples with hand-written chunks and stored (uncompressed)
// zlib blocks, so each case shows exactly which bytes it feeds the decoder.
#include <gtest/gtest.h>

#include <SDL3/SDL.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include <sys/mman.h>
#endif

#include "assets/controller_png.h"
#include "controls/tables.h"
#include "gui_harness.h"
#include "images/png.h"
#include "images/texture.h"
#include "platform/platform.h"
#include "temp_package.h"

namespace fs = std::filesystem;
using KavriPng::Image;

namespace {

// ---- building PNG files ---------------------------------------------------------------------

enum Colour : std::uint8_t { kGrey = 0, kRgb = 2, kPalette = 3, kGreyAlpha = 4, kRgba = 6 };

std::string be32(std::uint32_t v) {
  return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8), static_cast<char>(v)};
}

std::uint32_t crc32_of(const std::string& bytes) {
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

std::string chunk(const std::string& type, const std::string& data) {
  return be32(static_cast<std::uint32_t>(data.size())) + type + data + be32(crc32_of(type + data));
}

std::uint32_t adler32_of(const std::string& bytes) {
  std::uint32_t a = 1, b = 0;
  for (const char c : bytes) {
    a = (a + static_cast<std::uint8_t>(c)) % 65521;
    b = (b + a) % 65521;
  }
  return (b << 16) | a;
}

// A zlib stream of stored deflate blocks: valid, uncompressed, easy to damage on purpose.
std::string zlib_stored(const std::string& raw) {
  std::string out = "\x78\x01";
  size_t at = 0;
  do {
    const size_t n = std::min<size_t>(65535, raw.size() - at);
    out.push_back(at + n == raw.size() ? 1 : 0);  // final block?
    out += {static_cast<char>(n), static_cast<char>(n >> 8), static_cast<char>(~n), static_cast<char>(~n >> 8)};
    out.append(raw, at, n);
    at += n;
  } while (at < raw.size());
  return out + be32(adler32_of(raw));
}

const std::string kSignature("\x89PNG\r\n\x1a\n", 8);

// A picture description: the header fields, optional PLTE/tRNS and one sample per channel per
// pixel, row by row (16-bit samples as their full value, packed big-endian on encoding).
struct Picture {
  std::uint32_t w = 0, h = 0;
  std::uint8_t depth = 8;
  Colour colour = kRgba;
  std::string plte, trns;
  std::vector<std::uint16_t> samples;
};

int channels(Colour c) {
  switch (c) {
    case kGrey: case kPalette: return 1;
    case kGreyAlpha: return 2;
    case kRgb: return 3;
    case kRgba: return 4;
  }
  return 0;
}

// Filter type 0 scanlines of `p`, sub-byte depths packed most significant bits first.
std::string scanlines(const Picture& p) {
  const size_t per_row = static_cast<size_t>(p.w) * static_cast<size_t>(channels(p.colour));
  std::string raw;
  raw.reserve((per_row * p.depth / 8 + 2) * p.h);
  for (size_t y = 0; y < p.h; ++y) {
    raw.push_back('\0');
    unsigned acc = 0, bits = 0;
    for (size_t i = 0; i < per_row; ++i) {
      const std::uint16_t s = p.samples[y * per_row + i];
      if (p.depth == 16) {
        raw.push_back(static_cast<char>(s >> 8));
        raw.push_back(static_cast<char>(s));
      } else if (p.depth == 8) {
        raw.push_back(static_cast<char>(s));
      } else {
        acc = (acc << p.depth) | s;
        bits += p.depth;
        if (bits == 8) raw.push_back(static_cast<char>(acc)), acc = 0, bits = 0;
      }
    }
    if (bits) raw.push_back(static_cast<char>(acc << (8 - bits)));
  }
  return raw;
}

std::string ihdr(std::uint32_t w, std::uint32_t h, std::uint8_t depth, Colour colour) {
  return chunk("IHDR", be32(w) + be32(h) + std::string{static_cast<char>(depth), static_cast<char>(colour), 0, 0, 0});
}

std::string encode(const Picture& p) {
  std::string file = kSignature + ihdr(p.w, p.h, p.depth, p.colour);
  if (!p.plte.empty()) file += chunk("PLTE", p.plte);
  if (!p.trns.empty()) file += chunk("tRNS", p.trns);
  return file + chunk("IDAT", zlib_stored(scanlines(p))) + chunk("IEND", "");
}

// A picture whose samples come from `sample(x, y, channel)`.
Picture make(std::uint32_t w, std::uint32_t h, std::uint8_t depth, Colour colour,
             const std::function<std::uint16_t(std::uint32_t, std::uint32_t, int)>& sample) {
  Picture p{w, h, depth, colour, {}, {}, {}};
  p.samples.reserve(static_cast<size_t>(w) * h * channels(colour));
  for (std::uint32_t y = 0; y < h; ++y)
    for (std::uint32_t x = 0; x < w; ++x)
      for (int c = 0; c < channels(colour); ++c) p.samples.push_back(sample(x, y, c));
  return p;
}

// An 8-bit level that differs between neighbouring pixels and channels.
std::uint8_t level(std::uint32_t x, std::uint32_t y, int c) {
  return static_cast<std::uint8_t>(x * 53 + y * 97 + static_cast<unsigned>(c) * 71 + 11);
}

// A small, valid RGB picture for the damage cases.
std::string small_rgb() {
  return encode(make(16, 9, 8, kRgb, [](auto x, auto y, int c) { return level(x, y, c); }));
}

// ---- running the decoder --------------------------------------------------------------------

const std::uint8_t* bytes_of(const std::string& s) { return reinterpret_cast<const std::uint8_t*>(s.data()); }

struct Outcome {
  bool ok = false;
  std::string err;  // everything written to standard error during the call
};

template <typename Call>
Outcome capture(Call call) {
  testing::internal::CaptureStderr();
  const bool ok = call();
  return {ok, testing::internal::GetCapturedStderr()};
}

Outcome decode(const std::string& png, Image& out) {
  return capture([&] { return KavriPng::DecodeRgba(bytes_of(png), png.size(), out); });
}

// Our own lines only: FFmpeg's decoder logs its complaints to standard error as well.
std::vector<std::string> kavri_lines(const std::string& err) {
  std::vector<std::string> lines;
  std::istringstream in(err);
  for (std::string line; std::getline(in, line);)
    if (line.rfind("KAVRI PNG:", 0) == 0) lines.push_back(line);
  return lines;
}

// A picture that a failing call must wipe.
Image stale_image() {
  Image img;
  img.w = 3;
  img.h = 2;
  img.pixels.assign(24, 0xAB);
  return img;
}

void expect_empty(const Image& img, const std::string& context) {
  EXPECT_EQ(img.w, 0) << context;
  EXPECT_EQ(img.h, 0) << context;
  EXPECT_TRUE(img.pixels.empty()) << context;
  EXPECT_EQ(img.pixels.capacity(), 0u) << context << ": storage kept after a failure";
}

std::array<std::uint8_t, 4> pixel(const Image& img, int x, int y) {
  const size_t at = (static_cast<size_t>(y) * img.w + x) * 4;
  return {img.pixels[at], img.pixels[at + 1], img.pixels[at + 2], img.pixels[at + 3]};
}

// Bytes that fault on any access: proof that a call never looked at them.
class UntouchableBytes {
 public:
  explicit UntouchableBytes(size_t size) : size_(size) {
#ifdef _WIN32
    base_ = VirtualAlloc(nullptr, size, MEM_RESERVE, PAGE_NOACCESS);
#else
    base_ = mmap(nullptr, size, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (base_ == MAP_FAILED) base_ = nullptr;
#endif
  }
  ~UntouchableBytes() {
    if (!base_) return;
#ifdef _WIN32
    VirtualFree(base_, 0, MEM_RELEASE);
#else
    munmap(base_, size_);
#endif
  }
  const std::uint8_t* data() const { return static_cast<const std::uint8_t*>(base_); }

 private:
  void* base_ = nullptr;
  size_t size_;
};

// ---- conversion to 8-bit RGBA -----------------------------------------------------------------

struct ConversionCase {
  const char* name;
  Picture picture;
  // The RGBA the pixel at (x, y) must come out as.
  std::function<std::array<std::uint8_t, 4>(std::uint32_t, std::uint32_t)> expected;
  // How far a channel may land from it. FFmpeg's scaler narrows 16-bit samples by dividing by
  // 256 rather than 257, so those come out up to one level high.
  int tolerance = 0;
};

std::string palette_of(int entries) {
  std::string plte;
  for (int i = 0; i < entries; ++i)
    for (int c = 0; c < 3; ++c) plte.push_back(static_cast<char>(level(static_cast<std::uint32_t>(i), 5, c)));
  return plte;
}

std::vector<ConversionCase> conversion_cases() {
  // 16-bit samples are written as level x 257, whose exact 8-bit value is the level itself.
  const auto wide = [](std::uint32_t x, std::uint32_t y, int c) -> std::uint16_t { return level(x, y, c) * 257; };
  const auto narrow = [](std::uint32_t x, std::uint32_t y, int c) -> std::uint16_t { return level(x, y, c); };
  const auto grey = [](std::uint32_t x, std::uint32_t y) {
    const std::uint8_t v = level(x, y, 0);
    return std::array<std::uint8_t, 4>{v, v, v, 255};
  };
  const auto grey_alpha = [](std::uint32_t x, std::uint32_t y) {
    const std::uint8_t v = level(x, y, 0);
    return std::array<std::uint8_t, 4>{v, v, v, level(x, y, 1)};
  };
  const auto rgb = [](std::uint32_t x, std::uint32_t y) {
    return std::array<std::uint8_t, 4>{level(x, y, 0), level(x, y, 1), level(x, y, 2), 255};
  };
  const auto rgba = [](std::uint32_t x, std::uint32_t y) {
    return std::array<std::uint8_t, 4>{level(x, y, 0), level(x, y, 1), level(x, y, 2), level(x, y, 3)};
  };
  const auto index = [](std::uint32_t x, std::uint32_t y, int) -> std::uint16_t { return (x + 3 * y) % 12; };
  const auto from_palette = [](bool with_trns) {
    return [with_trns](std::uint32_t x, std::uint32_t y) {
      const std::uint32_t i = (x + 3 * y) % 12;
      // Entries past the end of tRNS are opaque; the first five carry their own alpha.
      const std::uint8_t a = with_trns && i < 5 ? static_cast<std::uint8_t>(i * 60) : 255;
      return std::array<std::uint8_t, 4>{level(i, 5, 0), level(i, 5, 1), level(i, 5, 2), a};
    };
  };

  // Odd widths, so a row gap or a padded pitch would show.
  std::vector<ConversionCase> cases = {
      {"grey 8-bit", make(7, 5, 8, kGrey, narrow), grey},
      {"grey 16-bit", make(7, 5, 16, kGrey, wide), grey},
      {"grey 1-bit", make(13, 3, 1, kGrey, [](auto x, auto y, int) -> std::uint16_t { return (x + y) % 2; }),
       [](std::uint32_t x, std::uint32_t y) {
         const std::uint8_t v = (x + y) % 2 ? 255 : 0;
         return std::array<std::uint8_t, 4>{v, v, v, 255};
       }},
      {"grey and alpha 8-bit", make(7, 5, 8, kGreyAlpha, narrow), grey_alpha},
      {"grey and alpha 16-bit", make(7, 5, 16, kGreyAlpha, wide), grey_alpha},
      {"RGB 8-bit, no alpha", make(7, 5, 8, kRgb, narrow), rgb},
      {"RGB 16-bit, no alpha", make(7, 5, 16, kRgb, wide), rgb},
      {"RGBA 8-bit", make(7, 5, 8, kRgba, narrow), rgba},
      {"RGBA 16-bit", make(7, 5, 16, kRgba, wide), rgba},
      {"palette 8-bit", make(7, 5, 8, kPalette, index), from_palette(false)},
      {"palette 4-bit", make(7, 5, 4, kPalette, index), from_palette(false)},
      {"palette with tRNS", make(7, 5, 8, kPalette, index), from_palette(true)},
  };
  for (ConversionCase& c : cases) {
    if (c.picture.colour == kPalette) c.picture.plte = palette_of(12);
    if (c.picture.depth == 16) c.tolerance = 1;
  }
  for (std::uint8_t i = 0; i < 5; ++i) cases.back().picture.trns.push_back(static_cast<char>(i * 60));
  return cases;
}

TEST(PngDecode, EveryKindOfPngComesOutAs8BitRgbaOpaqueWhereTheSourceHasNoAlpha) {
  for (const ConversionCase& c : conversion_cases()) {
    Image img = stale_image();
    const Outcome run = decode(encode(c.picture), img);
    ASSERT_TRUE(run.ok) << c.name << ": " << run.err;
    EXPECT_TRUE(kavri_lines(run.err).empty()) << c.name << ": " << run.err;
    ASSERT_EQ(img.w, static_cast<int>(c.picture.w)) << c.name;
    ASSERT_EQ(img.h, static_cast<int>(c.picture.h)) << c.name;
    ASSERT_EQ(img.pixels.size(), size_t{c.picture.w} * c.picture.h * 4) << c.name;
    int wrong = 0;
    for (std::uint32_t y = 0; y < c.picture.h; ++y) {
      for (std::uint32_t x = 0; x < c.picture.w; ++x) {
        const auto want = c.expected(x, y);
        const auto got = pixel(img, static_cast<int>(x), static_cast<int>(y));
        bool close = true;
        for (int k = 0; k < 4; ++k) close = close && std::abs(got[k] - want[k]) <= c.tolerance;
        if (!close && ++wrong <= 3) {
          ADD_FAILURE() << c.name << " at (" << x << ", " << y << "): got " << +got[0] << " " << +got[1] << " "
                        << +got[2] << " " << +got[3] << ", want " << +want[0] << " " << +want[1] << " "
                        << +want[2] << " " << +want[3];
        }
      }
    }
  }
}

// ---- sizes ------------------------------------------------------------------------------------

TEST(PngDecode, DecodedSidesMustLieFrom1To4096) {
  const struct {
    std::uint32_t w, h;
    bool ok;
  } cases[] = {{1, 1, true}, {4096, 4096, true}, {4096, 1, true}, {1, 4096, true},
               {4097, 10, false}, {10, 4097, false}};
  for (const auto& c : cases) {
    const std::string label = std::to_string(c.w) + "x" + std::to_string(c.h);
    const Picture p = make(c.w, c.h, 8, kGrey, [](auto x, auto y, int) -> std::uint16_t { return (x ^ y) & 0xFF; });
    Image img = stale_image();
    const Outcome run = decode(encode(p), img);
    ASSERT_EQ(run.ok, c.ok) << label << ": " << run.err;
    if (c.ok) {
      EXPECT_EQ(img.w, static_cast<int>(c.w)) << label;
      EXPECT_EQ(img.h, static_cast<int>(c.h)) << label;
      ASSERT_EQ(img.pixels.size(), size_t{c.w} * c.h * 4) << label;
      const int far_x = static_cast<int>(c.w) - 1, far_y = static_cast<int>(c.h) - 1;
      const std::uint8_t v = static_cast<std::uint8_t>((far_x ^ far_y) & 0xFF);
      EXPECT_EQ(pixel(img, far_x, far_y), (std::array<std::uint8_t, 4>{v, v, v, 255})) << label << ": last pixel";
    } else {
      EXPECT_EQ(kavri_lines(run.err), std::vector<std::string>{"KAVRI PNG: invalid decoded image dimensions " + label})
          << run.err;
      expect_empty(img, label);
    }
  }
}

// ---- byte bounds --------------------------------------------------------------------------------

TEST(PngDecode, ByteCountsOutsideTheBoundsFailAtOnceWithoutReadingTheBytes) {
  const std::uint64_t limit = KavriPng::kMaxInputBytes;
  ASSERT_EQ(limit, 67108864u);
  const UntouchableBytes untouchable(static_cast<size_t>(limit) + 4096);
  ASSERT_NE(untouchable.data(), nullptr);
  const std::string valid = small_rgb();

  const struct {
    const char* name;
    const std::uint8_t* data;
    std::uint64_t size;
  } cases[] = {
      {"null data", nullptr, valid.size()},
      {"null data, no bytes", nullptr, 0},
      {"no bytes", bytes_of(valid), 0},
      {"one byte over the limit", untouchable.data(), limit + 1},
      {"far over the limit", untouchable.data(), limit + 4096},
      {"largest count there is", untouchable.data(), UINT64_MAX},
  };
  for (const auto& c : cases) {
    Image img = stale_image();
    const Outcome run = capture([&] { return KavriPng::DecodeRgba(c.data, c.size, img); });
    EXPECT_FALSE(run.ok) << c.name;
    EXPECT_EQ(run.err, "") << c.name << ": these bounds are the caller's to check, so they print nothing";
    expect_empty(img, c.name);
  }
}

TEST(PngDecode, ExactlyTheLimitIsHandedToTheDecoder) {
  std::string padded = small_rgb();
  padded.resize(static_cast<size_t>(KavriPng::kMaxInputBytes), '\0');  // trailing bytes after IEND
  Image img;
  const Outcome run = decode(padded, img);
  EXPECT_TRUE(run.ok) << run.err;
  EXPECT_EQ(img.w, 16);
  EXPECT_EQ(img.h, 9);
}

// ---- damaged and foreign input ------------------------------------------------------------------

TEST(PngDecode, DamagedOrForeignBytesFailCleanly) {
  const std::string good = small_rgb();
  const size_t idat_at = good.find("IDAT") - 4;
  const std::uint32_t idat_len = static_cast<std::uint32_t>(
      (static_cast<unsigned char>(good[idat_at]) << 24) | (static_cast<unsigned char>(good[idat_at + 1]) << 16) |
      (static_cast<unsigned char>(good[idat_at + 2]) << 8) | static_cast<unsigned char>(good[idat_at + 3]));
  const std::string header = good.substr(0, idat_at);  // signature and IHDR
  const auto flip = [&](size_t at) {
    std::string s = good;
    s[at] = static_cast<char>(s[at] ^ 0x5A);
    return s;
  };
  const std::string rgb_rows = scanlines(make(16, 9, 8, kRgb, [](auto x, auto y, int c) { return level(x, y, c); }));
  const std::string stored = zlib_stored(rgb_rows);
  std::string bad_block_type = stored;
  bad_block_type[2] = 0x07;  // final block of the reserved type 3
  std::string bad_length_check = stored;
  bad_length_check[5] = static_cast<char>(bad_length_check[5] ^ 1);  // NLEN no longer ~LEN
  std::string bad_adler = stored;
  bad_adler.back() = static_cast<char>(bad_adler.back() ^ 1);
  const auto with_idat = [&](const std::string& payload) { return header + chunk("IDAT", payload) + chunk("IEND", ""); };

  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"text, not a PNG", "this is certainly not a picture"},
      {"a JPEG's first bytes", std::string("\xFF\xD8\xFF\xE0\x00\x10JFIF\x00\x01\x01\x00\x00\x01", 18)},
      {"the signature alone", kSignature},
      {"cut inside IHDR", good.substr(0, 20)},
      {"cut after IHDR", header},
      {"cut inside IDAT", good.substr(0, idat_at + 8 + idat_len / 2)},
      {"IHDR checksum wrong", flip(29)},
      {"IDAT checksum wrong", flip(idat_at + 8 + idat_len)},
      {"zlib: reserved block type", with_idat(bad_block_type)},
      {"zlib: stored length check broken", with_idat(bad_length_check)},
      {"zlib: Adler-32 wrong", with_idat(bad_adler)},
      {"zlib: not zlib at all", with_idat("plainly not deflate data")},
      {"no IDAT", header + chunk("IEND", "")},
      {"width 0", kSignature + ihdr(0, 9, 8, kRgb) + good.substr(idat_at)},
      {"height 0", kSignature + ihdr(16, 0, 8, kRgb) + good.substr(idat_at)},
      {"declared 100000 x 100000", kSignature + ihdr(100000, 100000, 8, kRgb) + good.substr(idat_at)},
      {"declared 2^31-1 x 2^31-1", kSignature + ihdr(0x7FFFFFFF, 0x7FFFFFFF, 8, kRgba) + good.substr(idat_at)},
      {"declared 0xFFFFFFFF wide", kSignature + ihdr(0xFFFFFFFFu, 1, 8, kRgb) + good.substr(idat_at)},
      {"bit depth 3", kSignature + ihdr(16, 9, 3, kRgb) + good.substr(idat_at)},
      {"colour type 5", kSignature + ihdr(16, 9, 8, static_cast<Colour>(5)) + good.substr(idat_at)},
  };
  const std::regex decode_failed(R"(KAVRI PNG: decoding failed \(FFmpeg error -[0-9]+, ([0-9]+) input bytes\))");
  for (const auto& c : cases) {
    Image img = stale_image();
    const Outcome run = decode(c.bytes, img);
    EXPECT_FALSE(run.ok) << c.name;
    expect_empty(img, c.name);
    // Every one of these is the decoder's to find, so each says so once, with the byte count.
    const std::vector<std::string> lines = kavri_lines(run.err);
    std::smatch m;
    if (lines.size() != 1 || !std::regex_match(lines[0], m, decode_failed)) {
      ADD_FAILURE() << c.name << ": expected one \"decoding failed\" line, got:\n" << run.err;
      continue;
    }
    EXPECT_EQ(m[1].str(), std::to_string(c.bytes.size())) << c.name;
  }
}

// FFmpeg shows what a short image stream holds, as browsers do, rather than failing; the rows
// it never got must then be blank, not whatever the memory held before.
TEST(PngDecode, AnImageStreamThatEndsEarlyGivesThePictureWithBlankRowsAfterIt) {
  const Picture p = make(16, 9, 8, kRgb, [](auto x, auto y, int c) { return level(x, y, c); });
  const std::string rows = scanlines(p);
  const size_t row_bytes = 1 + 16 * 3;
  const std::string short_stream = kSignature + ihdr(16, 9, 8, kRgb) +
                                   chunk("IDAT", zlib_stored(rows.substr(0, 3 * row_bytes))) + chunk("IEND", "");
  Image img = stale_image();
  const Outcome run = decode(short_stream, img);
  ASSERT_TRUE(run.ok) << run.err;
  ASSERT_EQ(img.pixels.size(), 16u * 9 * 4);
  for (int y = 0; y < 9; ++y) {
    for (int x = 0; x < 16; ++x) {
      const std::array<std::uint8_t, 4> want =
          y < 3 ? std::array<std::uint8_t, 4>{level(x, y, 0), level(x, y, 1), level(x, y, 2), 255}
                : std::array<std::uint8_t, 4>{0, 0, 0, 255};
      ASSERT_EQ(pixel(img, x, y), want) << x << ", " << y;
    }
  }
}

TEST(PngDecode, ADamagedTextChunkIsSkippedAndThePictureStillDecodes) {
  const std::string good = small_rgb();
  const size_t idat_at = good.find("IDAT") - 4;
  std::string text = chunk("tEXt", std::string("Comment\0hello", 13));
  text[text.size() - 1] = static_cast<char>(text.back() ^ 1);  // checksum off by one bit
  const std::string damaged = good.substr(0, idat_at) + text + good.substr(idat_at);

  Image expected, img;
  ASSERT_TRUE(decode(good, expected).ok);
  const Outcome run = decode(damaged, img);
  EXPECT_TRUE(run.ok) << run.err;
  EXPECT_EQ(img.pixels, expected.pixels);
}

TEST(PngDecode, ASuccessReplacesWhateverTheImageHeld) {
  Image img = stale_image();
  img.pixels.assign(1 << 20, 0x11);
  ASSERT_TRUE(decode(small_rgb(), img).ok);
  EXPECT_EQ(img.pixels.size(), 16u * 9 * 4);
  EXPECT_EQ(pixel(img, 15, 8), (std::array<std::uint8_t, 4>{level(15, 8, 0), level(15, 8, 1), level(15, 8, 2), 255}));
}

// ---- files --------------------------------------------------------------------------------------

struct PngFiles : ::testing::Test {
  TempPackage pkg{false};

  std::string write(const fs::path& relative, const std::string& bytes) {
    pkg.write(relative, bytes);
    return platform::utf8_from_path(pkg / relative);
  }
  Outcome load(const std::string& utf8_path, Image& out) {
    return capture([&] { return KavriPng::LoadRgba(utf8_path.c_str(), out); });
  }
};

TEST_F(PngFiles, AFileDecodesExactlyAsItsBytesDo) {
  const std::string png = encode(make(33, 17, 8, kRgba, [](auto x, auto y, int c) { return level(x, y, c); }));
  Image from_memory;
  ASSERT_TRUE(decode(png, from_memory).ok);
  // Names outside ASCII too: on Windows these only open through the wide file name.
  for (const char* name : {"plain.png", "Bilder \xC3\x84\xC3\xB6\xC3\xBC/\xE6\x97\xA5\xE6\x9C\xAC.png"}) {
    const std::string path = write(platform::path_from_utf8(name), png);
    Image img = stale_image();
    const Outcome run = load(path, img);
    ASSERT_TRUE(run.ok) << name << ": " << run.err;
    EXPECT_EQ(img.w, 33) << name;
    EXPECT_EQ(img.h, 17) << name;
    EXPECT_EQ(img.pixels, from_memory.pixels) << name;
  }
}

TEST_F(PngFiles, AMissingFileNamesTheSystemsReason) {
  Image img = stale_image();
  const Outcome run = load(platform::utf8_from_path(pkg / "no such picture.png"), img);
  EXPECT_FALSE(run.ok);
  EXPECT_EQ(run.err, std::string("KAVRI PNG: could not open image: ") + std::strerror(ENOENT) + "\n");
  expect_empty(img, "missing file");
}

TEST_F(PngFiles, ANullPathFailsWithAReasonOfItsOwn) {
  Image img = stale_image();
  errno = ENOENT;  // a stale reason must not leak into the line
  const Outcome run = capture([&] { return KavriPng::LoadRgba(nullptr, img); });
  EXPECT_FALSE(run.ok);
  EXPECT_EQ(run.err, std::string("KAVRI PNG: could not open image: ") + std::strerror(EINVAL) + "\n");
  expect_empty(img, "null path");
}

TEST_F(PngFiles, EmptyFilesDirectoriesAndForeignFilesFailCleanly) {
  const struct {
    const char* name;
    std::function<std::string()> make_path;
  } cases[] = {
      {"empty file", [&] { return write("empty.png", ""); }},
      {"directory", [&] {
         fs::create_directories(pkg / "folder.png");
         return platform::utf8_from_path(pkg / "folder.png");
       }},
      {"text file", [&] { return write("notes.png", "these are notes, not a picture\n"); }},
  };
  for (const auto& c : cases) {
    Image img = stale_image();
    const std::string path = c.make_path();
    const Outcome run = load(path, img);
    EXPECT_FALSE(run.ok) << c.name;
    expect_empty(img, c.name);
  }
}

TEST_F(PngFiles, FilesUpToTheLimitAreReadWholeAndLargerOnesFailSilently) {
  const size_t limit = static_cast<size_t>(KavriPng::kMaxInputBytes);
  std::string padded = small_rgb();
  padded.resize(limit, '\0');
  const std::string at_limit = write("at-limit.png", padded);
  padded.push_back('\0');
  const std::string over_limit = write("over-limit.png", padded);
  padded.clear();
  padded.shrink_to_fit();

  Image img = stale_image();
  Outcome run = load(at_limit, img);
  EXPECT_TRUE(run.ok) << run.err;
  EXPECT_EQ(img.w, 16);

  run = load(over_limit, img);
  EXPECT_FALSE(run.ok);
  EXPECT_EQ(run.err, "") << "an oversized file is refused before it reaches the decoder";
  expect_empty(img, "over the limit");
}

// ---- textures -----------------------------------------------------------------------------------

// A software renderer drawing into a surface: real textures without a window.
struct Textures : PngFiles {
  SDL_Surface* target = nullptr;
  SDL_Renderer* renderer = nullptr;

  void SetUp() override {
    target = SDL_CreateSurface(8, 8, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(target, nullptr) << SDL_GetError();
    renderer = SDL_CreateSoftwareRenderer(target);
    ASSERT_NE(renderer, nullptr) << SDL_GetError();
  }
  void TearDown() override {
    if (renderer) SDL_DestroyRenderer(renderer);
    if (target) SDL_DestroySurface(target);
  }

  // The colour a texture leaves at (x, 0) when copied 1:1 onto a transparent black target.
  std::array<std::uint8_t, 4> drawn(SDL_Texture* tex, int x) {
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 0);
    SDL_RenderClear(renderer);
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_NONE);
    SDL_SetTextureScaleMode(tex, SDL_SCALEMODE_NEAREST);
    SDL_RenderTexture(renderer, tex, nullptr, nullptr);
    SDL_FlushRenderer(renderer);
    std::array<std::uint8_t, 4> rgba{};
    SDL_ReadSurfacePixel(target, x * target->w / tex->w, 0, &rgba[0], &rgba[1], &rgba[2], &rgba[3]);
    return rgba;
  }
};

TEST_F(Textures, APngFileBecomesAStaticBlendedLinearTextureWithItsColoursInPlace) {
  // Two pixels whose channels all differ, so swapped bytes would show.
  const Picture p{2, 1, 8, kRgba, {}, {}, {200, 40, 10, 255, 10, 60, 220, 128}};
  const std::string path = write("two.png", encode(p));
  SDL_Texture* tex = load_texture(renderer, platform::path_from_utf8(path));
  ASSERT_NE(tex, nullptr);
  EXPECT_EQ(tex->w, 2);
  EXPECT_EQ(tex->h, 1);
  EXPECT_EQ(tex->format, SDL_PIXELFORMAT_ABGR8888);
  const SDL_PropertiesID props = SDL_GetTextureProperties(tex);
  EXPECT_EQ(SDL_GetNumberProperty(props, SDL_PROP_TEXTURE_ACCESS_NUMBER, -1), SDL_TEXTUREACCESS_STATIC);
  SDL_BlendMode blend = SDL_BLENDMODE_NONE;
  SDL_ScaleMode scale = SDL_SCALEMODE_NEAREST;
  ASSERT_TRUE(SDL_GetTextureBlendMode(tex, &blend));
  ASSERT_TRUE(SDL_GetTextureScaleMode(tex, &scale));
  EXPECT_EQ(blend, SDL_BLENDMODE_BLEND);
  EXPECT_EQ(scale, SDL_SCALEMODE_LINEAR);
  EXPECT_EQ(drawn(tex, 0), (std::array<std::uint8_t, 4>{200, 40, 10, 255}));
  EXPECT_EQ(drawn(tex, 1), (std::array<std::uint8_t, 4>{10, 60, 220, 128}));
  SDL_DestroyTexture(tex);
}

TEST_F(Textures, AnythingButARegularPngFileGivesNoTexture) {
  fs::create_directories(pkg / "a folder.png");
  pkg.write("empty.png", "");
  pkg.write("text.png", "not a picture");
  const struct {
    const char* name;
    fs::path path;
    bool quiet;  // nothing on standard error at all
  } cases[] = {
      {"missing file", pkg / "missing.png", true},
      {"directory", pkg / "a folder.png", true},
      {"empty path", fs::path(), true},
      {"empty file", pkg / "empty.png", true},
      {"text file", pkg / "text.png", false},
  };
  for (const auto& c : cases) {
    SDL_Texture* tex = nullptr;
    const Outcome run = capture([&] { return (tex = load_texture(renderer, c.path)) != nullptr; });
    EXPECT_EQ(tex, nullptr) << c.name;
    if (c.quiet) EXPECT_EQ(run.err, "") << c.name;
    if (tex) SDL_DestroyTexture(tex);
  }
}

// ---- the pictures we ship -----------------------------------------------------------------------

bool light_ink(const std::array<std::uint8_t, 4>& p) { return p[3] > 160 && p[0] > 170 && p[1] > 170 && p[2] > 170; }

TEST(ShippedPictures, TheControllerPictureIs880x594RgbaWithEachControlUnderItsCaption) {
  // The file itself: 8-bit RGBA, not interlaced.
  const std::string head(reinterpret_cast<const char*>(kControllerPng), 33);
  ASSERT_GE(kControllerPngSize, 33u);
  EXPECT_EQ(head.substr(0, 8), kSignature);
  EXPECT_EQ(head.substr(12, 4), "IHDR");
  EXPECT_EQ(head.substr(16, 8), be32(880) + be32(594));
  EXPECT_EQ(head.substr(24, 5), std::string("\x08\x06\x00\x00\x00", 5));

  Image img;
  const Outcome run = capture([&] { return KavriPng::DecodeRgba(kControllerPng, kControllerPngSize, img); });
  ASSERT_TRUE(run.ok) << run.err;
  EXPECT_EQ(img.w, 880);
  EXPECT_EQ(img.h, 594);
  ASSERT_EQ(img.pixels.size(), 880u * 594 * 4);

  // Transparent around the controller.
  for (const auto& [x, y] : {std::pair{0, 0}, std::pair{879, 0}, std::pair{0, 593}, std::pair{879, 593},
                             std::pair{440, 560}})
    EXPECT_EQ(pixel(img, x, y)[3], 0) << x << ", " << y;

  // Every caption point (the picture is 0.8 x the layout) sits on a drawn control: looking up,
  // down, left and right from it, light-grey outline ink comes within reach in each direction.
  constexpr int kReach = 80;  // the touchpad halves are the widest controls
  constexpr int kDirections[4][2] = {{0, -1}, {0, 1}, {-1, 0}, {1, 0}};
  const auto ink_in_band = [&](int x, int y, int dx, int dy) {
    for (int side = -3; side <= 3; ++side) {  // a band 7 pixels wide also catches dashed lines
      const int px = x + side * dy, py = y + side * dx;
      if (px >= 0 && px < img.w && py >= 0 && py < img.h && light_ink(pixel(img, px, py))) return true;
    }
    return false;
  };
  // The CONTROLS tab's own caption table, in its 1100 x 742 layout.
  for (const KavriControls::Hotspot& c : KavriControls::kHotspots) {
    const int cx = static_cast<int>(c.x * 0.8f), cy = static_cast<int>(c.y * 0.8f);
    for (const auto& d : kDirections) {
      bool found = false;
      for (int step = 0; step <= kReach && !found; ++step) found = ink_in_band(cx + d[0] * step, cy + d[1] * step, d[0], d[1]);
      EXPECT_TRUE(found) << c.binding << " at (" << cx << ", " << cy << ") is open towards (" << d[0] << ", " << d[1]
                         << ")";
    }
  }
}

TEST(ShippedPictures, ThePackageCarriesAnOpaqueBackgroundAndAWideTransparentLogo) {
  const fs::path launcher_dir = GLIMWICK_PACKAGE_LAUNCHER_DIR;
  Image background, logo;
  ASSERT_TRUE(KavriPng::LoadRgba(platform::utf8_from_path(launcher_dir / "background.png").c_str(), background));
  ASSERT_TRUE(KavriPng::LoadRgba(platform::utf8_from_path(launcher_dir / "logo.png").c_str(), logo));

  // The background is stretched over the whole window: nothing may show through it, and it
  // stays dark enough for light text.
  std::uint64_t brightness = 0;
  bool opaque = true;
  for (size_t i = 0; i < background.pixels.size(); i += 4) {
    opaque = opaque && background.pixels[i + 3] == 255;
    brightness += background.pixels[i] + background.pixels[i + 1] + background.pixels[i + 2];
  }
  EXPECT_TRUE(opaque);
  EXPECT_LT(brightness / (background.pixels.size() / 4 * 3), 80u) << "mean channel level";

  // The logo is stretched to 390 x 134.875; its corners are see-through.
  const double aspect = static_cast<double>(logo.w) / logo.h;
  EXPECT_GT(aspect, 2.6);
  EXPECT_LT(aspect, 3.2);
  EXPECT_EQ(pixel(logo, 0, 0)[3], 0);
  EXPECT_EQ(pixel(logo, logo.w - 1, logo.h - 1)[3], 0);
}

TEST(ShippedPictures, StartUpMakesTexturesOfThePackagesPicturesAndTheControllerPicture) {
  {
    TempPackage pkg;
    for (const char* name : {"background.png", "logo.png"})
      fs::copy_file(fs::path(GLIMWICK_PACKAGE_LAUNCHER_DIR) / name, pkg / "launcher" / name);
    GuiHarness gui(pkg);
    const LauncherState& s = gui.state();
    ASSERT_NE(s.background_tex, nullptr);
    ASSERT_NE(s.logo_tex, nullptr);
    ASSERT_NE(s.controller_tex, nullptr);
    EXPECT_EQ(s.controller_tex->w, 880);
    EXPECT_EQ(s.controller_tex->h, 594);
    gui.frame(2);
  }
  {
    TempPackage bare;  // no pictures: those two stay none, the compiled-in one does not
    GuiHarness gui(bare);
    EXPECT_EQ(gui.state().background_tex, nullptr);
    EXPECT_EQ(gui.state().logo_tex, nullptr);
    EXPECT_NE(gui.state().controller_tex, nullptr);
    gui.frame(2);
  }
}

}  // namespace
