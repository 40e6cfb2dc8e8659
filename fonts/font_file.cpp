/*
 * Reads font files, single fonts or collections, through a FontBytes reader that fetches byte
 * ranges only when asked. It checks a face the way the rasteriser will later read it and returns
 * the face's metrics, character map and family name. read_font_face follows a fixed order:
 * face_start finds the face, read_tables reads its table directory, then head, maxp and hhea are
 * read and their numbers checked. Next come the glyph locations or the CFF table, then
 * read_character_map, then family_of. A number read from outside a buffer reads as 0, and every
 * range is checked with fits before any piece is read. face_of_family picks a face by family name.
 */
#include "fonts/font_file.h"

#include <cstring>
#include <vector>

#include "platform/text.h"

namespace {

// Far more than any real font holds, few enough that a damaged count cannot have the launcher
// read on and on.
constexpr std::uint32_t kMostFaces = 256;
constexpr std::uint16_t kMostTables = 512;
// A Unicode subtable larger than 16 MiB is refused rather than copied into memory.
constexpr std::uint64_t kMostMapBytes = 16u << 20;
// A name table larger than 1 MiB is not read, so the face's family stays empty.
constexpr std::uint64_t kMostNameBytes = 1u << 20;
// read_font_face requires this value at byte 12 of the head table.
constexpr std::uint32_t kHeadMagic = 0x5F0F3CF5u;

// Packs four characters big-endian, so tag("head") is 0x68656164; this is why "CFF " needs its
// trailing space to make four bytes.
constexpr std::uint32_t tag(const char (&name)[5]) {
  return static_cast<std::uint32_t>(static_cast<unsigned char>(name[0])) << 24 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(name[1])) << 16 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(name[2])) << 8 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(name[3]));
}

// Big-endian numbers in `bytes`; 0 where `at` lies outside them.
std::uint32_t u8_at(std::string_view bytes, std::uint64_t at) {
  // Reading past the end gives 0 instead of failing, so a damaged length yields zeros that later
  // checks reject, never a read outside the buffer.
  return at < bytes.size() ? static_cast<unsigned char>(bytes[at]) : 0u;
}
std::uint16_t u16(std::string_view bytes, std::uint64_t at) {
  // For example, the bytes 0x01 0x02 give 0x0102.
  return static_cast<std::uint16_t>(u8_at(bytes, at) << 8 | u8_at(bytes, at + 1));
}
std::int16_t s16(std::string_view bytes, std::uint64_t at) { return static_cast<std::int16_t>(u16(bytes, at)); }
std::uint32_t u32(std::string_view bytes, std::uint64_t at) {
  return static_cast<std::uint32_t>(u16(bytes, at)) << 16 | u16(bytes, at + 2);
}

// Checks offset first so that size - offset cannot wrap. With offset 10, length 5 and size 12, the
// check is 5 <= 2, which is false.
bool fits(std::uint64_t offset, std::uint64_t length, std::uint64_t size) {
  return offset <= size && length <= size - offset;
}

struct Table {
  std::uint64_t offset = 0, length = 0;
  bool found = false;
};

// The tables the rasteriser reads, and the name table.
struct Tables {
  Table cmap, head, hhea, hmtx, maxp, loca, glyf, cff, name;

  // Tags the launcher does not use give nullptr and are skipped.
  Table* slot(std::uint32_t t) {
    switch (t) {
      case tag("cmap"): return &cmap;
      case tag("head"): return &head;
      case tag("hhea"): return &hhea;
      case tag("hmtx"): return &hmtx;
      case tag("maxp"): return &maxp;
      case tag("loca"): return &loca;
      case tag("glyf"): return &glyf;
      case tag("CFF "): return &cff;
      case tag("name"): return &name;
      default: return nullptr;
    }
  }
};

