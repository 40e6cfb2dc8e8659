// The PSF reader: what a game folder's param.sfo says, and "unknown" for every way the file
// can be wrong.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "models/folder/param_sfo.h"
#include "psf_writing.h"
#include "temp_package.h"

namespace fs = std::filesystem;
using namespace psf_writing;

namespace {

using Text = std::optional<std::string>;

// One row: the file's bytes and the three values expected from them, where nullopt means the
// reader must report that value as unknown.
struct Case {
  const char* name;
  std::string bytes;
  Text title, title_id, version;
};

// A complete game table whose version can be varied while the title and identifier stay fixed.
Table kavri(const std::string& version = "01.03") { return game_table("Kavri", "QPRD40917", version); }

// `table` with its entry `key` changed by `change`.
template <typename Change>
Table with_entry(Table table, const std::string& key, Change change) {
  // Every entry with the key is changed, not just the first; the table is a copy, so the caller's
  // is untouched.
  for (Entry& e : table.entries) {
    if (e.key == key) change(e);
  }
  return table;
}

// substr clamps, so a size beyond the string returns it whole.
std::string cut(const std::string& bytes, std::size_t size) { return bytes.substr(0, size); }

TEST(ParamSfo, ReadsTitleIdentifierAndVersionAndNothingFromABrokenTable) {
  const std::string valid = bytes_of(kavri());
  // Where the key table starts in a kavri() file: a 20-byte header, then one 16-byte index entry
  // per entry.
  const std::size_t key_table = 20 + 16 * kavri().entries.size();
  // A key offset that points at the last value, raw text with no NUL after it.
  Table no_terminator{{text("TITLE", "Kavri"), Entry{"LAST", kTextRaw, "ABCD"}}};
  // The value "ABCD" is the file's last 4 bytes; subtracting the header and both index entries
  // makes TITLE's key offset point at it relative to the key table, so the key runs to the end of
  // the file without a NUL.
  no_terminator.entries[0].key_offset = static_cast<std::uint32_t>(bytes_of(no_terminator).size() - 4 - (20 + 2 * 16));
  const Case cases[] = {
      {"valid", valid, "Kavri", "QPRD40917", "01.03"},
      {"another title", bytes_of(game_table("Other Game", "CUSA00001", "01.00")), "Other Game", "CUSA00001", "01.00"},
      {"old version", bytes_of(kavri("01.00")), "Kavri", "QPRD40917", "01.00"},
      {"newer version", bytes_of(kavri("02.15")), "Kavri", "QPRD40917", "02.15"},
      {"letters outside ASCII", bytes_of(game_table("Kavri \xE2\x80\x93 \xE3\x82\xAB", "QPRD40917", "01.03")),
       "Kavri \xE2\x80\x93 \xE3\x82\xAB", "QPRD40917", "01.03"},
      {"text without terminator",
       bytes_of(with_entry(kavri(), "TITLE",
                           [](Entry& e) {
                             // Raw text with no NUL inside its length is still read as a title.
                             e = Entry{"TITLE", kTextRaw, "Raw"};
                           })),
       "Raw", "QPRD40917", "01.03"},
      {"only the title", bytes_of(Table{{text("TITLE", "Alone")}}), "Alone", std::nullopt, std::nullopt},
      {"no entries", bytes_of(Table{}), std::nullopt, std::nullopt, std::nullopt},
      {"the first of repeated keys", bytes_of(Table{{text("TITLE", "First"), text("TITLE", "Second")}}), "First",
       std::nullopt, std::nullopt},

      // One value wrong: only that value is unknown.
      {"title not UTF-8", bytes_of(game_table("Bad \xFF\xFE title", "QPRD40917", "01.03")), std::nullopt, "QPRD40917",
       "01.03"},
      {"title cut inside a character", bytes_of(game_table("Cut \xE3\x82", "QPRD40917", "01.03")), std::nullopt,
       "QPRD40917", "01.03"},
      {"title with a line break", bytes_of(game_table("Two\nlines", "QPRD40917", "01.03")), std::nullopt, "QPRD40917",
       "01.03"},
      {"title with an escape", bytes_of(game_table("Esc\x1B[31m", "QPRD40917", "01.03")), std::nullopt, "QPRD40917",
       "01.03"},
      {"empty title", bytes_of(game_table("", "QPRD40917", "01.03")), std::nullopt, "QPRD40917", "01.03"},
      {"title stored as a number", bytes_of(with_entry(kavri(), "TITLE", [](Entry& e) { e = number("TITLE", 7); })),
       std::nullopt, "QPRD40917", "01.03"},
      {"version that is no version", bytes_of(kavri("1.0.3")), "Kavri", "QPRD40917", std::nullopt},
      {"version with letters", bytes_of(kavri("01.0a")), "Kavri", "QPRD40917", std::nullopt},

      // The table itself wrong: nothing is known.
      {"empty file", "", std::nullopt, std::nullopt, std::nullopt},
      {"header cut short", cut(valid, 19), std::nullopt, std::nullopt, std::nullopt},
      {"index cut short", cut(valid, 20 + 16 * 3 + 5), std::nullopt, std::nullopt, std::nullopt},
      {"keys cut short", cut(valid, key_table + 3), std::nullopt, std::nullopt, std::nullopt},
      {"values cut short", cut(valid, valid.size() - 5), std::nullopt, std::nullopt, std::nullopt},
      {"another magic", "\0PSG" + valid.substr(4), std::nullopt, std::nullopt, std::nullopt},
      {"huge entry count", bytes_of([] {
         Table t = kavri();
         // A count whose index could never fit in the file.
         t.count = 0xFFFFFFFFu;
         return t;
       }()),
       std::nullopt, std::nullopt, std::nullopt},
      {"one entry more than there are", bytes_of([] {
         Table t = kavri();
         // The index claims more entries than the file holds.
         t.count = 7;
         return t;
       }()),
       std::nullopt, std::nullopt, std::nullopt},
      {"key table past the end", bytes_of([] {
         Table t = kavri();
         // Table offsets near the top of 32 bits; adding an entry offset to them must not wrap
         // around into the file.
         t.key_table = 0xFFFFFF00u;
         return t;
       }()),
       std::nullopt, std::nullopt, std::nullopt},
      {"data table past the end", bytes_of([] {
         Table t = kavri();
         // The same for the data table.
         t.data_table = 0xFFFFFFF0u;
         return t;
       }()),
       std::nullopt, std::nullopt, std::nullopt},
      {"a key offset past the end", bytes_of(with_entry(kavri(), "CATEGORY", [](Entry& e) { e.key_offset = 0xFFFF; })),
       std::nullopt, std::nullopt, std::nullopt},
      {"a data offset past the end",
       bytes_of(with_entry(kavri(), "CATEGORY", [](Entry& e) { e.data_offset = 0x7FFFFFF0u; })), std::nullopt,
       std::nullopt, std::nullopt},
      {"a used length past the end",
       bytes_of(with_entry(kavri(), "VERSION", [](Entry& e) { e.used = e.most = 0xFFFFFFFFu; })), std::nullopt,
       std::nullopt, std::nullopt},
      {"a used length over the maximum", bytes_of(with_entry(kavri(), "TITLE", [](Entry& e) { e.most = 2; })),
       std::nullopt, std::nullopt, std::nullopt},
      {"a key without its end", bytes_of(no_terminator), std::nullopt, std::nullopt, std::nullopt},
      {"larger than a param.sfo may be", valid + std::string(kParamSfoMaxBytes, '\0'), std::nullopt, std::nullopt,
       std::nullopt},
  };
  // Each row checks all three values, so a fault in one value must not spill into the others.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const GameInfo info = parse_param_sfo(c.bytes);
    EXPECT_EQ(info.title, c.title);
    EXPECT_EQ(info.title_id, c.title_id);
    EXPECT_EQ(info.version, c.version);
  }
}

