// The player's language: which languages the launcher speaks, which one it starts in, and the
// texts a player reads, in that language. Texts are looked up by their English text, so the
// English stays in the code where it is drawn, and a text a language lacks shows in English.
// The translations are po/<code>.po, compiled into the program at build time (ui/catalogues.h).
// A plain model: no GUI, no files; what the system prefers is handed in (system_locales()).
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "text/marks.h"

// How a language picks the form of a sentence that counts something; each is the rule of the
// "Plural-Forms" header its PO file must carry (plural_forms_header).
enum class PluralRule {
  kSingleForm,       // one form for every count (Japanese, Chinese, Korean)
  kSingularIsOne,    // 1, and every other count (English, German, Spanish)
  kSingularUpToOne,  // 0 and 1, and every other count (French, Brazilian Portuguese)
  kEastSlavic,       // 1, 21, 31...; 2-4, 22-24...; the rest (Russian)
};

struct Language {
  const char* code;      // stable: the launcher settings file's value and the name of po/<code>.po
  const char* own_name;  // how the language calls itself; the choice lists it so, in every language
  PluralRule plural;
};

// English first: it is the fallback of everything, and has no catalogue.
inline constexpr Language kLanguages[] = {
    {"en", "English", PluralRule::kSingularIsOne},
    {"ja", "日本語", PluralRule::kSingleForm},
    {"zh_CN", "简体中文", PluralRule::kSingleForm},
    {"zh_TW", "繁體中文", PluralRule::kSingleForm},
    {"ko", "한국어", PluralRule::kSingleForm},
    {"de", "Deutsch", PluralRule::kSingularIsOne},
    {"fr", "Français", PluralRule::kSingularUpToOne},
    {"es", "Español", PluralRule::kSingularIsOne},
    {"pt_BR", "Português (Brasil)", PluralRule::kSingularUpToOne},
    {"ru", "Русский", PluralRule::kEastSlavic},
};
inline constexpr const Language& kEnglish = kLanguages[0];

// The launcher settings file's key for the player's choice. Nothing is written under it until
// the player chooses.
inline constexpr const char* kLanguageSettingKey = "language";

// Which form of a counted sentence `n` takes under `rule`, from 0.
std::size_t plural_form(PluralRule rule, std::uint64_t n);
// The "Plural-Forms" header value a PO file of a language with `rule` carries.
std::string_view plural_forms_header(PluralRule rule);

// One language's texts, read from its compiled catalogue. Built once; looking a text up hashes
// it and returns a pointer that stays valid as long as the catalogue's bytes do (the compiled-in
// ones: for the whole run).
class Translation {
 public:
  Translation() = default;  // English: every text as it is
  // The catalogue's messages that read well (read_mo); a message with an empty translation, or
  // none at all, stays English.
  Translation(std::span<const std::uint8_t> mo, PluralRule plural);

  // The text in this language, or `english` itself.
  const char* text(const char* english) const;
  // The form for `n` of a counted text, or the English form for `n` when this language lacks it.
  const char* text(const char* singular, const char* plural, std::uint64_t n) const;
  std::size_t size() const { return texts_.size(); }
  // Every text this language shows in place of English (the forms of a counted one joined by
  // NUL), so that the fonts for its characters can be found before the texts are drawn.
  std::vector<std::string_view> texts() const;

 private:
  std::unordered_map<std::string_view, std::string_view> texts_;  // singular English -> every form
  PluralRule plural_ = PluralRule::kSingularIsOne;
};

// The current language's text for `english` (a null pointer reads as ""). Cheap enough for every
// frame; the pointer stays valid for the whole run.
const char* tr(const char* english);
// The current language's form for `n` of a counted text, which names `n` as "{0}".
const char* trn(const char* singular, const char* plural, std::uint64_t n);

// `pattern` with "{0}" to "{9}" replaced by `args` in that order, so that a translation can put
// the pieces wherever its grammar wants them. A brace that starts no such placeholder, or a
// placeholder without its argument, stays as it is; what the arguments hold is never looked into
// (a folder named "{0}" shows as named).
std::string fill_in(std::string_view pattern, std::initializer_list<std::string_view> args);

// `items` joined as a sentence lists them: "A", "A and B", "A and B and C" (each pair through
// the language's "{0} and {1}"). Empty for none.
std::string joined_with_and(std::span<const std::string> items);

// The language the texts are drawn in, from the next text asked for on. `language` is one of
// kLanguages (another with the same code stands for it; an unknown code means English).
void set_language(const Language& language);
const Language& current_language();
// Every text the current language shows in place of English; none in English.
std::vector<std::string_view> current_texts();

// One of the system's preferred locales, as SDL reports them: a language ("pt", "zh") and a
// country or region ("PT", "Hant-HK"; may be empty). Either may carry more parts ("zh-Hant",
// "de_CH.UTF-8"); they are read alike.
struct SystemLocale {
  std::string language;
  std::string country;
};
// The system's preferred locales, most preferred first (SDL_GetPreferredLocales); none when the
// system says nothing.
std::vector<SystemLocale> system_locales();

// The language the launcher has for `locale`: its own language, any region ("de-CH": German,
// "pt-PT": Brazilian Portuguese); Chinese by script, then region ("Hant", "TW", "HK", "MO":
// traditional; "Hans", "CN", "SG", none: simplified). Null when the launcher has none.
const Language* language_for_locale(const SystemLocale& locale);
// The language tag in which the system's fonts are asked for Han characters for a reader of
// `locale`: "ja", "ko", "zh-cn", "zh-tw", "zh-hk" or "zh-mo" (Chinese by the same rule as
// language_for_locale), or empty for a language that does not write them.
std::string east_asian_font_tag(const SystemLocale& locale);
// The first of `locales` the launcher has a language for, else English.
const Language& language_for_locales(std::span<const SystemLocale> locales);
// The language a stored value names: one of kLanguages' codes, in either case and with "-" for
// "_". Null for anything else (empty, unknown, or junk).
const Language* stored_language(std::string_view value);
// The language the launcher starts in: the stored choice when it names one, else the system's.
const Language& starting_language(std::string_view stored, std::span<const SystemLocale> locales);

// The compiled-in catalogue of `language`; empty for English and for a language without one.
std::span<const std::uint8_t> catalogue_bytes(const Language& language);