// 0x00010000 and 'true' mark TrueType outlines and 'OTTO' marks CFF outlines.
bool is_single_font(std::uint32_t version) {
  return version == 0x00010000u || version == tag("OTTO") || version == tag("true");
}

// Where face `index` starts: a collection lists its faces' offsets, a single font is face 0.
std::optional<std::uint64_t> face_start(const FontBytes& font, int index) {
  // A collection keeps its face count at byte 8 and then one 4-byte offset per face from byte 12,
  // so face 2's offset lies at bytes 20 to 23.
  const std::optional<std::string> header = font.piece(0, 12);
  if (!header || index < 0) return std::nullopt;
  if (u32(*header, 0) == tag("ttcf")) {
    const std::uint32_t count = u32(*header, 8);
    if (count == 0 || count > kMostFaces || static_cast<std::uint32_t>(index) >= count) return std::nullopt;
    const std::optional<std::string> offset = font.piece(12 + 4ull * static_cast<std::uint64_t>(index), 4);
    if (!offset) return std::nullopt;
    return u32(*offset, 0);
  }
  // A font that is not a collection has only face 0.
  if (index != 0 || !is_single_font(u32(*header, 0))) return std::nullopt;
  return 0;
}

// The face's table directory. A table reaching past the end of the file means the file was cut
// short (or its directory is damaged): the face is refused.
std::optional<Tables> read_tables(const FontBytes& font, std::uint64_t start) {
  const std::optional<std::string> header = font.piece(start, 12);
  if (!header || !is_single_font(u32(*header, 0))) return std::nullopt;
  // Each directory record has 16 bytes: the tag, a checksum, the offset at byte 8 and the length
  // at byte 12.
  const std::uint16_t count = u16(*header, 4);
  if (count == 0 || count > kMostTables) return std::nullopt;
  const std::optional<std::string> records = font.piece(start + 12, 16ull * count);
  if (!records) return std::nullopt;
  Tables tables;
  for (std::uint64_t at = 0; at < records->size(); at += 16) {
    const Table table{u32(*records, at + 8), u32(*records, at + 12), true};
    // One record that does not fit refuses the whole face, even when its tag is one the launcher
    // never reads.
    if (!fits(table.offset, table.length, font.size())) return std::nullopt;
    Table* slot = tables.slot(u32(*records, at));
    if (slot && !slot->found) *slot = table;  // the rasteriser takes the first of a tag
  }
  return tables;
}

std::optional<std::string> table_bytes(const FontBytes& font, const Table& table, std::uint64_t least,
                                       std::uint64_t most = UINT64_MAX) {
  // Also refuses a table shorter than `least` or longer than `most`, so callers can read fixed
  // fields without checking each one.
  if (!table.found || table.length < least || table.length > most) return std::nullopt;
  return font.piece(table.offset, table.length);
}

// Every glyph location lies within the glyph table.
bool glyph_locations_fit(const FontBytes& font, const Tables& tables, std::uint32_t glyphs, bool long_offsets) {
  // Short entries hold half the byte offset, so a stored 0x0100 means byte 512. There are glyphs +
  // 1 entries because the last one marks where the final glyph ends: 3 glyphs with short entries
  // need 8 bytes.
  const std::uint64_t entry = long_offsets ? 4 : 2;
  const std::optional<std::string> loca = table_bytes(font, tables.loca, (glyphs + 1ull) * entry);
  if (!loca) return false;
  for (std::uint64_t i = 0; i <= glyphs; ++i) {
    const std::uint64_t at = long_offsets ? u32(*loca, i * 4) : 2ull * u16(*loca, i * 2);
    if (at > tables.glyf.length) return false;
  }
  return true;
}