TEST(ParamSfo, EveryCutOfAValidTableIsReadWithoutHarm) {
  // Wherever the file ends, the reader stays inside the bytes it was given (the sanitizers of
  // the fuzzer watch the same) and knows either everything or nothing of the table.
  const std::string valid = bytes_of(kavri());
  // The last value's end; the two bytes after it are padding and are not needed for a complete
  // read.
  const std::size_t last_value_end = valid.size() - 2;  // "01.00" and its NUL, then two bytes of padding
  // Every strict prefix, from empty to one byte short; the whole file is covered by the first
  // test.
  for (std::size_t size = 0; size < valid.size(); ++size) {
    const GameInfo info = parse_param_sfo(valid.substr(0, size));
    const bool everything = info.title && info.title_id && info.version;
    const bool nothing = !info.title && !info.title_id && !info.version;
    // Cuts shorter than the last value's end must know nothing, never part of the table.
    EXPECT_EQ(everything, size >= last_value_end) << size << " bytes";
    EXPECT_EQ(nothing, size < last_value_end) << size << " bytes";
  }
}

TEST(ParamSfo, VersionsReadAsTwoNumbers) {
  // nullopt marks text that must not parse.
  const struct {
    const char* text;
    std::optional<AppVersion> version;
  } cases[] = {
      {"01.03", AppVersion{1, 3}},   {"01.00", AppVersion{1, 0}}, {"1.3", AppVersion{1, 3}},
      {"10.99", AppVersion{10, 99}}, {"", std::nullopt},          {"01", std::nullopt},
      {"01.", std::nullopt},         {".03", std::nullopt},       {"001.03", std::nullopt},
      {"01.03.1", std::nullopt},     {"0a.03", std::nullopt},     {"-1.03", std::nullopt},
  };
  for (const auto& c : cases) {
    const std::optional<AppVersion> version = parse_app_version(c.text);
    EXPECT_EQ(version.has_value(), c.version.has_value()) << c.text;
    // The values are compared only when both exist; a mismatch in presence was already reported.
    if (version && c.version) EXPECT_EQ(*version, *c.version) << c.text;
  }
  // kUpdatedVersion lies between 01.02 and 01.03, and the comparison is numeric: 01.10 is at or
  // above it because its minor number 10 exceeds 3.
  EXPECT_LT(*parse_app_version("01.00"), kUpdatedVersion);
  EXPECT_LT(*parse_app_version("01.02"), kUpdatedVersion);
  EXPECT_GE(*parse_app_version("01.03"), kUpdatedVersion);
  EXPECT_GE(*parse_app_version("01.10"), kUpdatedVersion);
  EXPECT_GE(*parse_app_version("02.00"), kUpdatedVersion);
}

