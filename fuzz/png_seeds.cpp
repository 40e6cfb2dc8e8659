// Writes the PNG fuzzer's seed corpus into the directory named on the command line: small
// pictures of every colour type and bit depth, plain and interlaced, every row filter, with and
// without tRNS, palette edge cases, image data split over many chunks, the ancillary chunks
// FFmpeg reads, and files cut short at telling places. Small on purpose: the fuzzer runs each
// seed thousands of times a second and mutates from there.
//
//   png_seeds <directory>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz/seed_writer.h"
#include "tests/support/png_writing.h"

namespace {

using namespace png_writing;

// The buffer is first sized to compressBound, the largest stream compress2 can give for this
// input. compress2 then sets size to the bytes it wrote, and the resize keeps just those. Level 0
// gives stored blocks; level 9 gives the smallest output.
std::string zlib(const std::string& raw, int level) {
  uLongf size = compressBound(raw.size());
  std::string out(size, '\0');
  compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(raw.data()), raw.size(), level);
  out.resize(size);
  return out;
}

// A picture to encode: header fields, the extra chunks before the image data, how the image
// data is compressed and split.
struct SeedPicture {
  // At 13 x 7 every Adam7 pass holds pixels, because each pass's first column and first row (at
  // most 4) lie inside the picture, and the passes come out with uneven pixel counts.
  std::uint32_t w = 13, h = 7;
  std::uint8_t depth = 8;
  Colour colour = kRgba;
  bool interlaced = false;
  std::string before_idat;  // whole chunks (PLTE, tRNS, ancillary ones)
  int zlib_level = 9;
  // The stream is cut into consecutive IDATs of this many bytes, and the last one may be shorter.
  size_t idat_piece = 0;   // 0: one IDAT
  std::string after_idat;  // whole chunks between the image data and IEND
};

// Gives the same sample for the same pixel and channel on every run. The value is reduced modulo
// 2^depth, so palette indices stay below the palette's size and 16-bit samples reach the full
// range; at depth 2, for example, the samples are 0..3.
std::uint16_t sample(const SeedPicture& s, std::uint32_t x, std::uint32_t y, int c) {
  const std::uint32_t mixed = x * 2654435761u ^ (y + 1) * 40503u ^ static_cast<std::uint32_t>(c) * 977u;
  const std::uint32_t levels = s.colour == kPalette ? 1u << s.depth : s.depth == 16 ? 65536u : 1u << s.depth;
  // Folding the high bits into the low ones keeps the modulo from seeing only the product's low
  // bits.
  return static_cast<std::uint16_t>((mixed ^ (mixed >> 15)) % levels);
}

// One row of the pass that holds the pixels at x0, x0 + dx, ... of picture row y, packed.
std::string packed_row(const SeedPicture& s, std::uint32_t y, std::uint32_t x0, std::uint32_t dx) {
  std::string row;
  ScanlinePacker packer(row, s.depth);
  // x0 = 0 with dx = 1 takes the whole row. Adam7 pass 2 (x0 4, dx 8) on 13 columns takes x = 4
  // and 12.
  for (std::uint32_t x = x0; x < s.w; x += dx) {
    for (int c = 0; c < channels(s.colour); ++c) packer.add(sample(s, x, y, c));
  }
  packer.finish();
  return row;
}