// A format 4 subtable the rasteriser can search: its binary-search header agrees with its
// segment count, and every glyph index it points to lies within it.
bool segment_map_fits(std::string_view map) {
  // The segment count doubled sits at byte 6; the end codes start at byte 14. The start codes,
  // deltas and range offsets each follow after seg_x2 more bytes, so 16 + 4·seg_x2 bytes are the
  // least a subtable can hold.
  const std::uint32_t seg_x2 = u16(map, 6);
  if (map.size() < 16 || seg_x2 == 0 || seg_x2 % 2 != 0 || map.size() < 16ull + 4ull * seg_x2) return false;
  std::uint32_t power = 1, log2 = 0;
  while (power * 2 <= seg_x2 / 2) power *= 2, ++log2;
  if (u16(map, 8) != 2 * power || u16(map, 10) != log2 || u16(map, 12) != seg_x2 - 2 * power) return false;
  // A segment with a nonzero range offset reads glyphs from an array starting range bytes past its
  // own offset, one entry per code point from first to last. That whole array must lie inside the
  // subtable.
  for (std::uint32_t i = 0; i < seg_x2 / 2; ++i) {
    const std::uint64_t range_at = 16ull + 3ull * seg_x2 + 2ull * i;
    const std::uint16_t range = u16(map, range_at);
    const std::uint16_t first = u16(map, 16ull + seg_x2 + 2ull * i), last = u16(map, 14ull + 2ull * i);
    if (range == 0 || last < first) continue;
    if (!fits(range_at + range, 2ull * (last - first) + 2, map.size())) return false;
  }
  return true;
}

// The subtable's own length, where its format says it lies.
std::uint64_t subtable_length(std::string_view head, std::uint16_t format) {
  switch (format) {
    case 0:
    case 4:
    case 6: return u16(head, 2);
    case 12:
    case 13: return u32(head, 4);
    default: return 0;
  }
}

bool subtable_fits(std::string_view map, std::uint16_t format) {
  switch (format) {
    // A 6-byte header plus one glyph byte for each of 256 codes.
    case 0: return map.size() >= 262;
    case 4: return segment_map_fits(map);
    // The entry count is at byte 8, followed by 2-byte glyphs from byte 10.
    case 6: return map.size() >= 10 && fits(10, 2ull * u16(map, 8), map.size());
    case 12:
    // The group count is at byte 12, followed by 12-byte groups from byte 16.
    case 13: return map.size() >= 16 && fits(16, 12ull * u32(map, 12), map.size());
    default: return false;
  }
}

// The Unicode subtable the rasteriser reads: the last one listed for platform 0 (Unicode) or
// for platform 3 (Windows) with encoding 1 or 10. None when the face has no such subtable (the
// rasteriser refuses it) or it does not fit; an empty map when its format maps nothing the
// launcher asks for.
std::optional<CharacterMap> read_character_map(const FontBytes& font, const Table& cmap, std::uint32_t glyphs) {
  const std::optional<std::string> header = table_bytes(font, cmap, 4);
  if (!header) return std::nullopt;
  // Each encoding record has 8 bytes: platform, encoding, and the subtable's offset from the start
  // of cmap.
  const std::uint16_t count = u16(*header, 2);
  if (4ull + 8ull * count > cmap.length) return std::nullopt;
  const std::optional<std::string> records = font.piece(cmap.offset + 4, 8ull * count);
  if (!records) return std::nullopt;
  std::optional<std::uint64_t> chosen;
  for (std::uint64_t at = 0; at < records->size(); at += 8) {
    const std::uint16_t platform = u16(*records, at), encoding = u16(*records, at + 2);
    // A later match replaces an earlier one, so the last one listed wins.
    if (platform == 0 || (platform == 3 && (encoding == 1 || encoding == 10))) chosen = u32(*records, at + 4);
  }
  if (!chosen || *chosen + 8 > cmap.length) return std::nullopt;
  const std::optional<std::string> head = font.piece(cmap.offset + *chosen, 8);
  if (!head) return std::nullopt;
  const std::uint16_t format = u16(*head, 0);
  const std::uint64_t length = subtable_length(*head, format);
  if (length == 0) return CharacterMap();  // a format that maps nothing the launcher asks for
  // The subtable must end inside the cmap table, not just inside the file.
  if (length > kMostMapBytes || !fits(*chosen, length, cmap.length)) return std::nullopt;
  std::optional<std::string> map = font.piece(cmap.offset + *chosen, length);
  if (!map || !subtable_fits(*map, format)) return std::nullopt;
  return CharacterMap(std::move(*map), glyphs);
}