TEST(ParamSfo, ReadsTheFileOnlyWhenItCanBeOne) {
  TempPackage pkg;
  const std::string valid = bytes_of(kavri());
  // The largest a param.sfo may be is read; one byte more is not a param.sfo.
  Table largest = kavri();
  // An empty text entry whose value is then grown to fill the file up to the size limit exactly.
  largest.entries.push_back(text("PADDING", ""));
  const std::size_t unpadded = bytes_of(largest).size();
  // The padding value's length is worked out from the size with the empty entry; the ASSERT below
  // checks that the result lands exactly on kParamSfoMaxBytes.
  largest.entries.back().value.assign(kParamSfoMaxBytes - unpadded + 4, 'p');
  // The last byte is made a NUL so the padding text is still terminated.
  largest.entries.back().value.back() = '\0';
  const std::string at_limit = bytes_of(largest);
  ASSERT_EQ(at_limit.size(), kParamSfoMaxBytes);

  pkg.write("valid.sfo", valid);
  pkg.write("at-limit.sfo", at_limit);
  // A single extra NUL puts the file one byte over the limit; it must be refused by size even
  // though its table is still valid.
  pkg.write("over-limit.sfo", at_limit + '\0');
  // A directory with a param.sfo-like name: opening it must give unknown, not an error that
  // escapes.
  fs::create_directories(pkg / "directory.sfo");
  EXPECT_EQ(read_param_sfo(pkg / "valid.sfo").title, "Kavri");
  EXPECT_EQ(read_param_sfo(pkg / "at-limit.sfo").title, "Kavri");
  EXPECT_FALSE(read_param_sfo(pkg / "over-limit.sfo").title);
  EXPECT_FALSE(read_param_sfo(pkg / "missing.sfo").title);
  EXPECT_FALSE(read_param_sfo(pkg / "directory.sfo").title);
#ifndef _WIN32
  // A FIFO nobody writes to would hold a plain read for ever.
  ASSERT_EQ(::mkfifo((pkg / "fifo.sfo").c_str(), 0644), 0);
  // This returns at all only if read_param_sfo never blocks on a FIFO; otherwise the test hangs
  // here.
  EXPECT_FALSE(read_param_sfo(pkg / "fifo.sfo").title);
#endif
}

}  // namespace