// The PNG Paeth predictor returns whichever of left a, above b or upper-left c is nearest p = a +
// b - c, with ties going to a, then to b. For a = 10, b = 20, c = 15: p = 15, pa = 5, pb = 5, pc =
// 0, so it returns c.
int paeth(int a, int b, int c) {
  const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
  return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

// Row filters 0..4 in turn, so every one of them is in the seeds.
std::string filtered(const std::vector<std::string>& rows, int bytes_per_pixel, int& next_filter) {
  std::string out;
  std::string above;
  for (const std::string& row : rows) {
    // next_filter is shared by every call for one picture, so the cycle runs on across passes.
    // Seven rows get filters 0, 1, 2, 3, 4, 0, 1.
    const int filter = next_filter++ % 5;
    // At each call's first row the row above counts as zeros, as PNG requires at the start of
    // every pass. After that, above holds the previous row and is never empty.
    if (above.empty()) above.assign(row.size(), '\0');
    out.push_back(static_cast<char>(filter));
    for (size_t i = 0; i < row.size(); ++i) {
      // bytes_per_pixel is how far back the same byte of the previous pixel lies; for the first
      // pixel's bytes a and c are zero.
      const int a = i >= static_cast<size_t>(bytes_per_pixel) ? static_cast<std::uint8_t>(row[i - bytes_per_pixel]) : 0;
      const int b = static_cast<std::uint8_t>(above[i]);
      const int c =
          i >= static_cast<size_t>(bytes_per_pixel) ? static_cast<std::uint8_t>(above[i - bytes_per_pixel]) : 0;
      // Filter 3 averages with integer division, rounding down as the decoder does.
      const int predictor = filter == 1   ? a
                            : filter == 2 ? b
                            : filter == 3 ? (a + b) / 2
                            : filter == 4 ? paeth(a, b, c)
                                          : 0;
      // The difference wraps modulo 256 through the uint8 cast, and the decoder undoes it by
      // adding the predictor back.
      out.push_back(static_cast<char>(static_cast<std::uint8_t>(row[i]) - predictor));
    }
    above = row;
  }
  return out;
}

std::string image_stream(const SeedPicture& s) {
  // Sub-byte depths compute to 0 (1-bit grey: 1 x 1 / 8), and PNG then counts one byte. 16-bit
  // RGBA gives 16 x 4 / 8 = 8.
  const int bytes_per_pixel = std::max(1, s.depth * channels(s.colour) / 8);
  int next_filter = 0;
  std::string raw;
  if (!s.interlaced) {
    std::vector<std::string> rows;
    for (std::uint32_t y = 0; y < s.h; ++y) rows.push_back(packed_row(s, y, 0, 1));
    raw = filtered(rows, bytes_per_pixel, next_filter);
  } else {
    // Adam7: each pass filtered on its own; passes without pixels are left out.
    constexpr std::uint32_t kPass[7][4] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                           {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
    for (const auto& p : kPass) {
      // A pass whose first column or row lies outside is dropped. A one-column picture, for
      // instance, loses the passes starting at x 4, 2 and 1.
      if (p[0] >= s.w || p[1] >= s.h) continue;
      std::vector<std::string> rows;
      for (std::uint32_t y = p[1]; y < s.h; y += p[3]) rows.push_back(packed_row(s, y, p[0], p[2]));
      raw += filtered(rows, bytes_per_pixel, next_filter);
    }
  }
  // All passes are compressed as one stream; encode splits it into IDATs only afterwards.
  return zlib(raw, s.zlib_level);
}

// The fields are width and height in big-endian order, then bit depth, colour type, compression 0,
// filter method 0 and the interlace flag.
std::string ihdr(std::uint32_t w, std::uint32_t h, std::uint8_t depth, Colour colour, bool interlaced) {
  return chunk("IHDR", be32(w) + be32(h) +
                           std::string{static_cast<char>(depth), static_cast<char>(colour), 0, 0,
                                       static_cast<char>(interlaced)});
}

std::string encode(const SeedPicture& s) {
  std::string file = kSignature + ihdr(s.w, s.h, s.depth, s.colour, s.interlaced) + s.before_idat;
  const std::string stream = image_stream(s);
  // idat_piece 0 gives the whole stream one IDAT. Otherwise a 100-byte stream with piece 64
  // becomes chunks of 64 and 36 bytes.
  const size_t piece = s.idat_piece ? s.idat_piece : stream.size();
  for (size_t at = 0; at < stream.size(); at += piece) file += chunk("IDAT", stream.substr(at, piece));
  return file + s.after_idat + chunk("IEND", "");
}

std::string palette(int entries) {
  std::string plte;
  // Writes entries x 3 bytes of a fixed pattern (i x 37 + 11, truncated to a byte), so the colours
  // differ from entry to entry.
  for (int i = 0; i < entries * 3; ++i) plte.push_back(static_cast<char>(i * 37 + 11));
  return chunk("PLTE", plte);
}

// Writes the value as a big-endian 16-bit field, the form the grey and RGB tRNS fields take.
std::string two_bytes(std::uint16_t v) { return {static_cast<char>(v >> 8), static_cast<char>(v)}; }

// The tRNS a picture of this kind can carry: a grey level, an RGB colour, palette alphas.
std::string trns_for(const SeedPicture& s) {
  switch (s.colour) {
    case kGrey: return chunk("tRNS", two_bytes(sample(s, 0, 0, 0)));
    case kRgb:
      return chunk("tRNS",
                   two_bytes(sample(s, 0, 0, 0)) + two_bytes(sample(s, 0, 0, 1)) + two_bytes(sample(s, 0, 0, 2)));
    // The explicit length keeps the leading NUL. Palettes get up to 6 alphas: 2 at depth 1, 4 at
    // depth 2, 6 at depths 4 and 8.
    case kPalette: return chunk("tRNS", std::string("\x00\x40\x80\xC0\xFF\x10", std::min(6, 1 << s.depth)));
    // The kinds that carry alpha get no tRNS, and every_kind skips their tRNS variant.
    default: return "";
  }
}

void every_kind(Writer& write) {
  // These are the fifteen colour type and depth pairs PNG allows.
  const std::pair<Colour, std::uint8_t> kinds[] = {{kGrey, 1},       {kGrey, 2},    {kGrey, 4},    {kGrey, 8},
                                                   {kGrey, 16},      {kRgb, 8},     {kRgb, 16},    {kPalette, 1},
                                                   {kPalette, 2},    {kPalette, 4}, {kPalette, 8}, {kGreyAlpha, 8},
                                                   {kGreyAlpha, 16}, {kRgba, 8},    {kRgba, 16}};
  for (const auto& [colour, depth] : kinds) {
    for (const bool interlaced : {false, true}) {
      for (const bool with_trns : {false, true}) {
        SeedPicture s;
        s.colour = colour;
        s.depth = depth;
        s.interlaced = interlaced;
        // A full 2^depth palette covers every index that sample can give.
        if (colour == kPalette) s.before_idat = palette(1 << depth);
        if (with_trns) {
          const std::string trns = trns_for(s);
          // Skipping here keeps an alpha kind from being written twice under the same picture.
          if (trns.empty()) continue;
          s.before_idat += trns;
        }
        write("kind-c" + std::to_string(colour) + "-d" + std::to_string(depth) + (interlaced ? "-adam7" : "") +
                  (with_trns ? "-trns" : ""),
              encode(s));
      }
    }
  }
  // Pictures of one pixel, one row and one column: the smallest passes and rows there are.
  for (const auto& [w, h] : {std::pair{1u, 1u}, std::pair{37u, 1u}, std::pair{1u, 37u}}) {
    for (const bool interlaced : {false, true}) {
      SeedPicture s;
      s.w = w;
      s.h = h;
      s.interlaced = interlaced;
      write("size-" + std::to_string(w) + "x" + std::to_string(h) + (interlaced ? "-adam7" : ""), encode(s));
    }
  }
  // The width sits at the 4096-pixel side the decoder accepts. 1-bit grey keeps each row to 512
  // bytes plus its filter byte.
  SeedPicture widest;
  widest.w = 4096;
  widest.h = 2;
  widest.colour = kGrey;
  widest.depth = 1;
  write("size-4096x2-grey1", encode(widest));
}

void palette_edges(Writer& write) {
  SeedPicture s;
  s.colour = kPalette;
  s.depth = 4;
  // Each seed copies s, so it starts from the plain 4-bit palette picture with only its chunks
  // changed.
  const auto with = [&](const std::string& before) {
    SeedPicture t = s;
    t.before_idat = before;
    return encode(t);
  };
  // Three entries are used while the 4-bit samples index up to 15.
  write("plte-fewer-entries-than-indices", with(palette(3)));
  write("plte-one-entry", with(palette(1)));
  write("plte-256-entries-8bit", [&] {
    SeedPicture t = s;
    t.depth = 8;
    t.before_idat = palette(256);
    return encode(t);
  }());
  write("plte-missing", with(""));
  write("plte-length-not-multiple-of-3", with(chunk("PLTE", std::string(10, '\x55'))));
  // The chunk holds 257 entries, one more than an 8-bit index can reach.
  write("plte-too-long", with(chunk("PLTE", std::string(257 * 3, '\x22'))));
  write("plte-twice", with(palette(16) + palette(4)));
  write("plte-trns-longer-than-palette", with(palette(4) + chunk("tRNS", std::string(16, '\x80'))));
  write("plte-trns-before-plte", with(chunk("tRNS", std::string(4, '\x80')) + palette(16)));
  write("plte-trns-empty", with(palette(16) + chunk("tRNS", "")));
  SeedPicture suggested;
  suggested.colour = kRgb;
  suggested.before_idat = palette(8);
  write("plte-in-rgb", encode(suggested));
  SeedPicture grey_plte;
  grey_plte.colour = kGrey;
  grey_plte.before_idat = palette(8);
  write("plte-in-grey", encode(grey_plte));
}

void trns_edges(Writer& write) {
  SeedPicture s;
  s.colour = kGrey;
  s.depth = 2;
  s.before_idat = chunk("tRNS", two_bytes(0x0102));  // bits above the depth
  write("trns-grey2-high-bits", encode(s));
  s.before_idat = chunk("tRNS", std::string("\x00", 1));
  write("trns-grey-short", encode(s));
  s.colour = kGreyAlpha;
  s.depth = 8;
  s.before_idat = chunk("tRNS", two_bytes(1));
  write("trns-in-grey-alpha", encode(s));
  s.colour = kRgb;
  s.before_idat = chunk("tRNS", two_bytes(1));
  write("trns-rgb-short", encode(s));
  s.colour = kGrey;
  s.depth = 4;
  s.before_idat = "";
  s.after_idat = chunk("tRNS", two_bytes(3));
  write("trns-after-idat", encode(s));
}

void idat_splits(Writer& write) {
  SeedPicture s;
  s.colour = kRgb;
  for (const size_t piece : {1, 7, 64}) {
    s.idat_piece = piece;
    write("idat-pieces-of-" + std::to_string(piece), encode(s));
  }
  s.idat_piece = 0;
  s.zlib_level = 0;
  write("idat-stored-blocks", encode(s));
  s.zlib_level = 1;
  s.interlaced = true;
  s.idat_piece = 5;
  write("idat-pieces-adam7", encode(s));

  // Empty image chunks between the pieces, and an ancillary chunk in the middle.
  SeedPicture plain;
  const std::string whole = encode(plain);
  // find gives the "IDAT" type, and 4 bytes back is the chunk's length field. plain has no extra
  // chunks, so head is the signature and IHDR.
  const size_t idat = whole.find("IDAT") - 4;
  const std::string head = whole.substr(0, idat);
  // image_stream is deterministic, so this is the same stream that whole holds.
  const std::string stream = image_stream(plain);
  const size_t half = stream.size() / 2;
  write("idat-with-empty-chunks", head + chunk("IDAT", "") + chunk("IDAT", stream.substr(0, half)) + chunk("IDAT", "") +
                                      chunk("IDAT", stream.substr(half)) + chunk("IEND", ""));
  write("idat-interrupted", head + chunk("IDAT", stream.substr(0, half)) + chunk("tEXt", std::string("k\0v", 3)) +
                                chunk("IDAT", stream.substr(half)) + chunk("IEND", ""));
  write("idat-none", head + chunk("IEND", ""));
  std::string trailing = stream;
  trailing += "garbage after the stream";
  write("idat-trailing-bytes", head + chunk("IDAT", trailing) + chunk("IEND", ""));
  write("idat-too-short", head + chunk("IDAT", stream.substr(0, half)) + chunk("IEND", ""));
}

void ancillary(Writer& write) {
  const std::string icc_profile = zlib(std::string(128, '\x01'), 9);
  SeedPicture s;
  // The iCCP data is the name "profile", its terminating NUL, then compression method 0 before the
  // zlib data.
  s.before_idat = chunk("gAMA", be32(45455)) + chunk("cHRM", std::string(32, '\x01')) + chunk("sRGB", "\x00") +
                  chunk("iCCP", std::string("profile\0\0", 9) + icc_profile) + chunk("sBIT", "\x08\x08\x08\x08") +
                  chunk("bKGD", std::string(6, '\0')) + chunk("pHYs", be32(2835) + be32(2835) + "\x01") +
                  chunk("tIME", std::string("\x07\xE6\x01\x02\x03\x04\x05", 7)) + chunk("sTER", std::string(1, '\0')) +
                  chunk("tEXt", std::string("Title\0seed", 10)) +
                  chunk("zTXt", std::string("Comment\0\0", 9) + zlib("a compressed comment", 9)) +
                  chunk("iTXt", std::string("Author\0\0\0en\0\0glimwick", 22)) + chunk("prVt", "private");
  write("ancillary-all", encode(s));
  std::string damaged = chunk("tEXt", std::string("Title\0damaged", 13));
  // A chunk ends with its CRC, so this changes the CRC's last byte and leaves the text intact.
  damaged[damaged.size() - 1] ^= 1;
  s.before_idat = damaged;
  write("ancillary-bad-crc", encode(s));
  s.before_idat = chunk("iCCP", std::string("broken\0\0", 8) + "not zlib");
  write("ancillary-broken-iccp", encode(s));
}

void truncations(Writer& write) {
  SeedPicture s;
  s.colour = kRgba;
  const std::string whole = encode(s);
  const size_t idat = whole.find("IDAT") - 4;
  const size_t iend = whole.find("IEND") - 4;
  // The cuts fall after the signature (8), inside IHDR's data (20), just after IHDR (8 + 25 = 33),
  // after IDAT's length and type, midway through IDAT's data, and at IEND's start.
  for (const size_t cut : {size_t{8}, size_t{20}, size_t{33}, idat + 8, idat + (iend - idat) / 2, iend})
    write("cut-at-" + std::to_string(cut), whole.substr(0, cut));
  write("extra-after-iend", whole + "extra bytes after the end");
  std::string bad_ihdr_crc = whole;
  // Byte 29 is the first byte of IHDR's CRC: 8 signature bytes, 8 of length and type, then 13 of
  // data.
  bad_ihdr_crc[29] ^= 1;
  write("ihdr-bad-crc", bad_ihdr_crc);
}

}  // namespace

int main(int argc, char** argv) {
  // All the groups write into one directory, so every seed name has to be unique; a repeated name
  // would overwrite the earlier seed while the count still rises.
  return write_seed_corpus(argc, argv, ".png", [](Writer& write) {
    every_kind(write);
    palette_edges(write);
    trns_edges(write);
    idat_splits(write);
    ancillary(write);
    truncations(write);
  });
}