struct NameChoice {
  // Rank 0 means nothing is chosen yet, and a record of rank 0 never replaces it.
  int rank = 0;
  std::string utf8;
};

// Name `id`: Windows' English name first, then any Windows name, then the Macintosh one.
std::string face_name(std::string_view names, std::uint16_t wanted_id) {
  const std::uint16_t count = u16(names, 2), storage = u16(names, 4);
  NameChoice best;
  // Stops at the stated count or at the end of the records, whichever comes first.
  for (std::uint64_t i = 0; i < count && 6 + 12 * (i + 1) <= names.size(); ++i) {
    const std::uint64_t at = 6 + 12 * i;
    const std::uint16_t platform = u16(names, at), encoding = u16(names, at + 2), language = u16(names, at + 4);
    const std::uint16_t id = u16(names, at + 6), length = u16(names, at + 8), offset = u16(names, at + 10);
    const bool windows = platform == 3 && (encoding == 1 || encoding == 10);
    // Windows US English (0x409) ranks 3, other Windows names rank 2 and Macintosh Roman ranks 1.
    // Because a name must rank strictly higher to replace another, the first name of the best rank
    // is kept.
    const int rank = windows ? (language == 0x409 ? 3 : 2) : (platform == 1 && encoding == 0 ? 1 : 0);
    // The storage offset at byte 4 plus the record's own offset gives where the text starts.
    if (id != wanted_id || rank <= best.rank || !fits(storage + std::uint64_t{offset}, length, names.size())) continue;
    const std::string_view text = names.substr(storage + std::uint64_t{offset}, length);
    best.rank = rank;
    best.utf8.clear();
    if (windows) {
      std::u16string utf16;
      // Windows names are big-endian UTF-16; a trailing odd byte is dropped.
      for (std::uint64_t c = 0; c + 1 < text.size(); c += 2) utf16.push_back(static_cast<char16_t>(u16(text, c)));
      best.utf8 = platform::utf8_from_utf16(utf16);
    } else {
      // Macintosh bytes outside ASCII become '?' rather than being decoded.
      for (const char c : text) best.utf8.push_back(static_cast<unsigned char>(c) < 0x80 ? c : '?');
    }
  }
  return best.utf8;
}

std::string family_of(const FontBytes& font, const Tables& tables) {
  // Name ID 1 holds the family; the result is empty when the name table is missing, shorter than 6
  // bytes or over 1 MiB.
  const std::optional<std::string> names = table_bytes(font, tables.name, 6, kMostNameBytes);
  return names ? face_name(*names, 1) : std::string();
}

}  // namespace

FontBytes FontBytes::in_memory(const void* data, std::size_t size) {
  // The reader keeps only the pointer, so `data` must stay alive for as long as this FontBytes or
  // any copy of it reads.
  return FontBytes(size, [data, size](std::uint64_t offset, void* out, std::size_t bytes) {
    if (!fits(offset, bytes, size)) return false;
    std::memcpy(out, static_cast<const char*>(data) + offset, bytes);
    return true;
  });
}

std::optional<std::string> FontBytes::piece(std::uint64_t offset, std::uint64_t bytes) const {
  // The SIZE_MAX check matters where size_t is narrower than 64 bits. A zero-length piece returns
  // an empty string without calling the reader.
  if (!fits(offset, bytes, size_) || bytes > SIZE_MAX) return std::nullopt;
  std::string out(static_cast<std::size_t>(bytes), '\0');
  if (bytes > 0 && !read_(offset, out.data(), out.size())) return std::nullopt;
  return out;
}

