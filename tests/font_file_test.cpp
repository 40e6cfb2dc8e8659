// What the launcher reads of a font file before the GUI library gets it: faces, family names,
// the character map (read exactly as the library's rasteriser reads it), and the refusal of
// anything cut short, damaged or not a font at all.
#include <gtest/gtest.h>
#include <imgui.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "fonts/font_file.h"

namespace fs = std::filesystem;

namespace {

std::string bytes_of(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The CJK collection the tests use, when the machine has it (scripts/bootstrap.sh installs it).
std::optional<std::string> cjk_collection() {
  std::error_code ec;
  if (!fs::is_regular_file(GLIMWICK_CJK_FONT_FILE, ec)) return std::nullopt;
  return bytes_of(GLIMWICK_CJK_FONT_FILE);
}

FontBytes view(const std::string& bytes) { return FontBytes::in_memory(bytes.data(), bytes.size()); }

std::uint32_t get32(const std::string& b, std::size_t at) {
  std::uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v = v << 8 | static_cast<unsigned char>(b[at + i]);
  return v;
}
std::uint16_t get16(const std::string& b, std::size_t at) {
  return static_cast<std::uint16_t>(static_cast<unsigned char>(b[at]) << 8 | static_cast<unsigned char>(b[at + 1]));
}
void put16(std::string& b, std::size_t at, std::uint16_t v) {
  b[at] = static_cast<char>(v >> 8);
  b[at + 1] = static_cast<char>(v);
}
void put32(std::string& b, std::size_t at, std::uint32_t v) {
  put16(b, at, static_cast<std::uint16_t>(v >> 16));
  put16(b, at + 2, static_cast<std::uint16_t>(v));
}

// Where a table of a single font lies, and where its directory record is: to aim damage.
struct Spot {
  std::size_t record, offset, length;
};
Spot table_of(const std::string& font, const char* tag) {
  const std::uint16_t count = get16(font, 4);
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t record = 12 + 16 * i;
    if (font.compare(record, 4, tag) == 0) return {record, get32(font, record + 8), get32(font, record + 12)};
  }
  ADD_FAILURE() << "no table " << tag;
  return {0, 0, 0};
}
// The place of the character map's subtable for platform and encoding.
std::size_t subtable_of(const std::string& font, std::uint16_t platform, std::uint16_t encoding) {
  const Spot cmap = table_of(font, "cmap");
  for (std::size_t i = 0; i < get16(font, cmap.offset + 2); ++i) {
    const std::size_t record = cmap.offset + 4 + 8 * i;
    if (get16(font, record) == platform && get16(font, record + 2) == encoding) {
      return cmap.offset + get32(font, record + 4);
    }
  }
  ADD_FAILURE() << "no subtable " << platform << "," << encoding;
  return 0;
}
// DejaVu Sans as the rasteriser would read it through its format 4 map: its last Unicode
// subtable (format 12, platform 3 encoding 10) is moved to a platform nobody reads.
std::string with_segment_map(std::string font) {
  const Spot cmap = table_of(font, "cmap");
  for (std::size_t i = 0; i < get16(font, cmap.offset + 2); ++i) {
    const std::size_t record = cmap.offset + 4 + 8 * i;
    if (get16(font, record) == 3 && get16(font, record + 2) == 10) put16(font, record, 7);
    if (get16(font, record) == 0 && get16(font, record + 2) == 4) put16(font, record, 7);
  }
  return font;
}

TEST(FontFile, ReadsTheFacesOfASingleFontAndOfACollection) {
  const std::string dejavu = bytes_of(GLIMWICK_FONT_FILE);
  EXPECT_EQ(font_face_count(view(dejavu)), 1);
  const std::optional<FontFaceInfo> latin = read_font_face(view(dejavu), 0);
  ASSERT_TRUE(latin);
  EXPECT_EQ(latin->family, "DejaVu Sans");
  EXPECT_EQ(latin->units_per_em, 2048);
  EXPECT_GT(latin->em_per_size(), 0.5f);
  EXPECT_LT(latin->em_per_size(), 1.0f);
  for (const char32_t cp : {U'A', U'\u00E9', U'\u0416', U'\u2026', U'\uFFFD'}) {
    EXPECT_TRUE(latin->characters.has(cp)) << static_cast<std::uint32_t>(cp);
  }
  for (const char32_t cp : {U'\u65E5', U'\uD55C', U'\u3042', U'\U00020000'}) {
    EXPECT_FALSE(latin->characters.has(cp)) << static_cast<std::uint32_t>(cp);
  }
  EXPECT_FALSE(read_font_face(view(dejavu), 1)) << "a single font has face 0 only";
  EXPECT_FALSE(read_font_face(view(dejavu), -1));

  const std::optional<std::string> cjk = cjk_collection();
  if (!cjk) GTEST_SKIP() << GLIMWICK_CJK_FONT_FILE << " is missing (scripts/bootstrap.sh installs fonts-noto-cjk)";
  const int faces = font_face_count(view(*cjk));
  ASSERT_GT(faces, 4);
  for (int i = 0; i < faces; ++i) {
    const std::optional<FontFaceInfo> face = read_font_face(view(*cjk), i);
    ASSERT_TRUE(face) << i;
    EXPECT_TRUE(face->family.starts_with("Noto Sans")) << face->family;
    for (const char32_t cp : {U'\u65E5', U'\u672C', U'\u3042', U'\uD55C', U'\u4E2D'}) {
      EXPECT_TRUE(face->characters.has(cp)) << i;
    }
    EXPECT_EQ(face_of_family(view(*cjk), face->family), i) << face->family;
  }
  EXPECT_FALSE(read_font_face(view(*cjk), faces));
  // A family named by its beginning is the first face whose name begins so; no match is face 0.
  const int korean = face_of_family(view(*cjk), "Noto Sans CJK KR");
  EXPECT_EQ(read_font_face(view(*cjk), korean)->family, "Noto Sans CJK KR");
  EXPECT_EQ(face_of_family(view(*cjk), "Noto Sans"), 0);
  EXPECT_EQ(face_of_family(view(*cjk), "Yu Gothic UI"), 0);
  // East Asian faces draw their em smaller for the same size: the launcher makes up for that.
  EXPECT_LT(read_font_face(view(*cjk), 0)->em_per_size(), latin->em_per_size());
}

// Every character of the Basic Multilingual Plane the map says a face has is one the GUI
// library finds a glyph for, and the other way round: a font merged for a character then
// really draws it.
TEST(FontFile, MapsCharactersExactlyAsTheRasteriserDoes) {
  struct Face {
    std::string name, bytes;
    int index;
  };
  std::vector<Face> faces = {{"DejaVu Sans, format 12", bytes_of(GLIMWICK_FONT_FILE), 0},
                             {"DejaVu Sans, format 4", with_segment_map(bytes_of(GLIMWICK_FONT_FILE)), 0}};
  if (const std::optional<std::string> cjk = cjk_collection()) {
    faces.push_back({"CJK collection, face 0", *cjk, 0});
    faces.push_back({"CJK collection, face 3", *cjk, 3});
  }
  for (const Face& face : faces) {
    SCOPED_TRACE(face.name);
    const std::optional<FontFaceInfo> info = read_font_face(view(face.bytes), face.index);
    ASSERT_TRUE(info);
    ImFontAtlas atlas;
    ImFontConfig config;
    config.FontData = const_cast<char*>(face.bytes.data());
    config.FontDataSize = static_cast<int>(face.bytes.size());
    config.FontDataOwnedByAtlas = false;
    config.FontNo = static_cast<ImU32>(face.index);
    config.SizePixels = 17;
    ImFont* font = atlas.AddFont(&config);
    ASSERT_NE(font, nullptr);
    int drawn = 0, differ = 0;
    for (char32_t cp = 1; cp <= IM_UNICODE_CODEPOINT_MAX; ++cp) {
      const bool ours = info->characters.has(cp), library = font->IsGlyphInFont(static_cast<ImWchar>(cp));
      drawn += ours ? 1 : 0;
      if (ours != library && differ++ == 0) {
        ADD_FAILURE() << "U+" << std::hex << static_cast<std::uint32_t>(cp) << ": the map says " << ours
                      << ", the library " << library;
      }
    }
    EXPECT_EQ(differ, 0);
    EXPECT_GT(drawn, 1000);
  }
}

// Damage of every kind a file on disk can carry, each refused without reading outside the
// file: the GUI library would read where the damaged offsets point.
TEST(FontFile, RefusesWhatIsCutShortDamagedOrNoFont) {
  const std::string dejavu = bytes_of(GLIMWICK_FONT_FILE);
  const auto damaged = [&](const std::function<void(std::string&)>& damage) {
    std::string font = dejavu;
    damage(font);
    return font;
  };
  const std::size_t format4 = subtable_of(with_segment_map(dejavu), 3, 1);
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"empty", ""},
      {"text", "This is not a font, only a text that happens to be long enough to hold a header."},
      {"zeros", std::string(4096, '\0')},
      {"a picture", "\x89PNG\r\n\x1A\n" + std::string(64, 'x')},
      {"the header only", dejavu.substr(0, 12)},
      {"cut inside the table directory", dejavu.substr(0, 12 + 16 * 5)},
      {"cut in half", dejavu.substr(0, dejavu.size() / 2)},
      {"one byte short", dejavu.substr(0, dejavu.size() - 1)},
      {"an unknown version", damaged([](std::string& f) { put32(f, 0, 0x12345678u); })},
      {"no tables", damaged([](std::string& f) { put16(f, 4, 0); })},
      {"a table said to reach past the end",
       damaged([&](std::string& f) { put32(f, table_of(f, "name").record + 12, 0x7FFFFFF0u); })},
      {"a table said to start past the end",
       damaged([&](std::string& f) { put32(f, table_of(f, "post").record + 8, 0xFFFFFF00u); })},
      {"no character map", damaged([&](std::string& f) { f.replace(table_of(f, "cmap").record, 4, "xxxx"); })},
      {"no glyph locations", damaged([&](std::string& f) { f.replace(table_of(f, "loca").record, 4, "xxxx"); })},
      {"no outlines at all", damaged([&](std::string& f) {
         f.replace(table_of(f, "glyf").record, 4, "xxxx");
         f.replace(table_of(f, "loca").record, 4, "yyyy");
       })},
      {"a wrong header magic", damaged([&](std::string& f) { put32(f, table_of(f, "head").offset + 12, 0); })},
      {"no units per em", damaged([&](std::string& f) { put16(f, table_of(f, "head").offset + 18, 0); })},
      {"an unknown location format", damaged([&](std::string& f) { put16(f, table_of(f, "head").offset + 50, 7); })},
      {"no glyphs", damaged([&](std::string& f) { put16(f, table_of(f, "maxp").offset + 4, 0); })},
      {"more glyphs than locations",
       damaged([&](std::string& f) { put16(f, table_of(f, "maxp").offset + 4, 0xFFFF); })},
      {"no horizontal metrics", damaged([&](std::string& f) { put16(f, table_of(f, "hhea").offset + 34, 0); })},
      {"a glyph beyond the glyph table", damaged([&](std::string& f) {
         const Spot loca = table_of(f, "loca");
         const bool long_offsets = get16(f, table_of(f, "head").offset + 50) == 1;
         if (long_offsets)
           put32(f, loca.offset + 40, 0x7FFFFFFFu);
         else
           put16(f, loca.offset + 20, 0xFFFF);
       })},
      {"no height", damaged([&](std::string& f) {
         const Spot hhea = table_of(f, "hhea");
         put16(f, hhea.offset + 4, 0);
         put16(f, hhea.offset + 6, 0);
       })},
      {"a character map beyond its table",
       damaged([&](std::string& f) { put32(f, table_of(f, "cmap").offset + 4 + 8 * 4 + 4, 0x00FFFFFFu); })},
      {"a format 12 map with more groups than bytes",
       damaged([&](std::string& f) { put32(f, subtable_of(f, 3, 10) + 12, 0x10000000u); })},
      {"a format 4 map with a wrong search header",
       [&] {
         std::string f = with_segment_map(dejavu);
         put16(f, format4 + 8, static_cast<std::uint16_t>(get16(f, format4 + 8) * 4));
         return f;
       }()},
      {"a format 4 map pointing past its glyph indices",
       [&] {
         std::string f = with_segment_map(dejavu);
         const std::uint16_t seg_x2 = get16(f, format4 + 6);
         put16(f, format4 + 16 + 3 * seg_x2, 0xFFF0);  // the first segment's range offset
         return f;
       }()},
      {"a collection of too many faces", "ttcf" + std::string("\0\1\0\0\0\x10\0\0", 8) + std::string(64, '\0')},
      {"a collection whose face lies past the end",
       "ttcf" + std::string("\0\1\0\0\0\0\0\1\x7F\0\0\0", 12) + std::string(64, '\0')},
      {"a collection of a cut font", "ttcf" + std::string("\0\1\0\0\0\0\0\1\0\0\0\x10", 12) + dejavu.substr(0, 40)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const FontBytes bytes = view(c.bytes);
    for (int index = 0; index < 3; ++index) EXPECT_FALSE(read_font_face(bytes, index)) << index;
    EXPECT_EQ(face_of_family(bytes, "DejaVu Sans"), 0);
    EXPECT_LE(font_face_count(bytes), 1);
  }
  // A character map of a format nothing reads maps nothing, but the font itself is sound.
  const std::optional<FontFaceInfo> no_map =
      read_font_face(view(damaged([&](std::string& f) { put16(f, subtable_of(f, 3, 10), 14); })), 0);
  ASSERT_TRUE(no_map);
  EXPECT_FALSE(no_map->characters.has(U'A'));
}

// A source whose reads fail (a file that went away while it was looked into) is no font.
TEST(FontFile, ASourceThatStopsReadingIsNoFont) {
  const std::string dejavu = bytes_of(GLIMWICK_FONT_FILE);
  for (const std::uint64_t works_until : {0ull, 12ull, 1024ull, 400000ull}) {
    int reads = 0;
    const FontBytes failing(dejavu.size(), [&](std::uint64_t offset, void* out, std::size_t bytes) {
      ++reads;
      if (offset + bytes > works_until) return false;
      std::memcpy(out, dejavu.data() + offset, bytes);
      return true;
    });
    EXPECT_FALSE(read_font_face(failing, 0)) << works_until;
    EXPECT_GT(reads, 0);
  }
}

}  // namespace
