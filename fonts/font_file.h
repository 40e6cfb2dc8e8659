// What the launcher reads of a font file itself before it hands the font to the GUI library:
// whether the file is a font the library can draw from, which faces a collection (.ttc) holds,
// what each face is called, how large it draws, and which characters it has. The library
// trusts the offsets in a font; here every offset and length is checked against the file, so a
// file cut short, damaged or not a font at all is refused before the library ever reads it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

// A font file's bytes, read a piece at a time: from a file on disk, where a whole font may be
// tens of megabytes, or from memory.
class FontBytes {
 public:
  // Reads exactly `bytes` bytes at `offset` into `out`; false when they are not there.
  using Read = std::function<bool(std::uint64_t offset, void* out, std::size_t bytes)>;
  FontBytes(std::uint64_t size, Read read) : size_(size), read_(std::move(read)) {}
  // `size` bytes at `data`, which must outlive the FontBytes.
  static FontBytes in_memory(const void* data, std::size_t size);

  std::uint64_t size() const { return size_; }
  // The `bytes` bytes at `offset`; none when they lie (partly) outside the file or cannot be read.
  std::optional<std::string> piece(std::uint64_t offset, std::uint64_t bytes) const;

 private:
  std::uint64_t size_;
  Read read_;
};

// The character map of one face, as the GUI library's rasteriser reads it: the last Unicode
// subtable the face lists, of format 0, 4, 6, 12 or 13 (other formats map nothing).
class CharacterMap {
 public:
  CharacterMap() = default;
  CharacterMap(std::string subtable, std::uint32_t glyph_count);
  // Whether the face draws `cp` with a glyph of its own (not its "missing" glyph 0).
  bool has(char32_t cp) const;

 private:
  std::uint32_t glyph_of(char32_t cp) const;
  std::string subtable_;
  std::uint32_t glyph_count_ = 0;
};

struct FontFaceInfo {
  std::string family;  // the face's family name as Windows lists it; may be empty
  // The face's vertical metrics, in font units: the library sizes a face so that ascent minus
  // descent spans the font size in pixels.
  int units_per_em = 0;
  int ascent = 0;
  int descent = 0;  // negative below the baseline
  CharacterMap characters;

  // Pixels of em per pixel of font size.
  float em_per_size() const { return static_cast<float>(units_per_em) / static_cast<float>(ascent - descent); }
};

// How many faces the font holds: 1 for a single font (.ttf, .otf), the count of a collection,
// 0 for anything that is not a TrueType or OpenType font.
int font_face_count(const FontBytes& font);

// Face `index` of the font (0 for a single font), when the library can draw from it: its
// tables all lie within the file, the tables the rasteriser needs are there and agree with
// each other (glyph count, metrics, glyph locations, character map), and its glyphs are
// outlines (TrueType or CFF), not pictures. None otherwise.
std::optional<FontFaceInfo> read_font_face(const FontBytes& font, int index);

// The index of the face whose family name is `family`, else the first whose family name begins
// with it, else 0.
int face_of_family(const FontBytes& font, std::string_view family);