CharacterMap::CharacterMap(std::string subtable, std::uint32_t glyph_count)
    : subtable_(std::move(subtable)), glyph_count_(glyph_count) {}

bool CharacterMap::has(char32_t cp) const {
  const std::uint32_t glyph = glyph_of(cp);
  // Glyph 0 is the missing glyph, and a glyph at or past the face's count is not in the face: with
  // 100 glyphs, a map giving 150 answers false.
  return glyph != 0 && glyph < glyph_count_;
}

// The glyph the rasteriser finds for `cp`, searched the way it searches.
std::uint32_t CharacterMap::glyph_of(char32_t cp) const {
  const std::string_view map = subtable_;
  if (map.size() < 2) return 0;
  switch (u16(map, 0)) {
    // Format 0 stores one glyph byte per code, starting at byte 6.
    case 0: return cp < 256 ? u8_at(map, 6 + cp) : 0;
    case 6: {
      // Format 6 stores the first code at byte 6 and the entry count at byte 8.
      const std::uint32_t first = u16(map, 6), count = u16(map, 8);
      return cp >= first && cp < first + count ? u16(map, 10 + 2ull * (cp - first)) : 0;
    }
    case 4: {
      // Format 4 covers only the Basic Multilingual Plane.
      if (cp > 0xFFFF) return 0;
      // Ends at the segment whose end code is the first one ≥ cp. With ends 0x40, 0x80, 0xC0,
      // 0x100 and 0xFFFF (range 4, selector 2, shift 1) and cp 0x90: cp ≥ 0x80 moves the search to
      // byte 16; stepping back gives 14; 0x90 > 0xC0 fails; 0x90 > 0x80 moves it to 16; adding 2
      // gives 18, which is item 2.
      const std::uint64_t segments = u16(map, 6) / 2;
      std::uint64_t range = u16(map, 8) / 2, selector = u16(map, 10), shift = u16(map, 12) / 2;
      const std::uint64_t ends = 14;
      std::uint64_t search = ends;
      if (cp >= u16(map, search + shift * 2)) search += shift * 2;
      search -= 2;
      for (; selector > 0; --selector) {
        range /= 2;
        if (cp > u16(map, search + range * 2)) search += range * 2;
      }
      search += 2;
      const std::uint64_t item = (search - ends) / 2;
      // Start codes lie 2 bytes past the end codes plus their padding, so a segment's start code
      // is at 16 + seg_x2 + 2·item.
      const std::uint16_t first = u16(map, 14 + segments * 2 + 2 + 2 * item), last = u16(map, ends + 2 * item);
      if (cp < first || cp > last) return 0;
      const std::uint64_t range_at = 14 + segments * 6 + 2 + 2 * item;
      const std::uint16_t offset = u16(map, range_at);
      // The delta is added modulo 65536 through the 16-bit cast.
      if (offset == 0) return static_cast<std::uint16_t>(cp + s16(map, 14 + segments * 4 + 2 + 2 * item));
      // The glyph array is reached from the range offset's own position, then 2 bytes per code
      // point past first.
      return u16(map, range_at + offset + 2ull * (cp - first));
    }
    case 12:
    case 13: {
      const bool one_glyph = u16(map, 0) == 13;
      // Binary search over groups sorted by first code. For a group from 0x4E00 to 0x4E10 starting
      // at glyph 500, cp 0x4E03 gives 503 in format 12 and 500 in format 13.
      std::uint64_t low = 0, high = u32(map, 12);
      while (low < high) {
        const std::uint64_t mid = low + (high - low) / 2, at = 16 + mid * 12;
        const std::uint32_t first = u32(map, at), last = u32(map, at + 4);
        if (cp < first) {
          high = mid;
        } else if (cp > last) {
          low = mid + 1;
        } else {
          return u32(map, at + 8) + (one_glyph ? 0 : cp - first);
        }
      }
      return 0;
    }
    default: return 0;
  }
}

