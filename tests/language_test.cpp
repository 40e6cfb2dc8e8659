/*
 * Tests the gettext-style catalogue reader, the Translation lookups, the plural rules, placeholder
 * filling, the language table and the process-wide language used by tr and trn. mo_bytes builds
 * catalogues in memory, and read_mo turns them into MoEntry views that point into those bytes, so
 * the bytes must outlive the entries. Translation puts one catalogue together with a plural rule.
 * set_language, tr and trn work on the catalogues compiled into the program. language_for_locales
 * and starting_language choose the language at start-up. Because the language is global,
 * LanguageTest sets it back to English after each test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "gui_harness.h"
#include "text/catalogues.h"
#include "text/language.h"
#include "text/mo_catalog.h"

namespace {

using Messages = std::vector<std::pair<std::string, std::string>>;

// A catalogue laid out as msgfmt lays one out: the header words, the originals' table, the
// translations' table, then every string with its NUL.
std::vector<std::uint8_t> mo_bytes(const Messages& messages, bool big_endian = false) {
  std::vector<std::uint8_t> bytes;
  // Writes one 32-bit word in the chosen byte order: 0x950412de goes out as de 12 04 95
  // little-endian, or as 95 04 12 de big-endian.
  auto word = [&](std::uint32_t w) {
    for (int i = 0; i < 4; ++i) {
      const int shift = big_endian ? 24 - 8 * i : 8 * i;
      bytes.push_back(static_cast<std::uint8_t>(w >> shift));
    }
  };
  const auto count = static_cast<std::uint32_t>(messages.size());
  // The header is seven words, 28 bytes, and each table row is 8 bytes (length, offset). With the
  // four kMessages the offsets are originals 28, translations 60 and strings 92.
  const std::uint32_t originals = 28, translations = originals + 8 * count, strings = translations + 8 * count;
  // Magic, revision 0, count and the two table offsets, then a hash table of size zero whose
  // offset is set to where the strings begin.
  for (const std::uint32_t w : {0x950412deu, 0u, count, originals, translations, 0u, strings}) word(w);
  std::string pool;
  std::vector<std::pair<std::uint32_t, std::uint32_t>> rows[2];
  // All originals enter the pool before any translation, so each row's offset is the strings start
  // plus the pool length at the moment its text is appended.
  for (int side = 0; side < 2; ++side) {
    for (const auto& message : messages) {
      const std::string& text = side == 0 ? message.first : message.second;
      // The length leaves out the NUL, but the NUL is still written after the text in the pool.
      rows[side].emplace_back(static_cast<std::uint32_t>(text.size()),
                              strings + static_cast<std::uint32_t>(pool.size()));
      pool += text;
      pool += '\0';
    }
  }
  // Rows go out in the order the header promises: the originals' table first, then the
  // translations' table.
  for (const auto& side : rows) {
    for (const auto& [length, offset] : side) {
      word(length);
      word(offset);
    }
  }
  bytes.insert(bytes.end(), pool.begin(), pool.end());
  return bytes;
}

// Always little-endian, so it only fits catalogues built with the default byte order.
void put_word(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t w) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<std::uint8_t>(w >> (8 * i));
}

// The empty original is the header entry. The last entry is a counted message: singular and plural
// joined by an embedded NUL, in both the original and the translation.
const Messages kMessages = {
    {"", "Language: de\n"},
    {"PLAY", "SPIELEN"},
    {"Browse", "Durchsuchen"},
    {std::string("{0} item", 8) + '\0' + "{0} items", std::string("{0} Element") + '\0' + "{0} Elemente"},
};

// Splits a catalogue text at each NUL into its forms. "a\0b" gives {"a","b"}, a text with no NUL
// gives itself, and a trailing NUL adds an empty last form.
std::vector<std::string_view> forms_of(std::string_view text) {
  std::vector<std::string_view> forms;
  for (std::size_t end; (end = text.find('\0')) != std::string_view::npos; text.remove_prefix(end + 1)) {
    forms.push_back(text.substr(0, end));
  }
  forms.push_back(text);
  return forms;
}

// The pieces a sentence has filled in: "{0}" to "{9}" and printf-style conversions ("%s", "%%").
std::multiset<std::string> placeholders(std::string_view text) {
  std::multiset<std::string> found;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Only single-digit indices count, so "{10}" and "{0 }" are not placeholders.
    if (text[i] == '{' && i + 2 < text.size() && text[i + 1] >= '0' && text[i + 1] <= '9' && text[i + 2] == '}') {
      found.insert(std::string(text.substr(i, 3)));
    } else if (text[i] == '%') {
      // Skips flags, width, precision and length letters. The first other character ends the
      // conversion, so "%5.2lf" is taken whole and "%%" is taken as "%%". A '%' with nothing after
      // it stops the scan.
      const std::size_t end = text.find_first_not_of("-+ #0123456789.lhz", i + 1);
      if (end == std::string_view::npos) break;
      found.insert(std::string(text.substr(i, end - i + 1)));
      // Leaves i on the conversion character, and the loop's ++i moves past it.
      i = end;
    }
  }
  return found;
}

// Every test leaves the launcher speaking English, as the other test programs expect it.
struct LanguageTest : ::testing::Test {
  // set_language changes process-wide state, so a test that fails midway would otherwise leave its
  // language to later tests.
  void TearDown() override { set_language(kEnglish); }
};

TEST(MoReader, ReadsEitherByteOrder) {
  for (const bool big_endian : {false, true}) {
    // The entries point into the catalogue's bytes, which must outlive them.
    const std::vector<std::uint8_t> bytes = mo_bytes(kMessages, big_endian);
    const std::vector<MoEntry> entries = read_mo(bytes);
    ASSERT_EQ(entries.size(), kMessages.size()) << big_endian;
    for (std::size_t i = 0; i < entries.size(); ++i) {
      EXPECT_EQ(entries[i].original, kMessages[i].first);
      EXPECT_EQ(entries[i].translation, kMessages[i].second);
      // The reader hands out texts whose next byte is their NUL, which is what lets tr and trn
      // return data() as a C string.
      EXPECT_EQ(entries[i].translation.data()[entries[i].translation.size()], '\0');
    }
  }
}

TEST(MoReader, DamagedCataloguesReadAsNoneOrLoseOnlyTheirDamagedMessages) {
  const std::vector<std::uint8_t> good = mo_bytes(kMessages);
  // "PLAY"'s translation: its row in the translations' table, and where its text lies.
  const std::size_t row = 28 + 8 * kMessages.size() + 8;
  const std::string_view all(reinterpret_cast<const char*>(good.data()), good.size());
  // Searching with the NUL included matches only a complete "SPIELEN", so text + 7 is its
  // terminating NUL.
  const std::size_t text = all.find(std::string_view("SPIELEN", 8));  // with its NUL
  struct Patch {
    std::size_t at;
    std::uint32_t value;
    bool byte = false;  // one byte rather than a little-endian word
  };
  struct Case {
    const char* what;
    std::vector<Patch> patches;
    std::size_t messages_left;
  } cases[] = {
      {"wrong magic number", {{0, 0x12345678}}, 0},
      {"unknown major revision", {{4, 0x00020000}}, 0},
      {"a later minor revision", {{4, 0x00000001}}, 4},
      {"count past the end", {{8, 0xffffffff}}, 0},
      {"originals' table past the end", {{12, 0xfffffff8}}, 0},
      {"translations' table past the end", {{16, static_cast<std::uint32_t>(good.size())}}, 0},
      {"a string's offset past the end", {{row + 4, 0xfffffff0}}, 3},
      {"a string's length past the end", {{row, 0xffffffff}}, 3},
      {"offset and length that wrap around 32 bits", {{row, 0x20}, {row + 4, 0xfffffff0}}, 3},
      {"a string without its NUL", {{text + 7, 'x', true}}, 3},
  };
  for (const Case& c : cases) {
    std::vector<std::uint8_t> bytes = good;
    for (const Patch& patch : c.patches) {
      if (patch.byte) {
        bytes[patch.at] = static_cast<std::uint8_t>(patch.value);
      } else {
        put_word(bytes, patch.at, patch.value);
      }
    }
    // A broken header field loses the whole catalogue (0 left), while a broken string loses only
    // its own message (3 left). A later minor revision still reads all 4.
    EXPECT_EQ(read_mo(bytes).size(), c.messages_left) << c.what;
    // Translation is built from the same damaged bytes, so its fallback is checked against the
    // reader's verdict.
    const Translation german(bytes, PluralRule::kSingularIsOne);
    const char* play = "PLAY";
    if (c.messages_left == kMessages.size()) {
      EXPECT_STREQ(german.text(play), "SPIELEN") << c.what;
    } else {
      // The fallback is the very pointer passed in, compared by address.
      EXPECT_EQ(german.text(play), play) << c.what;
    }
  }
}

TEST(MoReader, EveryTruncationReadsWithoutReachingPastTheEnd) {
  // The embedded catalogues too: what a cut catalogue still holds must lie inside its bytes.
  std::vector<std::vector<std::uint8_t>> catalogues{mo_bytes(kMessages), mo_bytes(kMessages, true)};
  for (const EmbeddedCatalogue& embedded : embedded_catalogues()) {
    // Embedded catalogues are cut to 4096 bytes because every prefix below is read again from the
    // start.
    catalogues.emplace_back(embedded.bytes, embedded.bytes + std::min<std::size_t>(embedded.size, 4096));
  }
  for (const std::vector<std::uint8_t>& whole : catalogues) {
    // Every length from 0 up to one byte short of the whole.
    for (std::size_t size = 0; size < whole.size(); ++size) {
      const std::vector<std::uint8_t> cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(size));
      for (const MoEntry& entry : read_mo(cut)) {
        for (const std::string_view text : {entry.original, entry.translation}) {
          const auto* begin = reinterpret_cast<const std::uint8_t*>(text.data());
          ASSERT_GE(begin, cut.data());
          // Strictly less than the end, so the byte after the text (its NUL) lies within the cut
          // as well.
          ASSERT_LT(begin + text.size(), cut.data() + cut.size());  // its NUL is inside too
        }
      }
      const Translation translation(cut, PluralRule::kSingularIsOne);
      const char* browse = "Browse";
      const char* shown = translation.text(browse);
      // A cut catalogue either falls back to the given pointer or yields a non-empty translation.
      EXPECT_TRUE(shown == browse || std::strlen(shown) > 0);
    }
  }
  EXPECT_TRUE(read_mo({}).empty());
}

TEST(Translation, FallsBackToTheEnglishItWasHanded) {
  const std::vector<std::uint8_t> bytes = mo_bytes(kMessages);
  const Translation german(bytes, PluralRule::kSingularIsOne);
  EXPECT_STREQ(german.text("PLAY"), "SPIELEN");
  const char* missing = "RUNNING...";
  EXPECT_EQ(german.text(missing), missing);
  // A null text yields an empty string rather than null.
  EXPECT_STREQ(german.text(nullptr), "");
  EXPECT_STREQ(german.text(""), "");  // the header is no text
  // Three, not four: the header entry is not counted as a message.
  EXPECT_EQ(german.size(), 3u);

  const char* one = "{0} item";
  const char* many = "{0} items";
  // kSingularIsOne: 1 picks form 0 and 7 picks form 1.
  EXPECT_STREQ(german.text(one, many, 1), "{0} Element");
  EXPECT_STREQ(german.text(one, many, 7), "{0} Elemente");
  // Russian asks for a third form the catalogue lacks: the English one shows.
  const Translation short_of_forms(bytes, PluralRule::kEastSlavic);
  EXPECT_EQ(short_of_forms.text(one, many, 5), many);
  // With no catalogue, English picks the singular only for 1, so 0 takes the plural.
  const Translation english;
  EXPECT_EQ(english.text(one, many, 1), one);
  EXPECT_EQ(english.text(one, many, 0), many);
}

TEST(PluralRules, PickTheFormEachLanguageUses) {
  struct Case {
    PluralRule rule;
    std::uint64_t n;
    std::size_t form;
  } cases[] = {
      {PluralRule::kSingleForm, 0, 0},
      {PluralRule::kSingleForm, 1, 0},
      {PluralRule::kSingleForm, 7, 0},
      {PluralRule::kSingularIsOne, 0, 1},
      {PluralRule::kSingularIsOne, 1, 0},
      {PluralRule::kSingularIsOne, 2, 1},
      {PluralRule::kSingularUpToOne, 0, 0},
      {PluralRule::kSingularUpToOne, 1, 0},
      {PluralRule::kSingularUpToOne, 2, 1},
      {PluralRule::kEastSlavic, 0, 2},
      {PluralRule::kEastSlavic, 1, 0},
      {PluralRule::kEastSlavic, 2, 1},
      {PluralRule::kEastSlavic, 4, 1},
      {PluralRule::kEastSlavic, 5, 2},
      {PluralRule::kEastSlavic, 11, 2},
      {PluralRule::kEastSlavic, 12, 2},
      {PluralRule::kEastSlavic, 21, 0},
      {PluralRule::kEastSlavic, 22, 1},
      {PluralRule::kEastSlavic, 111, 2},
      {PluralRule::kEastSlavic, 101, 0},
      {PluralRule::kEastSlavic, 18446744073709551615u, 2},
  };
  // The cases for kEastSlavic follow the last digit and the last two digits: 21 and 101 take form
  // 0, 22 takes form 1, but 11, 12 and 111 (ending 11 or 12) take form 2, as does the largest
  // 64-bit value, which ends in 5.
  for (const Case& c : cases) EXPECT_EQ(plural_form(c.rule, c.n), c.form) << static_cast<int>(c.rule) << " " << c.n;
}

TEST(FillIn, PutsEachPieceWhereThePatternWantsIt) {
  struct Case {
    const char* pattern;
    std::initializer_list<std::string_view> args;
    const char* filled;
  } cases[] = {
      {"No {0} in that folder.", {"sce_sys/param.sfo"}, "No sce_sys/param.sfo in that folder."},
      {"{1} は「{0}」", {"Cross", "Space"}, "Space は「Cross」"},
      {"{0}{0}", {"ab"}, "abab"},
      {"{0} and {1}", {"only"}, "only and {1}"},
      {"{ {x} {10} {0 } {", {"a"}, "{ {x} {10} {0 } {"},
      {"Did you mean {0}?", {"{1}{0}%s"}, "Did you mean {1}{0}%s?"},
      {"", {"a"}, ""},
      {"{0}", {}, "{0}"},
  };
  // The cases show that an argument's own braces or percent signs are not filled in again, that an
  // index with no argument stays as written, and that malformed braces are left alone.
  for (const Case& c : cases) EXPECT_EQ(fill_in(c.pattern, c.args), c.filled) << c.pattern;
}

TEST(Languages, EachHasItsCatalogueAndEachCatalogueItsLanguage) {
  std::set<std::string> codes, names;
  for (const Language& language : kLanguages) {
    EXPECT_TRUE(codes.insert(language.code).second) << language.code;
    EXPECT_TRUE(names.insert(language.own_name).second) << language.own_name;
    EXPECT_NE(std::string(language.own_name), "");
    // English is the only row without catalogue bytes.
    EXPECT_EQ(catalogue_bytes(language).empty(), &language == &kEnglish) << language.code;
  }
  for (const EmbeddedCatalogue& catalogue : embedded_catalogues()) {
    // Each compiled-in catalogue must be reachable through a language row by its code.
    EXPECT_NE(stored_language(catalogue.code), nullptr) << "po/" << catalogue.code << ".po is in no language row";
  }
}

// What msgfmt --check cannot see: the header names the language and the plural rule the
// launcher uses for it, every counted message has that rule's number of forms, and every form
// keeps the English pieces ({0}, %s) that the launcher fills in.
TEST(Languages, CataloguesMatchTheirRowAndKeepEveryPlaceholder) {
  for (const Language& language : kLanguages) {
    if (&language == &kEnglish) continue;
    const std::vector<MoEntry> entries = read_mo(catalogue_bytes(language));
    // More than one entry means the header plus at least one message.
    ASSERT_GT(entries.size(), 1u) << language.code;
    std::size_t forms_wanted = 1;  // as many as the rule uses
    // The number of forms a rule uses is its highest form index over 0 to 999, plus one:
    // kEastSlavic reaches 2 and so wants 3 forms, while kSingleForm wants 1.
    for (std::uint64_t n = 0; n < 1000; ++n) forms_wanted = std::max(forms_wanted, plural_form(language.plural, n) + 1);
    for (const MoEntry& entry : entries) {
      if (entry.original.empty()) {
        const std::string header(entry.translation);
        // The newlines on both sides make this a whole-line match, and the leading one means the
        // field cannot be the header's first line.
        EXPECT_NE(header.find("\nLanguage: " + std::string(language.code) + "\n"), std::string::npos) << header;
        EXPECT_NE(header.find("\nPlural-Forms: " + std::string(plural_forms_header(language.plural)) + "\n"),
                  std::string::npos)
            << language.code << ": " << header;
        continue;
      }
      const std::vector<std::string_view> english = forms_of(entry.original);
      const std::vector<std::string_view> forms = forms_of(entry.translation);
      // A message with one English form keeps one form; a counted one needs exactly the rule's
      // count.
      EXPECT_EQ(forms.size(), english.size() == 1 ? 1 : forms_wanted) << language.code << ": " << english[0];
      for (const std::string_view form : forms) {
        // Compared as multisets against the English plural: order may change, as in "{1} は「{0}」",
        // but no piece may be lost or doubled.
        EXPECT_EQ(placeholders(form), placeholders(english.back())) << language.code << ": " << form;
      }
    }
  }
}

TEST_F(LanguageTest, TrShowsTheCurrentLanguageFromTheNextTextOn) {
  const char* play = "PLAY";
  // Compared by address: English hands the argument itself back.
  EXPECT_EQ(tr(play), play);
  const char* unknown = "a text no catalogue has";
  for (const Language& language : kLanguages) {
    set_language(language);
    EXPECT_EQ(&current_language(), &language);
    EXPECT_EQ(tr(unknown), unknown) << language.code;
    for (const MoEntry& entry : read_mo(catalogue_bytes(language))) {
      if (entry.original.empty()) continue;
      // data() reads up to the first NUL, which is the singular for a counted message and its
      // first translated form as well.
      const std::string singular(entry.original.data());  // up to the first NUL
      // Compared by address: tr returns a pointer into the same catalogue bytes that read_mo
      // views.
      EXPECT_EQ(tr(singular.c_str()), entry.translation.data()) << language.code << ": " << singular;
    }
  }
  // Pointers handed out stay valid, and the same, across switches.
  set_language(*stored_language("ja"));
  // Pointers for each language stay fixed: switching away and back returns the same address.
  const char* japanese = tr(play);
  set_language(*stored_language("de"));
  EXPECT_STRNE(tr(play), japanese);
  set_language(*stored_language("ja"));
  EXPECT_EQ(tr(play), japanese);
  set_language(kEnglish);
  EXPECT_EQ(tr(play), play);
  EXPECT_STREQ(tr(nullptr), "");
  // A code with no catalogue leaves the current language English.
  const Language unknown_code{"xx", "?", PluralRule::kSingleForm};
  set_language(unknown_code);
  EXPECT_EQ(&current_language(), &kEnglish);
}

TEST_F(LanguageTest, TrnTakesTheFormOfEachCount) {
  int counted = 0;
  for (const Language& language : kLanguages) {
    set_language(language);
    for (const MoEntry& entry : read_mo(catalogue_bytes(language))) {
      const std::vector<std::string_view> english = forms_of(entry.original);
      // Only counted messages have exactly two English forms.
      if (english.size() != 2) continue;
      ++counted;
      const std::string singular(english[0]), plural(english[1]);
      const std::vector<std::string_view> forms = forms_of(entry.translation);
      for (const std::uint64_t n : {0, 1, 2, 3, 5, 11, 21, 22, 25, 101, 111}) {
        // The expected form comes from plural_form for the language's rule, and is compared by
        // address inside the catalogue.
        EXPECT_EQ(trn(singular.c_str(), plural.c_str(), n), forms[plural_form(language.plural, n)].data())
            << language.code << " " << n;
      }
    }
  }
  // Guards against the loop passing without checking anything.
  EXPECT_GT(counted, 0) << "no catalogue has a counted text";
  set_language(kEnglish);
  EXPECT_STREQ(trn("{0} item", "{0} items", 1), "{0} item");
  EXPECT_STREQ(trn("{0} item", "{0} items", 2), "{0} items");
}

TEST(LanguagePick, TakesTheFirstPreferredLocaleTheLauncherHas) {
  const std::string long_name(10000, 'z');
  struct Case {
    std::vector<SystemLocale> locales;
    const char* code;
  } cases[] = {
      {{}, "en"},
      {{{"ja", "JP"}}, "ja"},
      {{{"ko", "KR"}}, "ko"},
      {{{"ru", "RU"}}, "ru"},
      {{{"de", "DE"}}, "de"},
      {{{"de", "CH"}}, "de"},
      {{{"de", "AT"}}, "de"},
      {{{"fr", "CA"}}, "fr"},
      {{{"es", "MX"}}, "es"},
      {{{"pt", "BR"}}, "pt_BR"},
      {{{"pt", "PT"}}, "pt_BR"},
      {{{"pt", ""}}, "pt_BR"},
      {{{"zh", "CN"}}, "zh_CN"},
      {{{"zh", "SG"}}, "zh_CN"},
      {{{"zh", "Hans"}}, "zh_CN"},
      {{{"zh", ""}}, "zh_CN"},
      {{{"zh", "Hans-HK"}}, "zh_CN"},
      {{{"zh", "TW"}}, "zh_TW"},
      {{{"zh", "HK"}}, "zh_TW"},
      {{{"zh", "MO"}}, "zh_TW"},
      {{{"zh", "Hant"}}, "zh_TW"},
      {{{"zh", "Hant-CN"}}, "zh_TW"},
      {{{"zh-Hant", ""}}, "zh_TW"},
      {{{"ZH", "tw"}}, "zh_TW"},
      {{{"zh_TW.UTF-8", ""}}, "zh_TW"},
      {{{"de_CH.UTF-8@euro", ""}}, "de"},
      {{{"en", "US"}, {"ja", "JP"}}, "en"},
      {{{"en", "GB"}}, "en"},
      {{{"nl", "NL"}, {"de", "DE"}}, "de"},
      {{{"nl", "NL"}}, "en"},
      {{{"C", ""}}, "en"},
      {{{"", ""}}, "en"},
      {{{"", "TW"}}, "en"},
      {{{"\xff\xfe", "\n"}, {long_name, long_name}}, "en"},
      {{{"j", "a"}}, "en"},
      {{{"jap", "JP"}}, "en"},
  };
  for (const Case& c : cases) {
    std::string shown;
    // Names are cut to 12 characters so the 10000-character case keeps the failure message short.
    for (const SystemLocale& l : c.locales) shown += l.language.substr(0, 12) + "-" + l.country.substr(0, 12) + " ";
    // Going by the cases, the first preferred locale that maps to a row wins. The match ignores
    // case, takes '-' or '_' and drops any encoding or modifier suffix. Chinese splits on script
    // or region, and any Portuguese goes to pt_BR.
    EXPECT_STREQ(language_for_locales(c.locales).code, c.code) << shown;
  }
}

TEST(LanguagePick, StoredValueWinsOnlyWhenItNamesALanguage) {
  const std::vector<SystemLocale> japanese{{"ja", "JP"}};
  struct Case {
    std::string stored;
    const char* code;           // stored_language, or null
    const char* with_japanese;  // starting_language over a Japanese system
    const char* with_nothing;   // starting_language over a system that says nothing
  } cases[] = {
      {"de", "de", "de", "de"},
      {"en", "en", "en", "en"},
      {"zh_CN", "zh_CN", "zh_CN", "zh_CN"},
      {"zh-tw", "zh_TW", "zh_TW", "zh_TW"},
      {"PT_br", "pt_BR", "pt_BR", "pt_BR"},
      {"", nullptr, "ja", "en"},
      {"jp", nullptr, "ja", "en"},
      {"de ", nullptr, "ja", "en"},
      {"Deutsch", nullptr, "ja", "en"},
      {"日本語", nullptr, "ja", "en"},
      {std::string("de\0x", 4), nullptr, "ja", "en"},
      {"../../launcher.ini", nullptr, "ja", "en"},
      {"%s%n{0}", nullptr, "ja", "en"},
      {std::string(100000, 'd'), nullptr, "ja", "en"},
  };
  for (const Case& c : cases) {
    const Language* stored = stored_language(c.stored);
    // Compares the codes as pointers, so an accepted value must resolve to the table's own row.
    EXPECT_EQ(stored ? stored->code : nullptr, c.code ? stored_language(c.code)->code : nullptr) << c.stored;
    // A stored value that names no language falls through to the system locales, then to English.
    EXPECT_STREQ(starting_language(c.stored, japanese).code, c.with_japanese) << c.stored;
    EXPECT_STREQ(starting_language(c.stored, {}).code, c.with_nothing) << c.stored;
  }
}

// The whole road: the launcher settings file's value at start-up, the catalogue compiled in,
// the tab buttons drawn in it; a change applies at the next frame; and the file is never written.
TEST_F(LanguageTest, StartUpTakesTheStoredChoiceAndWritesNothing) {
  // The real system locales are used, and the expected language is worked out the same way, so the
  // test holds on any machine.
  const std::vector<SystemLocale> system = system_locales();
  for (const char* stored : {"language=de\n", "language=ru\n", "language=zh-TW\n", "language=\n", "language=\xff../x\n",
                             "log_to_file=1\n"}) {
    TempPackage pkg(false);
    pkg.write("out/launcher.ini", stored);
    GuiHarness gui(pkg);
    const Language& expected =
        starting_language(gui.state().stores.launcher_settings.str(kLanguageSettingKey, ""), system);
    EXPECT_EQ(&current_language(), &expected) << stored;
    // Two frames before the tab buttons are looked for.
    gui.frame(2);
    for (const char* tab : {"LAUNCHER", "OPTIONS", "CONTROLS"}) EXPECT_NE(gui.item(tr(tab)), nullptr) << stored << tab;
    // In any other language the English label is not drawn, since tr gave its translation.
    if (&expected != &kEnglish) EXPECT_EQ(gui.item("CONTROLS"), nullptr) << stored;

    set_language(kEnglish);
    // The switch shows on the next frame, with no restart.
    gui.frame();
    EXPECT_NE(gui.item("CONTROLS"), nullptr) << stored;
    set_language(*stored_language("ja"));
    gui.frame();
    EXPECT_NE(gui.item(tr("CONTROLS")), nullptr) << stored;
    gui.click(tr("OPTIONS"));
    gui.frame();
    EXPECT_EQ(gui.state().tab, kTabOptions) << stored;
    // The settings file stays byte for byte as written, despite the language changes.
    EXPECT_EQ(pkg.read("out/launcher.ini"), stored);
  }
}

}  // namespace
