// PNG decoding to RGBA, file loading, textures and the pictures the launcher ships. Every test
// picture is built here from raw samples with hand-written chunks and stored (uncompressed)
// zlib blocks, so each case shows exactly which bytes it feeds the decoder.
#include <SDL3/SDL.h>
#include <gtest/gtest.h>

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

#ifdef GLIMWICK_HAVE_LIBPNG
#include <png.h>
#endif
#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include <sys/mman.h>
#endif

extern "C" {
#include <libavutil/log.h>
}

#include "assets/controller_png.h"
#include "gui_harness.h"
#include "images/png.h"
#include "images/texture.h"
#include "models/bindings/tables.h"
#include "platform/platform.h"
#include "png_writing.h"
#include "screens/controls/layout.h"
#include "temp_package.h"

namespace fs = std::filesystem;
using KavriPng::Image;

namespace {

// ---- building PNG files ---------------------------------------------------------------------

using namespace png_writing;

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

// A picture description: the header fields, optional PLTE/tRNS and one sample per channel per
// pixel, row by row (16-bit samples as their full value, packed big-endian on encoding).
struct Picture {
  std::uint32_t w = 0, h = 0;
  std::uint8_t depth = 8;
  Colour colour = kRgba;
  std::string plte, trns;
  std::vector<std::uint16_t> samples;
};

// Filter type 0 scanlines of `p`, sub-byte depths packed most significant bits first.
std::string scanlines(const Picture& p) {
  const size_t per_row = static_cast<size_t>(p.w) * static_cast<size_t>(channels(p.colour));
  std::string raw;
  raw.reserve((per_row * p.depth / 8 + 2) * p.h);
  for (size_t y = 0; y < p.h; ++y) {
    raw.push_back('\0');
    ScanlinePacker packer(raw, p.depth);
    for (size_t i = 0; i < per_row; ++i) packer.add(p.samples[y * per_row + i]);
    packer.finish();
  }
  return raw;
}

std::string ihdr_fields(std::uint32_t w, std::uint32_t h, std::uint8_t depth, Colour colour, char compression,
                        char filter, char interlace) {
  return chunk("IHDR",
               be32(w) + be32(h) +
                   std::string{static_cast<char>(depth), static_cast<char>(colour), compression, filter, interlace});
}

std::string ihdr(std::uint32_t w, std::uint32_t h, std::uint8_t depth, Colour colour) {
  return ihdr_fields(w, h, depth, colour, 0, 0, 0);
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

// Our own lines, from whatever else standard error received.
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

// Gives back pages that the two classes below took from the system (null: none).
void free_pages(void* base, size_t size) {
  if (!base) return;
#ifdef _WIN32
  (void)size;
  VirtualFree(base, 0, MEM_RELEASE);
#else
  munmap(base, size);
#endif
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
  ~UntouchableBytes() { free_pages(base_, size_); }
  const std::uint8_t* data() const { return static_cast<const std::uint8_t*>(base_); }

 private:
  void* base_ = nullptr;
  size_t size_;
};

// `head` placed so that it ends where a page of no-access memory begins: a call handed
// head.size() + tail_bytes() bytes from data() can only succeed in never touching the rest.
// FFmpeg copies every input byte into its packet, so a refusal that leaves the tail alone was
// made before FFmpeg saw anything.
class HeadBeforeUntouchable {
 public:
  static constexpr size_t kPage = 4096;
  explicit HeadBeforeUntouchable(const std::string& head) {
    const size_t readable = (head.size() + kPage - 1) / kPage * kPage;
    size_ = readable + kPage;
#ifdef _WIN32
    base_ = VirtualAlloc(nullptr, size_, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
    DWORD old = 0;
    if (base_ && !VirtualProtect(static_cast<char*>(base_) + readable, kPage, PAGE_NOACCESS, &old)) release();
#else
    base_ = mmap(nullptr, size_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (base_ == MAP_FAILED) base_ = nullptr;
    if (base_ && mprotect(static_cast<char*>(base_) + readable, kPage, PROT_NONE) != 0) release();
#endif
    if (base_) {
      start_ = static_cast<std::uint8_t*>(base_) + readable - head.size();
      std::memcpy(start_, head.data(), head.size());
    }
  }
  ~HeadBeforeUntouchable() { release(); }
  const std::uint8_t* data() const { return start_; }
  static constexpr size_t tail_bytes() { return kPage; }

 private:
  void release() {
    free_pages(base_, size_);
    base_ = nullptr;
    start_ = nullptr;
  }
  void* base_ = nullptr;
  std::uint8_t* start_ = nullptr;
  size_t size_ = 0;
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

  // Greyscale with a tRNS grey level: pixels of exactly that level are transparent, all others
  // opaque, at every depth. Every level of the depth occurs, so a key that matched too much or
  // too little shows. tRNS gives the level as 16 bits; bits above the depth are not part of it.
  const struct {
    std::uint8_t depth;
    std::uint16_t trns_level;  // as written in the chunk
    std::uint16_t key;         // the level it means
  } keys[] = {{1, 0, 0}, {1, 1, 1}, {2, 2, 2},   {2, 0x0101, 1},
              {4, 9, 9}, {4, 0, 0}, {8, 77, 77}, {16, 64 * 257, 64 * 257}};
  for (const auto& k : keys) {
    const unsigned levels = k.depth == 16 ? 65536u : 1u << k.depth;
    const auto sample = [levels](std::uint32_t x, std::uint32_t y, int) -> std::uint16_t {
      // 16 bits: levels x 257 as above, the pixel at (1, 0) on the key.
      if (levels > 256) return static_cast<std::uint16_t>(((x + 7 * y) * 53 + 11) % 256 * 257);
      return static_cast<std::uint16_t>((x + 7 * y) % levels);
    };
    const Picture p = [&] {
      Picture pic = make(7, 5, k.depth, kGrey, sample);
      pic.trns = std::string{static_cast<char>(k.trns_level >> 8), static_cast<char>(k.trns_level)};
      return pic;
    }();
    cases.push_back(
        {"grey with tRNS", p, [sample, k, levels](std::uint32_t x, std::uint32_t y) {
           const std::uint16_t v = sample(x, y, 0);
           const auto wide = static_cast<std::uint8_t>(levels > 256 ? v / 257 : v * 255 / (levels - 1));
           return std::array<std::uint8_t, 4>{wide, wide, wide, static_cast<std::uint8_t>(v == k.key ? 0 : 255)};
         }});
    if (k.depth == 16) cases.back().tolerance = 1;
  }
  // RGB with a tRNS colour, which FFmpeg gets right on its own: the same rule must still hold.
  ConversionCase rgb_key{"RGB with tRNS", make(7, 5, 8, kRgb, narrow), [rgb](std::uint32_t x, std::uint32_t y) {
                           auto want = rgb(x, y);
                           if (want == rgb(3, 2)) want[3] = 0;  // (0, 1) and (6, 3) share the colour
                           return want;
                         }};
  for (int c = 0; c < 3; ++c) rgb_key.picture.trns += std::string{'\0', static_cast<char>(level(3, 2, c))};
  cases.push_back(rgb_key);
  return cases;
}

TEST(PngDecode, EveryKindOfPngComesOutAs8BitRgbaOpaqueWhereTheSourceHasNoAlpha) {
  for (const ConversionCase& c : conversion_cases()) {
    Image img = stale_image();
    const Outcome run = decode(encode(c.picture), img);
    const std::string name = c.name + (" " + std::to_string(c.picture.depth) + "-bit");
    ASSERT_TRUE(run.ok) << name << ": " << run.err;
    EXPECT_EQ(run.err, "") << name;
    ASSERT_EQ(img.w, static_cast<int>(c.picture.w)) << name;
    ASSERT_EQ(img.h, static_cast<int>(c.picture.h)) << name;
    ASSERT_EQ(img.pixels.size(), size_t{c.picture.w} * c.picture.h * 4) << name;
    int wrong = 0;
    for (std::uint32_t y = 0; y < c.picture.h; ++y) {
      for (std::uint32_t x = 0; x < c.picture.w; ++x) {
        const auto want = c.expected(x, y);
        const auto got = pixel(img, static_cast<int>(x), static_cast<int>(y));
        bool close = true;
        for (int k = 0; k < 4; ++k) close = close && std::abs(got[k] - want[k]) <= c.tolerance;
        if (!close && ++wrong <= 3) {
          ADD_FAILURE() << name << " at (" << x << ", " << y << "): got " << +got[0] << " " << +got[1] << " " << +got[2]
                        << " " << +got[3] << ", want " << +want[0] << " " << +want[1] << " " << +want[2] << " "
                        << +want[3];
        }
      }
    }
  }
}

#ifdef GLIMWICK_HAVE_LIBPNG
// ---- against libpng ---------------------------------------------------------------------------

// libpng writes the pictures (so interlacing and its adaptive row filters come from an
// encoder of its own) and reads them back as the reference: every palette and tRNS expanded,
// grey widened to RGB, an opaque alpha added where none is stored, 16-bit samples cut to their
// high byte, no gamma handling.
struct LibpngCase {
  Picture picture;
  bool interlaced = false;
  std::string label() const {
    return "colour " + std::to_string(picture.colour) + ", " + std::to_string(picture.depth) + "-bit, " +
           std::to_string(picture.w) + "x" + std::to_string(picture.h) + (interlaced ? ", interlaced" : "") +
           (picture.trns.empty() ? "" : ", tRNS");
  }
};

// Packed rows without filter bytes, as libpng's writer takes them.
std::vector<std::string> packed_rows(const Picture& p) {
  const std::string filtered = scanlines(p);
  const size_t stride = filtered.size() / p.h;
  std::vector<std::string> rows;
  for (size_t y = 0; y < p.h; ++y) rows.push_back(filtered.substr(y * stride + 1, stride - 1));
  return rows;
}

std::string libpng_encode(const LibpngCase& c) {
  const Picture& p = c.picture;
  std::string file;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  std::vector<std::string> rows = packed_rows(p);
  std::vector<png_bytep> row_pointers;
  for (std::string& row : rows) row_pointers.push_back(reinterpret_cast<png_bytep>(row.data()));
  std::vector<png_color> palette;
  for (size_t i = 0; i + 2 < p.plte.size(); i += 3)
    palette.push_back(
        {static_cast<png_byte>(p.plte[i]), static_cast<png_byte>(p.plte[i + 1]), static_cast<png_byte>(p.plte[i + 2])});
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return {};
  }
  png_set_write_fn(
      png, &file,
      [](png_structp s, png_bytep data, png_size_t n) {
        static_cast<std::string*>(png_get_io_ptr(s))->append(reinterpret_cast<const char*>(data), n);
      },
      [](png_structp) {});
  png_set_IHDR(png, info, p.w, p.h, p.depth, p.colour, c.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (!palette.empty()) png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
  if (!p.trns.empty()) {
    const auto u16 = [&](size_t i) {
      return static_cast<png_uint_16>((static_cast<std::uint8_t>(p.trns[i]) << 8) |
                                      static_cast<std::uint8_t>(p.trns[i + 1]));
    };
    png_color_16 key{};
    if (p.colour == kGrey) key.gray = u16(0);
    if (p.colour == kRgb) key.red = u16(0), key.green = u16(2), key.blue = u16(4);
    png_set_tRNS(png, info, reinterpret_cast<png_const_bytep>(p.trns.data()),
                 p.colour == kPalette ? static_cast<int>(p.trns.size()) : 0, p.colour == kPalette ? nullptr : &key);
  }
  png_write_info(png, info);
  png_write_image(png, row_pointers.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return file;
}

bool libpng_decode(const std::string& file, std::vector<std::uint8_t>& rgba) {
  struct Source {
    const std::string& bytes;
    size_t at = 0;
  } source{file};
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  std::vector<png_bytep> rows;
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  png_set_read_fn(png, &source, [](png_structp s, png_bytep data, png_size_t n) {
    auto* src = static_cast<Source*>(png_get_io_ptr(s));
    if (n > src->bytes.size() - src->at) png_error(s, "read past the end");
    std::memcpy(data, src->bytes.data() + src->at, n);
    src->at += n;
  });
  png_read_info(png, info);
  const png_byte colour = png_get_color_type(png, info);
  const bool has_alpha = (colour & PNG_COLOR_MASK_ALPHA) || png_get_valid(png, info, PNG_INFO_tRNS);
  png_set_expand(png);
  png_set_strip_16(png);
  png_set_gray_to_rgb(png);
  if (!has_alpha) png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  const png_uint_32 w = png_get_image_width(png, info), h = png_get_image_height(png, info);
  if (png_get_rowbytes(png, info) != size_t{w} * 4) png_error(png, "not RGBA after the transforms");
  rgba.assign(size_t{w} * h * 4, 0);
  for (png_uint_32 y = 0; y < h; ++y) rows.push_back(rgba.data() + size_t{y} * w * 4);
  png_read_image(png, rows.data());
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}

std::vector<LibpngCase> libpng_cases() {
  const struct {
    Colour colour;
    std::uint8_t depth;
  } kinds[] = {{kGrey, 1},    {kGrey, 2},      {kGrey, 4},       {kGrey, 8},    {kGrey, 16},
               {kRgb, 8},     {kRgb, 16},      {kPalette, 1},    {kPalette, 2}, {kPalette, 4},
               {kPalette, 8}, {kGreyAlpha, 8}, {kGreyAlpha, 16}, {kRgba, 8},    {kRgba, 16}};
  const std::pair<std::uint32_t, std::uint32_t> sizes[] = {{1, 1}, {7, 5}, {33, 11}};
  std::vector<LibpngCase> cases;
  for (const auto& kind : kinds) {
    const unsigned levels = kind.depth == 16 ? 65536u : 1u << kind.depth;
    // Palettes use fewer entries than the depth allows where they can, as real files do.
    const unsigned entries = kind.colour == kPalette ? std::min(levels, 200u) : levels;
    for (const auto& [w, h] : sizes) {
      const auto sample = [&](std::uint32_t x, std::uint32_t y, int ch) -> std::uint16_t {
        // Scattered levels; every fifth pixel repeats the first one, the tRNS key below.
        const std::uint32_t at = (x + y) % 5 == 0 ? 0 : x * 2654435761u + y * 40503u + static_cast<unsigned>(ch) * 977u;
        return static_cast<std::uint16_t>((at ^ (at >> 13)) % entries);
      };
      for (const bool with_trns : {false, true}) {
        if (with_trns && (kind.colour == kGreyAlpha || kind.colour == kRgba)) continue;
        for (const bool interlaced : {false, true}) {
          LibpngCase c{make(w, h, kind.depth, kind.colour, sample), interlaced};
          if (kind.colour == kPalette) c.picture.plte = palette_of(static_cast<int>(entries));
          if (with_trns && kind.colour == kPalette)
            for (unsigned i = 0; i < entries / 2; ++i) c.picture.trns.push_back(static_cast<char>(i * 37));
          if (with_trns && kind.colour != kPalette)
            for (int ch = 0; ch < channels(kind.colour); ++ch)
              c.picture.trns +=
                  std::string{static_cast<char>(sample(0, 0, ch) >> 8), static_cast<char>(sample(0, 0, ch))};
          cases.push_back(std::move(c));
        }
      }
    }
  }
  return cases;
}

TEST(PngDecode, EveryColourTypeDepthAndInterlaceMatchesLibpng) {
  int compared = 0;
  for (const LibpngCase& c : libpng_cases()) {
    const std::string file = libpng_encode(c);
    ASSERT_FALSE(file.empty()) << c.label() << ": libpng could not write it";
    std::vector<std::uint8_t> want;
    ASSERT_TRUE(libpng_decode(file, want)) << c.label();
    Image got;
    const Outcome run = decode(file, got);
    ASSERT_TRUE(run.ok) << c.label() << ": " << run.err;
    ASSERT_EQ(got.pixels.size(), want.size()) << c.label();
    const int tolerance = c.picture.depth == 16 ? 1 : 0;  // the scaler rounds 16 to 8 bits its own way
    int wrong = 0;
    for (size_t i = 0; i < want.size(); ++i) {
      const int off = std::abs(got.pixels[i] - want[i]);
      // Alpha from tRNS is all or nothing at every depth.
      const bool alpha_of_key = i % 4 == 3 && !c.picture.trns.empty() && c.picture.colour != kPalette;
      if (off > (alpha_of_key ? 0 : tolerance) && ++wrong <= 3)
        ADD_FAILURE() << c.label() << ": pixel " << i / 4 << " channel " << i % 4 << " is " << +got.pixels[i]
                      << ", libpng says " << +want[i];
    }
    ++compared;
  }
  EXPECT_EQ(compared, 156);  // 15 kinds and 11 with tRNS, each at 3 sizes, plain and interlaced
}
#endif  // GLIMWICK_HAVE_LIBPNG

// ---- sizes ------------------------------------------------------------------------------------

TEST(PngDecode, DecodedSidesMustLieFrom1To4096) {
  const struct {
    std::uint32_t w, h;
    bool ok;
  } cases[] = {{1, 1, true},    {4096, 4096, true}, {4096, 1, true},
               {1, 4096, true}, {4097, 10, false},  {10, 4097, false}};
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
      EXPECT_EQ(run.err, "KAVRI PNG: invalid decoded image dimensions " + label + "\n");
      expect_empty(img, label);
    }
  }
}

// A picture's size is known from its header, and a header outside the bounds is refused before
// FFmpeg sees a byte: FFmpeg would allocate the whole frame first, gigabytes for the last cases.
TEST(PngDecode, SidesOutsideTheBoundsAreRefusedFromTheHeaderAlone) {
  const struct {
    std::uint32_t w, h;
    std::uint8_t depth;
    Colour colour;
  } cases[] = {
      {4097, 10, 8, kGrey},   {10, 4097, 8, kGrey},      {0, 9, 8, kRgb},           {16, 0, 8, kRgb},
      {4097, 4097, 1, kGrey}, {100000, 100000, 8, kRgb}, {16000, 16000, 16, kRgba}, {0x7FFFFFFF, 0x7FFFFFFF, 8, kRgba}};
  for (const auto& c : cases) {
    const std::string label = std::to_string(c.w) + "x" + std::to_string(c.h);
    // Signature and IHDR, then an image chunk the decoder would need and must never read.
    const HeadBeforeUntouchable bytes(kSignature + ihdr(c.w, c.h, c.depth, c.colour));
    ASSERT_NE(bytes.data(), nullptr);
    const std::uint64_t claimed = kSignature.size() + 25 + HeadBeforeUntouchable::tail_bytes();
    Image img = stale_image();
    const Outcome run = capture([&] { return KavriPng::DecodeRgba(bytes.data(), claimed, img); });
    EXPECT_FALSE(run.ok) << label;
    EXPECT_EQ(run.err, "KAVRI PNG: invalid decoded image dimensions " + label + "\n");
    expect_empty(img, label);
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
  const auto with_idat = [&](const std::string& payload) {
    return header + chunk("IDAT", payload) + chunk("IEND", "");
  };

  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"text, not a PNG", "this is certainly not a picture"},
      // The start of image and the whole JFIF segment: 20 bytes, NULs and all.
      {"a JPEG's first bytes", std::string("\xFF\xD8\xFF\xE0\x00\x10JFIF\x00\x01\x01\x00\x00\x01\x00\x01\x00\x00", 20)},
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
      {"declared 0xFFFFFFFF wide", kSignature + ihdr(0xFFFFFFFFu, 1, 8, kRgb) + good.substr(idat_at)},
      {"declared 2^31 high", kSignature + ihdr(16, 0x80000000u, 8, kRgb) + good.substr(idat_at)},
      {"bit depth 3", kSignature + ihdr(16, 9, 3, kRgb) + good.substr(idat_at)},
      {"colour type 5", kSignature + ihdr(16, 9, 8, static_cast<Colour>(5)) + good.substr(idat_at)},
      {"RGB of 4 bits", kSignature + ihdr(16, 9, 4, kRgb) + good.substr(idat_at)},
      {"palette of 16 bits", kSignature + ihdr(16, 9, 16, kPalette) + good.substr(idat_at)},
      {"grey and alpha of 2 bits", kSignature + ihdr(16, 9, 2, kGreyAlpha) + good.substr(idat_at)},
      {"compression method 1", kSignature + ihdr_fields(16, 9, 8, kRgb, 1, 0, 0) + good.substr(idat_at)},
      {"filter method 1", kSignature + ihdr_fields(16, 9, 8, kRgb, 0, 1, 0) + good.substr(idat_at)},
      {"interlace method 2", kSignature + ihdr_fields(16, 9, 8, kRgb, 0, 0, 2) + good.substr(idat_at)},
      {"IHDR 14 bytes long", kSignature + chunk("IHDR", good.substr(16, 13) + '\0') + good.substr(idat_at)},
      {"IHDR after another chunk", kSignature + chunk("tEXt", std::string("a\0b", 3)) + good.substr(8)},
      {"two IHDR, the second too big", header + ihdr(100000, 100000, 8, kRgb) + good.substr(idat_at)},
      {"MNG signature", "\x8AMNG\r\n\x1a\n" + good.substr(8)},
  };
  const std::regex decode_failed(R"(KAVRI PNG: decoding failed \(FFmpeg error -[0-9]+, ([0-9]+) input bytes\))");
  for (const auto& c : cases) {
    Image img = stale_image();
    const Outcome run = decode(c.bytes, img);
    EXPECT_FALSE(run.ok) << c.name;
    expect_empty(img, c.name);
    // Every one of these is the decoder's to find, so each says so once, with the byte count,
    // and nothing else speaks: FFmpeg's own complaints about them are not ours to pass on.
    const std::vector<std::string> lines = kavri_lines(run.err);
    std::smatch m;
    if (lines.size() != 1 || !std::regex_match(lines[0], m, decode_failed) || run.err != lines[0] + "\n") {
      ADD_FAILURE() << c.name << ": expected one \"decoding failed\" line alone, got:\n" << run.err;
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
  const std::string short_stream =
      kSignature + ihdr(16, 9, 8, kRgb) + chunk("IDAT", zlib_stored(rows.substr(0, 3 * row_bytes))) + chunk("IEND", "");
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
  EXPECT_EQ(run.err, "") << "FFmpeg's note of the dropped chunk is not for the user";
  EXPECT_EQ(img.pixels, expected.pixels);
}

// FFmpeg's log goes through our hands: its complaints about a picture are dropped (our own line
// reports the failure), its last words before giving up on the process keep our prefix.
TEST(PngDecode, FFmpegsOwnLinesAreDroppedButItsLastWordsSpeakInOurVoice) {
  Image img;
  ASSERT_TRUE(decode(small_rgb(), img).ok);  // FFmpeg's log has been handed to us by now
  const Outcome complaints = capture([] {
    av_log(nullptr, AV_LOG_ERROR, "Invalid PNG signature 0x%08X.\n", 0x12345678u);
    av_log(nullptr, AV_LOG_WARNING, "Broken tEXt chunk\n");
    av_log(nullptr, AV_LOG_INFO, "nothing much\n");
    return true;
  });
  EXPECT_EQ(complaints.err, "");
  const Outcome last_words = capture([] {
    av_log(nullptr, AV_LOG_FATAL, "Assertion %s failed at %s:%d\n", "s->bit_depth > 1", "libavcodec/pngdec.c", 42);
    av_log(nullptr, AV_LOG_PANIC, "out of options");
    return true;
  });
  EXPECT_EQ(last_words.err,
            "KAVRI PNG: FFmpeg: Assertion s->bit_depth > 1 failed at libavcodec/pngdec.c:42\n"
            "KAVRI PNG: FFmpeg: out of options\n");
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
      {"directory",
       [&] {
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
  for (const auto& [x, y] :
       {std::pair{0, 0}, std::pair{879, 0}, std::pair{0, 593}, std::pair{879, 593}, std::pair{440, 560}})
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
      for (int step = 0; step <= kReach && !found; ++step)
        found = ink_in_band(cx + d[0] * step, cy + d[1] * step, d[0], d[1]);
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
    ASSERT_NE(s.win.pictures.background_tex, nullptr);
    ASSERT_NE(s.win.pictures.logo_tex, nullptr);
    ASSERT_NE(s.win.pictures.controller_tex, nullptr);
    EXPECT_EQ(s.win.pictures.controller_tex->w, 880);
    EXPECT_EQ(s.win.pictures.controller_tex->h, 594);
    gui.frame(2);
  }
  {
    TempPackage bare;  // no pictures: those two stay none, the compiled-in one does not
    GuiHarness gui(bare);
    EXPECT_EQ(gui.state().win.pictures.background_tex, nullptr);
    EXPECT_EQ(gui.state().win.pictures.logo_tex, nullptr);
    EXPECT_NE(gui.state().win.pictures.controller_tex, nullptr);
    gui.frame(2);
  }
}

}  // namespace