// 0 means the bytes are not a font it knows. A collection counts only when its whole offset list
// fits in the file.
int font_face_count(const FontBytes& font) {
  const std::optional<std::string> header = font.piece(0, 12);
  if (!header) return 0;
  if (u32(*header, 0) == tag("ttcf")) {
    const std::uint32_t count = u32(*header, 8);
    return count <= kMostFaces && fits(12, 4ull * count, font.size()) ? static_cast<int>(count) : 0;
  }
  return is_single_font(u32(*header, 0)) ? 1 : 0;
}

std::optional<FontFaceInfo> read_font_face(const FontBytes& font, int index) {
  const std::optional<std::uint64_t> start = face_start(font, index);
  const std::optional<Tables> tables = start ? read_tables(font, *start) : std::nullopt;
  if (!tables) return std::nullopt;
  // These are the least lengths holding the fields read below: indexToLocFormat at byte 50 of
  // head, numGlyphs at byte 4 of maxp, numberOfHMetrics at byte 34 of hhea.
  const std::optional<std::string> head = table_bytes(font, tables->head, 54);
  const std::optional<std::string> maxp = table_bytes(font, tables->maxp, 6);
  const std::optional<std::string> hhea = table_bytes(font, tables->hhea, 36);
  if (!head || !maxp || !hhea || !tables->hmtx.found || u32(*head, 12) != kHeadMagic) return std::nullopt;

  FontFaceInfo face;
  face.units_per_em = u16(*head, 18);
  const std::int16_t location_format = s16(*head, 50);
  const std::uint32_t glyphs = u16(*maxp, 4);
  face.ascent = s16(*hhea, 4);
  face.descent = s16(*hhea, 6);
  const std::uint32_t long_metrics = u16(*hhea, 34);
  // hmtx needs 4 bytes per full metric and 2 per remaining glyph: 10 glyphs with 3 full metrics
  // need 12 + 14 = 26 bytes.
  if (face.units_per_em < 16 || face.units_per_em > 16384 || glyphs == 0 || face.ascent - face.descent <= 0 ||
      long_metrics == 0 || long_metrics > glyphs ||
      tables->hmtx.length < 4ull * long_metrics + 2ull * (glyphs - long_metrics)) {
    return std::nullopt;
  }
  // TrueType outlines when there is a glyph table, else CFF ones; anything else is pictures or
  // nothing the rasteriser draws.
  if (tables->glyf.found) {
    // Location format 0 means short entries and 1 means long entries; any other value is refused.
    if (location_format < 0 || location_format > 1 ||
        !glyph_locations_fit(font, *tables, glyphs, location_format == 1)) {
      return std::nullopt;
    }
  } else if (!tables->cff.found || tables->cff.length == 0) {
    return std::nullopt;
  }
  std::optional<CharacterMap> characters = read_character_map(font, tables->cmap, glyphs);
  if (!characters) return std::nullopt;
  face.characters = std::move(*characters);
  face.family = family_of(font, *tables);
  return face;
}

// An exact family match returns at once. Otherwise the first face whose family starts with
// `family` is chosen, so "Sans" can find "Sans Mono", and failing both, face 0. Faces whose
// directory cannot be read are skipped.
int face_of_family(const FontBytes& font, std::string_view family) {
  const int count = font_face_count(font);
  int beginning = -1;
  for (int i = 0; i < count; ++i) {
    const std::optional<std::uint64_t> start = face_start(font, i);
    const std::optional<Tables> tables = start ? read_tables(font, *start) : std::nullopt;
    if (!tables) continue;
    const std::string name = family_of(font, *tables);
    if (name == family) return i;
    if (beginning < 0 && name.starts_with(family)) beginning = i;
  }
  return beginning < 0 ? 0 : beginning;
}
