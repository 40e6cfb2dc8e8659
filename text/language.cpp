#include "text/language.h"

#include <array>
#include <cstring>
#include <iterator>
#include <memory>

#include "text/catalogues.h"
#include "text/mo_catalog.h"

namespace {

constexpr std::size_t kLanguageCount = std::size(kLanguages);

char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// The parts of a locale name in lower case: "zh-Hant_TW" is zh, hant, tw. A character set or a
// modifier ("de_DE.UTF-8@euro") says nothing about the language and ends the name.
std::vector<std::string> locale_parts(std::string_view name) {
  std::vector<std::string> parts(1);
  for (const char c : name.substr(0, name.find_first_of(".@"))) {
    if (c == '-' || c == '_') {
      parts.emplace_back();
    } else {
      parts.back() += ascii_lower(c);
    }
  }
  return parts;
}

bool has_part(const std::vector<std::string>& parts, std::initializer_list<std::string_view> wanted) {
  for (std::size_t i = 1; i < parts.size(); ++i) {
    for (const std::string_view w : wanted) {
      if (parts[i] == w) return true;
    }
  }
  return false;
}

const Language* language_of_code(std::string_view code) {
  for (const Language& language : kLanguages) {
    if (code == language.code) return &language;
  }
  return nullptr;
}

// Chinese is read by its script first (Simplified Chinese is written in Hong Kong too), then
// by where it is written; "zh" alone is the simplified script most readers use. The one rule
// for the language a player reads, the fonts their Han characters are drawn with, and the
// order of the system's fonts.
bool traditional_chinese(const std::vector<std::string>& parts) {
  if (has_part(parts, {"hans", "chs"})) return false;
  return has_part(parts, {"hant", "cht", "tw", "hk", "mo"});
}

// The language part of a code: "pt" of "pt_BR".
std::string_view primary(std::string_view code) { return code.substr(0, code.find('_')); }

bool same_code(std::string_view value, std::string_view code) {
  if (value.size() != code.size()) return false;
  for (std::size_t i = 0; i < value.size(); ++i) {
    const char a = value[i] == '-' ? '_' : ascii_lower(value[i]);
    if (a != ascii_lower(code[i])) return false;
  }
  return true;
}

// The language every text is drawn in, and its texts (null for English). File-level because
// every view asks for its texts through tr() without being handed anything; the launcher has one
// UI thread, and only it reads or sets these.
const Language* g_language = &kEnglish;
const Translation* g_translation = nullptr;

// Each language's texts, built the first time it is chosen and kept: switching back and forth
// costs nothing, and pointers handed out before stay valid.
const Translation* translation_of(std::size_t row) {
  static std::array<std::unique_ptr<Translation>, kLanguageCount> built;
  if (row == 0 || row >= kLanguageCount) return nullptr;
  if (!built[row]) built[row] = std::make_unique<Translation>(catalogue_bytes(kLanguages[row]), kLanguages[row].plural);
  return built[row].get();
}

}  // namespace

std::size_t plural_form(PluralRule rule, std::uint64_t n) {
  switch (rule) {
    case PluralRule::kSingleForm: return 0;
    case PluralRule::kSingularIsOne: return n != 1 ? 1 : 0;
    case PluralRule::kSingularUpToOne: return n > 1 ? 1 : 0;
    case PluralRule::kEastSlavic:
      if (n % 10 == 1 && n % 100 != 11) return 0;
      if (n % 10 >= 2 && n % 10 <= 4 && (n % 100 < 10 || n % 100 >= 20)) return 1;
      return 2;
  }
  return 0;
}

std::string_view plural_forms_header(PluralRule rule) {
  switch (rule) {
    case PluralRule::kSingleForm: return "nplurals=1; plural=0;";
    case PluralRule::kSingularIsOne: return "nplurals=2; plural=(n != 1);";
    case PluralRule::kSingularUpToOne: return "nplurals=2; plural=(n > 1);";
    case PluralRule::kEastSlavic:
      return "nplurals=3; plural=(n%10==1 && n%100!=11 ? 0 : n%10>=2 && n%10<=4 && (n%100<10 || n%100>=20) ? 1 : 2);";
  }
  return {};
}

Translation::Translation(std::span<const std::uint8_t> mo, PluralRule plural) : plural_(plural) {
  for (const MoEntry& entry : read_mo(mo)) {
    const std::string_view singular = entry.original.substr(0, entry.original.find('\0'));
    // The header (empty English) is no text; an empty first form would draw nothing.
    if (singular.empty() || entry.translation.empty() || entry.translation.front() == '\0') continue;
    texts_.emplace(singular, entry.translation);
  }
}

const char* Translation::text(const char* english) const {
  if (!english) return "";
  const auto found = texts_.find(english);
  // The first form ends at the first NUL: the whole of a plain message, the singular of a counted one.
  return found == texts_.end() ? english : found->second.data();
}

const char* Translation::text(const char* singular, const char* plural, std::uint64_t n) const {
  const char* english = plural_form(PluralRule::kSingularIsOne, n) == 0 ? singular : plural;
  if (!singular || !plural) return english ? english : "";
  const auto found = texts_.find(singular);
  if (found == texts_.end()) return english;
  std::string_view rest = found->second;
  for (std::size_t form = plural_form(plural_, n); form > 0; --form) {
    const std::size_t end = rest.find('\0');
    if (end == std::string_view::npos) return english;  // fewer forms than the rule asks for
    rest.remove_prefix(end + 1);
  }
  // Every form is followed by a NUL: a separator, or the catalogue's own end of the string.
  return rest.empty() || rest.front() == '\0' ? english : rest.data();
}

const char* tr(const char* english) { return g_translation ? g_translation->text(english) : english ? english : ""; }

const char* trn(const char* singular, const char* plural, std::uint64_t n) {
  static const Translation kEnglishTexts;
  return (g_translation ? *g_translation : kEnglishTexts).text(singular, plural, n);
}

std::string fill_in(std::string_view pattern, std::initializer_list<std::string_view> args) {
  std::string filled;
  filled.reserve(pattern.size());
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] == '{' && i + 2 < pattern.size() && pattern[i + 1] >= '0' && pattern[i + 1] <= '9' &&
        pattern[i + 2] == '}') {
      const auto arg = static_cast<std::size_t>(pattern[i + 1] - '0');
      if (arg < args.size()) {
        filled += args.begin()[arg];
        i += 2;
        continue;
      }
    }
    filled += pattern[i];
  }
  return filled;
}

std::string joined_with_and(std::span<const std::string> items) {
  std::string text;
  for (std::size_t i = 0; i < items.size(); ++i)
    text = i == 0 ? items[i] : fill_in(tr("{0} and {1}"), {text, items[i]});
  return text;
}

void set_language(const Language& language) {
  const Language* chosen = language_of_code(language.code ? language.code : "");
  g_language = chosen ? chosen : &kEnglish;
  g_translation = translation_of(static_cast<std::size_t>(g_language - kLanguages));
}

const Language& current_language() { return *g_language; }

std::vector<std::string_view> current_texts() {
  return g_translation ? g_translation->texts() : std::vector<std::string_view>{};
}

std::vector<std::string_view> Translation::texts() const {
  std::vector<std::string_view> texts;
  texts.reserve(texts_.size());
  for (const auto& [english, translated] : texts_) texts.push_back(translated);
  return texts;
}

const Language* language_for_locale(const SystemLocale& locale) {
  const std::vector<std::string> parts = locale_parts(locale.language + "-" + locale.country);
  const std::string& language = parts.front();
  if (language.empty()) return nullptr;
  if (language == "zh") return language_of_code(traditional_chinese(parts) ? "zh_TW" : "zh_CN");
  for (const Language& known : kLanguages) {
    if (primary(known.code) == language) return &known;
  }
  return nullptr;
}

std::string east_asian_font_tag(const SystemLocale& locale) {
  const std::vector<std::string> parts = locale_parts(locale.language + "-" + locale.country);
  const std::string& language = parts.front();
  if (language == "ja" || language == "ko") return language;
  if (language != "zh") return {};
  if (!traditional_chinese(parts)) return "zh-cn";
  // Hong Kong and Macau have glyph forms of their own, which fonts that know them draw.
  for (const char* region : {"hk", "mo"}) {
    if (has_part(parts, {region})) return std::string("zh-") + region;
  }
  return "zh-tw";
}

const Language& language_for_locales(std::span<const SystemLocale> locales) {
  for (const SystemLocale& locale : locales) {
    if (const Language* known = language_for_locale(locale)) return *known;
  }
  return kEnglish;
}

const Language* stored_language(std::string_view value) {
  for (const Language& language : kLanguages) {
    if (same_code(value, language.code)) return &language;
  }
  return nullptr;
}

const Language& starting_language(std::string_view stored, std::span<const SystemLocale> locales) {
  const Language* chosen = stored_language(stored);
  return chosen ? *chosen : language_for_locales(locales);
}

std::span<const std::uint8_t> catalogue_bytes(const Language& language) {
  for (const EmbeddedCatalogue& catalogue : embedded_catalogues()) {
    if (language.code && std::strcmp(catalogue.code, language.code) == 0) return {catalogue.bytes, catalogue.size};
  }
  return {};
}
